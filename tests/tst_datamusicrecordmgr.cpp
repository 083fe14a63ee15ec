// The recorder runs on a fake clock and a given locale; measurement files are compared byte for
// byte with the format's own lines. Long because overrun timing, file placement, damaged files,
// failures and separate processes killed or quitting each need real files and a clock driven step
// by step.
#include "engine/datamusicrecordmgr.h"
#include "fakerecorderclock.h"
#include "measurementfiletexts.h"
#include "testfiles.h"

#include <QtTest>

#include <memory>


namespace
{

using State = MusicLevelProcessingModule::State;

using FakeClock = FakeRecorderClock;

// The default count is the ten octave bands, 31 Hz to 16 kHz, that the table rows and the label
// line hold.
QVector<double> constant(double p_value, int p_count = 10)
{
    return QVector<double>(p_count, p_value);
}

// A calibration in use: constant rows, one value that single precision rounds up (1.115 gives
// 1.12, where double precision gives 1.11) and negative C corrections.
MusicCorrectionResults calibration()
{
    MusicCorrectionResults c;
    c.roomBandsA = constant(80);
    c.consoleBandsA = constant(78.5);
    c.correctionA = constant(1.5);
    c.correctionA[0] = 1.115;
    c.roomBandsC = constant(90.25);
    c.consoleBandsC = constant(91.5);
    c.correctionC = constant(-1.25);
    c.roomLA = 90;
    c.consoleLA = 88.5;
    c.correctionLA = 1.5;
    c.roomLC = 100.25;
    c.consoleLC = 101.5;
    c.correctionLC = -1.25;
    c.calibrationId = QStringLiteral("UMIK-1 7001234");
    c.establishment = QStringLiteral("Le Z\u00e9nith");
    c.location = QStringLiteral("Salle 1");
    c.calibrationName = QStringLiteral("musiccalibration_20260301093000");
    c.dateTime = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    return c;
}

// Lists hidden files as well, so a temporary file left behind shows up in the comparisons. The
// iterator promises no order, hence the sort. An empty folder gives an empty list, from which
// callers take value(0), an empty path.
QStringList filesBelow(const QString &p_dir)
{
    QStringList files;
    QDirIterator it(p_dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

// Each test gets a new clock and data folder from init(), builds its recorder with make(), then
// drives it by hand: feed() delivers a result, advance() lets time pass and onRecordTimerTimeout()
// stands for the tick that writes a line. No test waits for real time except the two that run a
// helper process.
class TestDataMusicRecordMgr : public QObject
{
    Q_OBJECT

private:
    // Shared with the recorder, so moving it here changes the time that the recorder sees.
    std::shared_ptr<FakeClock> m_clock;
    std::unique_ptr<QTemporaryDir> m_data;
    // Declared after the folder and so destroyed before it: destroying a recorder that is still
    // recording writes to its file.
    std::unique_ptr<DataMusicRecordMgr> m_recorder;

    // Builds the recorder of the current test, replacing an earlier one. The fixture keeps
    // ownership, so the returned pointer is valid until cleanup() or the next call.
    DataMusicRecordMgr *make(const QLocale &p_locale = QLocale::c())
    {
        m_recorder = std::make_unique<DataMusicRecordMgr>(m_clock, p_locale);
        m_recorder->m_dataDir = QDir(m_data->path());
        // An overrun needs a level above the limit plus 0.5: more than 100.5 for A and more than
        // 105.5 for C with these values.
        m_recorder->m_maxDbA = 100;
        m_recorder->m_maxDbC = 105;
        // The second value is the slow time. Overruns count from the first whole second after slow
        // time plus 60 s, here 900 + 60 + 1 = 961 s, the step that many tests below advance by.
        m_recorder->setIntegrationTimes(60, 900);
        return m_recorder.get();
    }
    // The continuous file for the fake clock's starting day, 7 March 2026. Month and day have no
    // leading zero in the folders but have one in the file name. Tests on another date cannot use
    // it.
    QString continuousFile() const
    {
        return m_data->path() + "/KESTRALUM/continuous/2026/3/7/20260307.txt";
    }
    // Feeds one result that arrives now and carries the given offset of its own.
    void feed(DataMusicRecordMgr *p_recorder, qint64 p_ownOffsetMs = 0, double p_aSlow = 90,
              double p_cSlow = 95)
    {
        // The result's own time is the clock's plus the offset, while its arrival is the clock's.
        // The default levels, 90 and 95, lie under both limits, so a plain feed(r) starts no
        // overrun and ends one that is running.
        p_recorder->onMusicLevelResultsReady(
            level(m_clock->now.addMSecs(p_ownOffsetMs), p_aSlow, p_cSlow));
    }

private slots:
    // The expected paths begin with this name, so it is set before the first recorder exists.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM")); }
    void init()
    {
        m_clock = std::make_shared<FakeClock>();
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid());
    }
    // Runs after a failed test too. The recorder goes first because its destructor may still write
    // a results block, and the next init() replaces the folder that the file is in.
    void cleanup() { m_recorder.reset(); }

    // --- correction table ---

    void rowsExistFromConstruction()
    {
        DataMusicRecordMgr *r = make();
        QCOMPARE(r->m_corrections.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6}));
        QCOMPARE(r->m_corrections[0]->label(), QStringLiteral("Octave ( Hz )"));
        QCOMPARE(
            r->m_corrections[0]->measureList(),
            QVariantList({31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000, "LAeq", "LCeq"}));
        QCOMPARE(r->m_corrections[6]->label(), QStringLiteral("Correction appliquee ( dBC )"));
        for (int key = 1; key <= 6; ++key)
            QCOMPARE(r->m_corrections[key]->measureList(), repeated(12, QString()));

        // A correction result before any row reset fills the rows.
        r->onMusicCorrectionResultsReady(calibration());
        QVariantList room = repeated(10, 80.0);
        // Eleventh place LAeq, twelfth LCeq: an A row has its total in the first and 0 in the
        // second, a C row the other way round.
        room << 90.0 << 0;
        QCOMPARE(r->m_corrections[1]->measureList(), room);
        QVariantList correctionC = repeated(10, -1.25);
        correctionC << 0 << -1.25;
        QCOMPARE(r->m_corrections[6]->measureList(), correctionC);
        // Comparing variants converts between number types, so the list comparison alone would
        // accept 0.0 here. The type is checked separately.
        QCOMPARE(r->m_corrections[6]->measureList().at(10).type(), QVariant::Int);
    }

    void correctionResultIdentity()
    {
        DataMusicRecordMgr *r = make();
        QStringList order;
        connect(r, &DataMusicRecordMgr::correctionNameChanged, [&] { order << "name"; });
        connect(r, &DataMusicRecordMgr::correctionDateTimeChanged, [&] { order << "date"; });
        r->onMusicCorrectionResultsReady(calibration());
        // Listeners are told of the name before the date, once each.
        QCOMPARE(order, QStringList({"name", "date"}));
        QCOMPARE(r->correctionName(), QStringLiteral("musiccalibration_20260301093000"));
        QCOMPARE(r->correctionDateTime(), QDateTime(QDate(2026, 3, 1), QTime(9, 30)));

        // A room calibration alone leaves the console and correction rows as they were.
        MusicCorrectionResults roomOnly;
        // The other band lists stay empty, and an empty list leaves its row untouched. That is why
        // rows 2 and 6 keep the values of the full calibration while rows 1 and 4 change.
        roomOnly.roomBandsA = constant(70);
        roomOnly.roomBandsC = constant(75);
        const QVariantList console = r->m_corrections[2]->measureList();
        r->onMusicCorrectionResultsReady(roomOnly);
        QCOMPARE(r->m_corrections[1]->measureList().at(0), QVariant(70.0));
        QCOMPARE(r->m_corrections[4]->measureList().at(0), QVariant(75.0));
        QCOMPARE(r->m_corrections[2]->measureList(), console);
        QCOMPARE(r->m_corrections[6]->measureList().at(0), QVariant(-1.25));
    }

    void updateCorrectionResults_data()
    {
        // The state travels as an int, which the test data can hold without registering the
        // enumeration, and is cast back at the call.
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<int>>("resetRows");
        QTest::addColumn<bool>("dateCleared");
        QTest::addColumn<bool>("nameCleared");
        QTest::newRow("Undefined")
            << int(State::Undefined) << QList<int>{1, 2, 3, 4, 5, 6} << true << true;
        QTest::newRow("RoomCalibration")
            << int(State::RoomCalibration) << QList<int>{1, 2, 3, 4, 5, 6} << true << false;
        QTest::newRow("ReadyForMeasurement")
            << int(State::ReadyForMeasurement) << QList<int>{1, 2, 3, 4, 5, 6} << true << false;
        // A console calibration builds on the room's, so rows 1 and 4 stay, along with the date
        // and the name.
        QTest::newRow("ConsoleCalibration")
            << int(State::ConsoleCalibration) << QList<int>{2, 3, 5, 6} << false << false;
        QTest::newRow("Idle") << int(State::Idle) << QList<int>{} << false << false;
        QTest::newRow("Measurement") << int(State::Measurement) << QList<int>{} << false << false;
    }
    void updateCorrectionResults()
    {
        QFETCH(int, state);
        QFETCH(QList<int>, resetRows);
        QFETCH(bool, dateCleared);
        QFETCH(bool, nameCleared);
        DataMusicRecordMgr *r = make();
        // Fills the six value rows, so that a row left alone can be told from a reset one.
        r->onMusicCorrectionResultsReady(calibration());
        // The spies come after the calibration, whose own name and date signals would otherwise be
        // counted.
        QSignalSpy dateSpy(r, &DataMusicRecordMgr::correctionDateTimeChanged);
        QSignalSpy nameSpy(r, &DataMusicRecordMgr::correctionNameChanged);
        CorrectionResult *header = r->m_corrections[0];

        r->updateCorrectionResults(static_cast<State>(state));

        // Compares addresses: a reset puts a new object in the row's place, so the same pointer
        // proves that the header row was not reset.
        QCOMPARE(r->m_corrections[0], header);
        for (int key = 1; key <= 6; ++key) {
            const bool reset = resetRows.contains(key);
            // Checks both directions: listed rows must be empty, and the others must still hold
            // values.
            QCOMPARE(r->m_corrections[key]->measureList() == repeated(12, QString()), reset);
        }
        QCOMPARE(!r->correctionDateTime().isValid(), dateCleared);
        QCOMPARE(dateSpy.count(), dateCleared ? 1 : 0);
        QCOMPARE(r->correctionName().isEmpty(), nameCleared);
        QCOMPARE(nameSpy.count(), nameCleared ? 1 : 0);
    }

    // --- overruns and times ---

    void overrunThresholds_data()
    {
        QTest::addColumn<int>("slowTime");
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<double>("aSlow");
        QTest::addColumn<double>("cSlow");
        QTest::addColumn<int>("aCount");
        QTest::addColumn<int>("cCount");
        // 900 + 60 = 960 s is the last second of the warm-up. The levels are far above both
        // limits, so the delay alone decides these rows.
        QTest::newRow("exactly slow + 60 s") << 900 << qint64(960000) << 120.0 << 120.0 << 0 << 0;
        // The delay is compared in whole seconds: 960.999 s still counts as 960.
        QTest::newRow("just under the next second")
            << 900 << qint64(960999) << 120.0 << 120.0 << 0 << 0;
        QTest::newRow("one second more") << 900 << qint64(961000) << 120.0 << 120.0 << 1 << 1;
        // A slow time of 0 leaves the fixed 60 s, so the first second that counts is the 61st.
        QTest::newRow("no slow time yet: 60 s") << 0 << qint64(60000) << 120.0 << 120.0 << 0 << 0;
        QTest::newRow("no slow time yet: 61 s") << 0 << qint64(61000) << 120.0 << 120.0 << 1 << 1;
        // The comparison is strict: 100 + 0.5 and 105 + 0.5 are not yet over. At 1000 s the
        // warm-up is past, so here the level decides.
        QTest::newRow("level equal to limit + 0.5")
            << 900 << qint64(1000000) << 100.5 << 105.5 << 0 << 0;
        QTest::newRow("A just above, C equal")
            << 900 << qint64(1000000) << 100.51 << 105.5 << 1 << 0;
        QTest::newRow("C just above, A under")
            << 900 << qint64(1000000) << 90.0 << 105.51 << 0 << 1;
    }
    void overrunThresholds()
    {
        QFETCH(int, slowTime);
        QFETCH(qint64, offsetMs);
        QFETCH(double, aSlow);
        QFETCH(double, cSlow);
        QFETCH(int, aCount);
        QFETCH(int, cCount);
        DataMusicRecordMgr *r = make();
        r->setIntegrationTimes(60, slowTime);
        feed(r); // sets the start on the wall clock
        QCOMPARE(r->m_startTime, m_clock->now);
        // The delay is the time elapsed since the first result, whatever the result's own time.
        m_clock->advance(offsetMs);
        // Taking the offset off again gives the second result the same own time as the first. A
        // delay worked out from the results' own times would be 0 and count nothing.
        feed(r, -offsetMs, aSlow, cSlow);
        QCOMPARE(r->lAeqOverrunCount(), aCount);
        QCOMPARE(r->lCeqOverrunCount(), cCount);
    }

    void overrunsAreCountedAndTimedPerRun()
    {
        DataMusicRecordMgr *r = make();
        QSignalSpy aCount(r, &DataMusicRecordMgr::lAeqOverrunCountChanged);
        QSignalSpy aTime(r, &DataMusicRecordMgr::lAeqOverrunTimeChanged);
        QSignalSpy cCount(r, &DataMusicRecordMgr::lCeqOverrunCountChanged);
        feed(r);
        // Moves to the first second at which an overrun can count; the first result above has
        // started the delay.
        m_clock->advance(961000);
        // A: over for three results (2 s), under, over for two results, still running.
        // C: over from the second result on, for the whole sequence.
        const double a[] = {101, 101, 101, 90, 101, 101};
        const double c[] = {100, 106, 106, 106, 106, 106};
        // The six results arrive at 0 to 5 s and the clock stops at 6 s, one second past the
        // latest result.
        for (int i = 0; i < 6; ++i) {
            feed(r, 0, a[i], c[i]);
            m_clock->advance(1000);
        }
        // Two runs of A, counted at their first result; the time signal fires with every result
        // over the limit.
        QCOMPARE(r->lAeqOverrunCount(), 2);
        QCOMPARE(aCount.count(), 2);
        // One signal for each of the five A results over the limit; the 90 between the two runs
        // sends none.
        QCOMPARE(aTime.count(), 5);
        // First run 3 s (from its first result to the first result under); the second, still
        // running, lasts until its latest result: 1 s.
        QCOMPARE(r->lAeqOverrunElapsedTime(), qint64(3000 + 1000));
        QCOMPARE(r->lAeqOverrunTime(), QTime(0, 0, 4));
        QCOMPARE(r->lCeqOverrunCount(), 1);
        QCOMPARE(cCount.count(), 1);
        // C goes over at 1 s and its latest result came at 5 s, which makes 4 s. The sixth second,
        // with no result yet, is not included.
        QCOMPARE(r->lCeqOverrunElapsedTime(), qint64(4000));

        // A run ends at the first result under the limit, and keeps its time.
        feed(r, 0, 90, 90);
        // The result under the limit came at 6 s, so A's second run lasted from 4 to 6 s and C's
        // from 1 to 6 s. The minute that passes now must add nothing to either.
        m_clock->advance(60000);
        QCOMPARE(r->lAeqOverrunElapsedTime(), qint64(3000 + 2000));
        QCOMPARE(r->lCeqOverrunElapsedTime(), qint64(5000));
        QCOMPARE(r->lAeqOverrunCount(), 2);
    }

    void resetDropsRunningOverrunAndSignalsInOrder()
    {
        DataMusicRecordMgr *r = make();
        feed(r);
        m_clock->advance(961000);
        feed(r, 0, 101, 106);
        // Time passes with the overrun still running, so the reset has something to drop.
        m_clock->advance(3000);
        QCOMPARE(r->lAeqOverrunCount(), 1);

        QStringList order;
        connect(r, &DataMusicRecordMgr::lAeqOverrunCountChanged, [&] { order << "aCount"; });
        connect(r, &DataMusicRecordMgr::lAeqOverrunTimeChanged, [&] { order << "aTime"; });
        connect(r, &DataMusicRecordMgr::lCeqOverrunCountChanged, [&] { order << "cCount"; });
        connect(r, &DataMusicRecordMgr::lCeqOverrunTimeChanged, [&] { order << "cTime"; });
        connect(r, &DataMusicRecordMgr::recordTimeChanged, [&] { order << "record"; });
        r->reset();
        // The full list is compared, so a signal sent twice or in another place fails too.
        QCOMPARE(order, QStringList({"aCount", "aTime", "cCount", "cTime", "record"}));
        QCOMPARE(r->lAeqOverrunCount(), 0);
        QCOMPARE(r->lAeqOverrunElapsedTime(), qint64(0));
        QCOMPARE(r->lCeqOverrunElapsedTime(), qint64(0));
        // An invalid start means that the next result sets a new one, and with it a new warm-up.
        QVERIFY(!r->m_startTime.isValid());
        QCOMPARE(r->recordTime(), QTime(0, 0));

        // The overrun still going on counts again only after the delay from the new start.
        feed(r, 0, 101, 106);
        // This result is over both limits but is also the first after the reset, so it sets the
        // start and counts nothing.
        QCOMPARE(r->lAeqOverrunCount(), 0);
        m_clock->advance(961000);
        feed(r, 0, 101, 106);
        QCOMPARE(r->lAeqOverrunCount(), 1);
        QCOMPARE(r->lCeqOverrunCount(), 1);
    }

    void timesAreTimesOfDay()
    {
        DataMusicRecordMgr *r = make();
        QSignalSpy recordTime(r, &DataMusicRecordMgr::recordTimeChanged);
        QCOMPARE(r->recordTime(), QTime(0, 0));
        // The record time stands at zero until a first result arrives.
        QCOMPARE(r->m_recordTimer.elapsed(), qint64(0));
        feed(r);
        QCOMPARE(recordTime.count(), 1);
        // 3,723,004 ms is 1 h (3,600,000) + 2 min (120,000) + 3 s (3,000) + 4 ms.
        m_clock->advance(3723004);
        feed(r);
        QCOMPARE(recordTime.count(), 2);
        QCOMPARE(r->recordTime(), QTime(1, 2, 3, 4));
        // Brings the total to one millisecond short of 24 h, the largest value that a time of day
        // can hold.
        m_clock->advance(24 * 3600 * 1000 - 3723004 - 1);
        QCOMPARE(r->recordTime(), QTime(23, 59, 59, 999));
        m_clock->advance(1);
        // 24 h has no time of day: the result is invalid and does not start again at 00:00.
        QVERIFY(!r->recordTime().isValid());
        // 2,592,000,000 ms is more than the 2,147,483,647 that an int holds. Cut down to an int,
        // the duration could turn into a wrong but plausible time.
        m_clock->advance(qint64(30) * 24 * 3600 * 1000); // beyond an int of milliseconds
        QVERIFY(!r->recordTime().isValid());

        // An overrun of a whole day shows as an empty duration in the results block.
        r->start();
        // First result of this recording; its warm-up starts here, whatever was measured before
        // start().
        feed(r);
        m_clock->advance(961000);
        feed(r, 0, 101);
        // The run goes from the result before this step to the one after it, exactly 24 h.
        m_clock->advance(24 * 3600 * 1000);
        feed(r, 0, 101);
        QVERIFY(!r->lAeqOverrunTime().isValid());
        r->onRecordTimerTimeout();
        r->stop();
        // Nothing follows the comma after Duree, while the count beside it is still written.
        QVERIFY(readFile(filesBelow(m_data->path()).value(0), "<missing>")
                    .contains("LAeq,\n,Seuil,100\n"
                              "Depassement,Nombre,1\n"
                              ",Duree,\n"));
    }

    // The wall clock set forward or back during a recording (network time arriving late) moves
    // neither the warm-up before the first overrun test nor the overrun times.
    void clockStepsCountNoOverrun_data()
    {
        QTest::addColumn<qint64>("stepMs");
        QTest::newRow("two hours forward") << qint64(2 * 3600 * 1000);
        QTest::newRow("two hours back") << qint64(-2 * 3600 * 1000);
    }
    void clockStepsCountNoOverrun()
    {
        QFETCH(qint64, stepMs);
        DataMusicRecordMgr *r = make();
        r->start();
        feed(r);
        // Setting the time directly moves the wall clock alone; advance() is what lets time pass.
        // The recorder has to keep the two apart.
        m_clock->now = m_clock->now.addMSecs(stepMs);
        m_clock->advance(1000);
        // A few seconds of average over the limit, during the warm-up.
        feed(r, 0, 101, 106);
        // Two hours forward would look like 7201 s since the first result if the wall clock were
        // used, well past the 960 s of warm-up.
        QCOMPARE(r->lAeqOverrunCount(), 0);
        QCOMPARE(r->lCeqOverrunCount(), 0);
        r->onRecordTimerTimeout();
        // The second column is the overrun flag. It is 0 although 101.00 and 106.00 are over their
        // limits, because the warm-up is not finished.
        QVERIFY(readFile(continuousFile(), "<missing>")
                    .endsWith(",0,98.20,101.00,110.40,106.00,"
                              "111.05,,95.10,96.20,97.30,"
                              "98.40,99.50,100.60,101.70,"
                              "102.80,103.90,104.00\n"));

        // The warm-up ends 961 s after the first result; the overrun lasts 30 s whatever the
        // clock does meanwhile.
        m_clock->advance(960000);
        // 1 s before and 960 s now make the 961 s after which an overrun counts.
        feed(r, 0, 101, 106);
        QCOMPARE(r->lAeqOverrunCount(), 1);
        QCOMPARE(r->lCeqOverrunCount(), 1);
        // Undoes the step in the middle of the overrun, so its start and its end lie on either
        // side of a jump.
        m_clock->now = m_clock->now.addMSecs(-stepMs);
        m_clock->advance(30000);
        feed(r, 0, 90, 90);
        QCOMPARE(r->lAeqOverrunElapsedTime(), qint64(30000));
        QCOMPARE(r->lCeqOverrunElapsedTime(), qint64(30000));
        r->stop();
        QVERIFY(readFile(continuousFile(), "<missing>")
                    .contains("Depassement,Nombre,1\n,Duree,00:00:30\n"));
    }

    // Results stop coming (the microphone is lost) while an overrun runs: the minutes without a
    // result write no line, and the overrun ends at the last result received.
    void noResultsNoLinesAndTheOverrunEnds()
    {
        DataMusicRecordMgr *r = make();
        r->start();
        feed(r);
        m_clock->advance(961000);
        feed(r, 0, 101, 106);
        m_clock->advance(2000);
        feed(r, 0, 101, 106);
        // Writes the one line of this recording, for the latest result, with the overrun flag set.
        r->onRecordTimerTimeout();
        // Kept before the silent hour: the end time in the results block must be this one, not the
        // time of stop().
        const QDateTime last = m_clock->now;
        for (int minute = 0; minute < 60; ++minute) {
            m_clock->advance(60000);
            r->onRecordTimerTimeout();
        }
        // The run is measured up to its latest result, so an hour without results leaves it at 2
        // s.
        QCOMPARE(r->lAeqOverrunElapsedTime(), qint64(2000));
        QCOMPARE(r->lCeqOverrunTime(), QTime(0, 0, 2));
        r->stop();

        const QByteArray content = readFile(continuousFile(), "<missing>");
        // The end time, the durations and the line count all refer to the last result received;
        // the 60 empty ticks leave no trace.
        QVERIFY2(content.contains("Fin," + last.toString("hh:mm:ss").toLatin1() +
                                  "\nLAeq,\n,Seuil,100\nDepassement,Nombre,1\n,Duree,00:00:02\n"
                                  "LCeq,\n,Seuil,105\nDepassement,Nombre,1\n,Duree,00:00:02\n"
                                  "NbLignes,1\n"),
                 content.constData());
        QCOMPARE(content.count("\n" + last.toString("hh:mm:ss.zzz").toLatin1() + ",1,"), 1);
        QVERIFY(content.endsWith("104.00\n"));
        // The last band's value closes each line, so counting it counts the lines written.
        QCOMPARE(content.count("104.00\n"), 1);
    }

    // --- place and name ---

    void recordPath_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("concert") << "Gala" << QDate(2026, 3, 7)
                                 << "KESTRALUM/events/2026/3/7/Gala/Measurements_20260307_Gala.txt";
        QTest::newRow("continuous")
            << "" << QDate(2026, 3, 7) << "KESTRALUM/continuous/2026/3/7/20260307.txt";
        QTest::newRow("december") << "" << QDate(2025, 12, 31)
                                  << "KESTRALUM/continuous/2025/12/31/20251231.txt";
        // The slash becomes an underscore, which turns the name into the single folder .._x and
        // keeps it from climbing out of the day's folder.
        QTest::newRow("parent folder") << "../x" << QDate(2026, 3, 7)
                                       << "KESTRALUM/events/2026/3/7/.._x/"
                                          "Measurements_20260307_.._x.txt";
        // A name that is just .. or . would still be a folder reference with no slash in it, so
        // the whole name becomes one underscore. The file name then shows two in a row, the
        // separator and the name.
        QTest::newRow("dot dot") << ".." << QDate(2026, 3, 7)
                                 << "KESTRALUM/events/2026/3/7/_/Measurements_20260307__.txt";
        QTest::newRow("dot") << "." << QDate(2026, 3, 7)
                             << "KESTRALUM/events/2026/3/7/_/Measurements_20260307__.txt";
        // The null character is appended on its own because a string literal would end at it. It,
        // the line feed and the delete character each become one underscore.
        QTest::newRow("separators and controls")
            << QString("a\\b/c\nd") + QChar(0) + "e\x7f" << QDate(2026, 3, 7)
            << "KESTRALUM/events/2026/3/7/a_b_c_d_e_/Measurements_20260307_a_b_c_d_e_.txt";
        QTest::newRow("characters refused by FAT and exFAT")
            << "a:b*c?d\"e<f>g|h" << QDate(2026, 3, 7)
            << "KESTRALUM/events/2026/3/7/a_b_c_d_e_f_g_h/"
               "Measurements_20260307_a_b_c_d_e_f_g_h.txt";
        // Replacement goes character by character: the > and the ? at the end give two
        // underscores, and spaces stay.
        QTest::newRow("a time in the name") << "Gala 20:30 <live>?" << QDate(2026, 3, 7)
                                            << "KESTRALUM/events/2026/3/7/Gala 20_30 _live__/"
                                               "Measurements_20260307_Gala 20_30 _live__.txt";
        QTest::newRow("accents kept") << "F\u00eate" << QDate(2026, 3, 7)
                                      << "KESTRALUM/events/2026/3/7/F\u00eate/"
                                         "Measurements_20260307_F\u00eate.txt";
    }
    void recordPath()
    {
        QFETCH(QString, event);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        // One second before midnight, so the 2 s step below ends on the next day.
        m_clock->now = QDateTime(date, QTime(23, 59, 59));
        DataMusicRecordMgr *r = make();
        r->m_eventName = event;
        r->start();
        const QString path = m_data->path() + QLatin1Char('/') + expected;
        // The file is there as soon as start() returns, before any result, and it is the single
        // file in the data folder.
        QCOMPARE(filesBelow(m_data->path()), QStringList{path});
        QCOMPARE(QDir::cleanPath(r->m_recordDir.absolutePath()), QFileInfo(path).absolutePath());
        // The header keeps the name as it was given.
        if (!event.isEmpty())
            QVERIFY(readFile(path, "<missing>").contains("Concert," + event.toLatin1() + "\n"));
        // Past midnight the recording stays in its day's file.
        m_clock->advance(2000);
        feed(r);
        r->onRecordTimerTimeout();
        r->stop();
        // A line was written and the results block added after midnight, yet no file for the new
        // day appeared.
        QCOMPARE(filesBelow(m_data->path()), QStringList{path});
    }

    void longEventNameIsCapped()
    {
        DataMusicRecordMgr *r = make();
        // Each of the 300 characters takes two bytes in UTF-8, so the name alone would need 600
        // bytes.
        const QString name(300, QChar(0xe9));
        r->m_eventName = name;
        r->start();
        const QStringList files = filesBelow(m_data->path());
        QCOMPARE(files.size(), 1);
        // File systems limit a name in bytes, not characters, so the encoded form is measured.
        // With 22 bytes in front of the event and 4 for the extension, 248 leaves 222 bytes, or
        // 111 of these characters.
        const QByteArray fileName = QFile::encodeName(QFileInfo(files.at(0)).fileName());
        // Room for the seven characters of the temporary file that takes the results block,
        // shortened by whole two-byte characters.
        QVERIFY(fileName.size() <= 255 - 7);
        QVERIFY(fileName.size() >= 255 - 7 - 1);
        // The cap applies to the file name; the header still has the 300 characters, one byte each
        // in Latin-1.
        QVERIFY(readFile(files.at(0), "<missing>")
                    .contains("Concert," + QByteArray(300, '\xe9') + "\n"));
        QSignalSpy errors(r, &DataMusicRecordMgr::error);
        // Here the results block goes in through the temporary file, whose longer name must fit as
        // well. A cap without that room would show up as an error now.
        r->stop();
        QCOMPARE(errors.count(), 0);
        QVERIFY(readFile(files.at(0), "<missing>").contains("\nNbLignes,0\n"));
    }

    // --- files, byte for byte ---

    void twoRecordingsInOneFile_data() { addTwoRecordingsRows(); }
    // Two recordings of the same event on the same day share one file, and the whole content is
    // compared. The event, the calibration, the overrun and the offsets are chosen so that each
    // part of the format appears.
    void twoRecordingsInOneFile()
    {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, expected);
        DataMusicRecordMgr *r = make(locale);
        // Puts the C threshold at 99.5 + 0.5 = 100, and the header must show a limit with
        // decimals.
        r->m_maxDbC = 99.5;
        r->m_eventName = QStringLiteral("Gala");
        r->onMusicCorrectionResultsReady(calibration());

        r->start();
        m_clock->advance(1000);
        feed(r, 517);
        m_clock->advance(61000);
        // 109.9 is over the C threshold but arrives 61 s after the first result, inside the
        // warm-up, so the first recording counts no overrun.
        feed(r, 517, 97.85, 109.9);
        r->onRecordTimerTimeout();
        r->stop();

        // The recorder is idle here, so the wall clock can be set directly.
        m_clock->now = QDateTime(QDate(2026, 3, 7), QTime(21, 0));
        r->start();
        feed(r, 250);
        m_clock->advance(961000);
        // At 961 s, A at 101 is over its 100.5 and starts a run, while C at 99 stays under its
        // 100.
        feed(r, 250, 101, 99);
        m_clock->advance(45000);
        feed(r, 250, 101, 99); // the overrun runs on to this result
        r->onRecordTimerTimeout();
        r->stop();

        const QString path =
            m_data->path() + "/KESTRALUM/events/2026/3/7/Gala/Measurements_20260307_Gala.txt";
        QCOMPARE(readFile(path, "<missing>"), expected);
    }

    void recordingWithoutResult()
    {
        // Also: no calibration in use, and the line timer ticking with nothing to write.
        m_clock->now = QDateTime(QDate(2026, 3, 7), QTime(23, 59));
        DataMusicRecordMgr *r = make();
        r->start();
        // Ticks without a result must write no line. Two are sent in case just the first were held
        // back.
        r->onRecordTimerTimeout();
        r->onRecordTimerTimeout();
        r->stop();
        QCOMPARE(readFile(continuousFile(), "<missing>"),
                 NoCalibrationHeadC + EmptyBlockC + "\n" + NoCalibrationTailC);
    }

    void noLineFromAnEarlierRecording()
    {
        DataMusicRecordMgr *r = make();
        r->start();
        feed(r);
        r->onRecordTimerTimeout();
        r->stop();
        const QByteArray afterFirst = readFile(continuousFile(), "<missing>");
        QVERIFY(afterFirst.endsWith("104.00\n"));

        // Results between recordings are followed, but the next recording starts empty.
        m_clock->advance(1000);
        // Gives the recorder a recent result while it is not recording. The next start() has to
        // forget it, or the tick that follows would write it as a line.
        feed(r);
        m_clock->advance(1000);
        r->start();
        r->onRecordTimerTimeout();
        r->stop();
        const QByteArray afterSecond = readFile(continuousFile(), "<missing>");
        QVERIFY(afterSecond.endsWith("104.00\n"));
        QCOMPARE(afterSecond.count("\n20:00:00.000,"), 1);
        // The second recording's block stands before the first one's: new blocks go in directly
        // after the header, and the line of the first recording stays at the end.
        QVERIFY(afterSecond.startsWith(NoCalibrationHeadC + EmptyBlockC + "\nDate,07/03/2026"));
    }

    void recordIntegrationTime300()
    {
        DataMusicRecordMgr *r = make(French);
        // The first time names the columns (300 s gives 5min) and the second gives the 10min
        // columns and the value in the header, 600 / 60.
        r->setIntegrationTimes(300, 600);
        r->start();
        r->stop();
        const QByteArray content = readFile(continuousFile(), "<missing>");
        QVERIFY(content.contains("TempsIntegration(min);10\n\nResultats\n"));
        QVERIFY(content.endsWith(
            "Heure;Depassement;LAeq5min;LAeq10min;LCeq5min;LCeq10min;Leq5min;;Leq5min(31Hz);"
            "Leq5min(63Hz);Leq5min(125Hz);Leq5min(250Hz);Leq5min(500Hz);Leq5min(1Khz);"
            "Leq5min(2kHz);Leq5min(4kHz);Leq5min(8kHz);Leq5min(16kHz)\n"));
    }

    void venueTextsInLatin1()
    {
        DataMusicRecordMgr *r = make(French);
        MusicCorrectionResults c = calibration();
        // The recorder adds its block to a file that has a line reading Resultats. Using the same
        // word for the venue, the device and the event checks that these values are not taken for
        // that line.
        c.establishment = QStringLiteral("Resultats");
        // The euro sign has no place in Latin-1 and comes out as a question mark; the accented
        // letter is kept as one byte.
        c.location = QStringLiteral("Caf\u00e9 \u20ac");
        c.calibrationId = QStringLiteral("Resultats\u00e0");
        r->onMusicCorrectionResultsReady(c);
        r->m_eventName = QStringLiteral("Resultats");
        r->start();
        r->stop();
        const QString path =
            m_data->path() +
            "/KESTRALUM/events/2026/3/7/Resultats/Measurements_20260307_Resultats.txt";
        const QByteArray content = readFile(path, "<missing>");
        QVERIFY2(content.startsWith("Reglages\n"
                                    "Etablissement;Resultats\n"
                                    "Configuration;Caf\xe9 ?\n"
                                    "DeviceId;Resultats\xe0\n"
                                    "Concert;Resultats\n"
                                    "TempsIntegration(min);15\n"
                                    "\n"
                                    "Resultats\n"
                                    "Date;\n"
                                    "\n"
                                    "Debut;\n"),
                 content.left(200).constData());
        // A block put in at each place where the word occurs would repeat this line.
        QCOMPARE(content.count("NbLignes"), 1);
    }

    void numbersInOtherLocales_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("French") << French
                                << QByteArray("20:00:00.000;0;1234,50;-97,85;110,40;0,00;111,05;;"
                                              "-3,25;1000,00");
        // The decimal sign decides the separator: a locale with a decimal point uses commas
        // between columns, one with a decimal comma uses semicolons.
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << QByteArray("20:00:00.000,0,1234.50,-97.85,110.40,0.00,111.05,,"
                                               "-3.25,1000.00");
        QTest::newRow("German, decimal comma")
            << QLocale(QLocale::German, QLocale::Germany)
            << QByteArray("20:00:00.000;0;1234,50;-97,85;110,40;0,00;111,05;;-3,25;1000,00");
        // This locale writes negative numbers with a minus sign that Latin-1 does not have. The
        // file must contain the plain hyphen all the same, or the sign would be lost in the
        // encoding.
        QTest::newRow("Swedish, typographic minus")
            << QLocale(QLocale::Swedish, QLocale::Sweden)
            << QByteArray("20:00:00.000;0;1234,50;-97,85;110,40;0,00;111,05;;-3,25;1000,00");
    }
    void numbersInOtherLocales()
    {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, line);
        DataMusicRecordMgr *r = make(locale);
        r->start();
        MusicLevelResults res = level(m_clock->now, -97.85, 0);
        // Four digits show that no thousands separator is written: 1234.5 becomes 1234,50 or
        // 1234.50.
        res.laeqMedium = 1234.5;
        // With two bands the line has two band values: the columns follow the result and are not
        // padded to ten.
        res.bands.resize(2);
        res.bandLzMedium = {-3.25, 1000};
        r->onMusicLevelResultsReady(res);
        r->onRecordTimerTimeout();
        QVERIFY(readFile(continuousFile(), "<missing>").endsWith("\n" + line + "\n"));
    }

    // --- damaged files and failures ---

    void emptyFileGetsItsHeader()
    {
        // The file exists but holds nothing. It must be treated as a new one, or the block would
        // stand in a file without header or labels.
        QVERIFY(writeFileMakingFolders(continuousFile(), QByteArray()));
        m_clock->now = QDateTime(QDate(2026, 3, 7), QTime(23, 59));
        DataMusicRecordMgr *r = make();
        r->start();
        r->stop();
        QCOMPARE(readFile(continuousFile(), "<missing>"),
                 NoCalibrationHeadC + EmptyBlockC + "\n" + NoCalibrationTailC);
    }

    void missingLabelLineAndCutLine()
    {
        // What a power cut can leave: no label line, the last line cut short.
        QVERIFY(writeFileMakingFolders(continuousFile(),
                                       "Reglages\nEtablissement,X\n20:00:00.000,0,98."));
        DataMusicRecordMgr *r = make();
        r->start();
        r->stop();
        // With no label line to put the block in front of, it goes to the end. A line feed is
        // added first so that the cut line does not run into the block, and the damaged text
        // itself is kept.
        QCOMPARE(readFile(continuousFile(), "<missing>"),
                 "Reglages\nEtablissement,X\n20:00:00.000,0,98.\n" + EmptyBlockC);
    }

    void blockedFolderOpensNothing()
    {
        DataMusicRecordMgr *r = make();
        r->m_eventName = QStringLiteral("Gala");
        r->start();
        feed(r);
        r->onRecordTimerTimeout();
        r->stop();
        const QStringList before = filesBelow(m_data->path());
        QCOMPARE(before.size(), 1);
        // Snapshot of a complete recording, to show later that the failed start did not write into
        // the file used before it.
        const QByteArray earlier = readFile(before.at(0), "<missing>");
        const QDir previousRecordDir = r->m_recordDir;

        // A regular file stands where the continuous tree should be.
        QVERIFY(writeFileMakingFolders(m_data->path() + "/KESTRALUM/continuous", "not a folder"));
        QSignalSpy errors(r, &DataMusicRecordMgr::error);
        // Has to be announced before start(). The test also fails if the message does not come, so
        // this checks the log as well.
        QTest::ignoreMessage(
            QtCriticalMsg, QRegularExpression("KESTRALUM/continuous/2026/3/7/.*cannot be created"));
        // Without an event name the recording goes to the continuous tree, the one that is
        // blocked.
        r->m_eventName.clear();
        r->start();
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.at(0).at(0).toString().contains("/KESTRALUM/continuous/2026/3/7/"));
        // A failed start leaves the folder of the last successful one in place.
        QCOMPARE(r->m_recordDir, previousRecordDir);
        // A result, a tick and a stop after the failed start must be harmless: no new file, and no
        // line in the earlier one.
        feed(r);
        r->onRecordTimerTimeout();
        r->stop();
        QStringList expected = {before.at(0), m_data->path() + "/KESTRALUM/continuous"};
        expected.sort();
        QCOMPARE(filesBelow(m_data->path()), expected);
        QCOMPARE(readFile(before.at(0), "<missing>"), earlier);
    }

    void unopenableFileIsReported()
    {
        // The folders above can be created this time, so it is the opening of the file itself that
        // fails.
        QVERIFY(QDir().mkpath(continuousFile())); // a folder in place of the file
        DataMusicRecordMgr *r = make();
        QSignalSpy errors(r, &DataMusicRecordMgr::error);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("20260307.txt cannot be opened"));
        r->start();
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.at(0).at(0).toString().contains(continuousFile()));
        feed(r);
        r->onRecordTimerTimeout();
        r->stop();
        // The failure is reported once, by start(); the tick and the stop that follow add no
        // further error.
        QCOMPARE(errors.count(), 1);
        QVERIFY(QFileInfo(continuousFile()).isDir());
    }

    void failedRewriteKeepsTheOldFile()
    {
        DataMusicRecordMgr *r = make();
        r->start();
        feed(r);
        r->onRecordTimerTimeout();
        // Taken after the line is written and before stop(), since it is the content that must
        // survive.
        const QByteArray before = readFile(continuousFile(), "<missing>");
        QSignalSpy errors(r, &DataMusicRecordMgr::error);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("20260307.txt"));

        // No file of this process may grow beyond the current file's size: the rewritten file,
        // one block longer, cannot be written.
        {
            // Lives in its own block so that the limit ends with stop() and does not reach the
            // checks or later tests.
            const FileSizeLimit limit(before.size());
            QVERIFY(limit.isActive());
            r->stop();
        }

        QCOMPARE(errors.count(), 1);
        QCOMPARE(readFile(continuousFile(), "<missing>"), before);
        // The temporary file of the failed attempt must be gone too; the list includes hidden
        // files.
        QCOMPARE(filesBelow(m_data->path()), QStringList{continuousFile()});
    }

    void destructionWritesTheResults()
    {
        DataMusicRecordMgr *r = make();
        r->start();
        feed(r);
        m_clock->advance(60000);
        r->onRecordTimerTimeout();
        // Destroyed without stop(): the destructor has to finish the recording.
        m_recorder.reset();
        const QByteArray content = readFile(continuousFile(), "<missing>");
        // The end is the time of the single result, 20:00:00, not the 20:01:00 at which the
        // recorder goes away.
        QVERIFY(content.contains("Resultats\nDate,07/03/2026\n\nDebut,20:00:00\nFin,20:00:00\n"));
        QVERIFY(content.contains("NbLignes,1\n"));
    }

    // --- separate processes ---

    void powerCutLeavesWholeLines()
    {
        // The helper is another process with its own recorder, so it gets a folder apart from the
        // fixture's. This one is declared first and so removed last, after the process object and
        // the recorder below.
        QTemporaryDir data;
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(DATAMUSICRECORD_HELPER), {"record", data.path()});
        QVERIFY(helper.waitForStarted());
        QString path;
        // The listing is repeated until the helper's file appears; the assignment inside the
        // condition keeps the path found in the last round.
        QTRY_VERIFY_WITH_TIMEOUT(!(path = filesBelow(data.path()).value(0)).isEmpty(), 10000);
        // More than 60 lines, so that the file holds measurements behind the header and the
        // correction rows when the process is killed.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(path, "<missing>").count('\n') > 60, 10000);
        helper.kill(); // SIGKILL: nothing runs after it
        QVERIFY(helper.waitForFinished());

        const QByteArray content = readFile(path, "<missing>");
        // Ending in a line feed means that the kill left no half-written line, without stop() or a
        // destructor having run.
        QVERIFY(content.endsWith('\n'));
        const QByteArray columns = "Leq1min(8kHz),Leq1min(16kHz)\n";
        const int body = content.indexOf(columns) + columns.size();
        // If the label line is not found, indexOf gives -1 and body falls one short of the size,
        // which fails here.
        QVERIFY(body > columns.size());
        // Correction follows the Resultats line directly: the killed process had no chance to add
        // its block.
        QVERIFY(content.startsWith("Reglages\nEtablissement,\nConfiguration,\nDeviceId,\n"
                                   "Concert,Gala\nTempsIntegration(min),15\n\nResultats\n"
                                   "Correction\n"));
        // The time, an overrun flag of 0, the levels and an empty column come first; then nine
        // bands with a comma and a tenth without one. The anchors refuse a line that is cut or
        // joined to another.
        const QRegularExpression line(
            R"(^\d\d:\d\d:\d\d\.\d\d\d,0,\d+\.\d\d,91\.00,\d+\.\d\d,101\.00,105\.00,,)"
            R"((\d+\.\d\d,){9}\d+\.\d\d$)");
        const QList<QByteArray> lines = content.mid(body).split('\n');
        QVERIFY(lines.size() > 10);
        // The text ends in a line feed, so the last piece of the split is empty and is left out.
        for (int i = 0; i < lines.size() - 1; ++i)
            QVERIFY2(line.match(QString::fromLatin1(lines.at(i))).hasMatch(),
                     lines.at(i).constData());

        // The file takes the next recording of the day and its results block.
        const QStringList parts = path.split('/');
        // The helper's file may lie under any date, so the day is read back from its path. It ends
        // in year, month, day, event and file name, which puts the date at places 5, 4 and 3 from
        // the end.
        m_clock->now =
            QDateTime(QDate(parts.at(parts.size() - 5).toInt(), parts.at(parts.size() - 4).toInt(),
                            parts.at(parts.size() - 3).toInt()),
                      QTime(23, 0));
        // Not built with make(), which would point it at the fixture's folder. Same event and same
        // day lead it to the helper's file.
        DataMusicRecordMgr recorder(m_clock, QLocale::c());
        recorder.m_dataDir = QDir(data.path());
        recorder.m_eventName = QStringLiteral("Gala");
        recorder.start();
        recorder.onMusicLevelResultsReady(level(m_clock->now));
        recorder.onRecordTimerTimeout();
        recorder.stop();
        const QByteArray after = readFile(path, "<missing>");
        QVERIFY(after.contains("\nResultats\nDate,"));
        // From the correction rows to the last line, the content from before the kill must come
        // through the rewrite unchanged.
        QVERIFY(after.contains(content.mid(content.indexOf("Correction\n"))));
        QVERIFY(after.endsWith("104.00\n"));
        // The count covers the new recording's single line, not the lines that the killed process
        // left.
        QCOMPARE(after.count("NbLignes,1\n"), 1);
    }

    void orderlyExitWritesTheResults()
    {
        QTemporaryDir data;
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(DATAMUSICRECORD_HELPER), {"quit", data.path()});
        // The helper ends by itself in this mode. A crash or an error code would fail the next two
        // checks even if the file looked complete.
        QVERIFY(helper.waitForFinished(20000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        const QByteArray content = readFile(filesBelow(data.path()).value(0), "<missing>");
        const QRegularExpression count("\nNbLignes,(\\d+)\n");
        const QRegularExpressionMatch match = count.match(QString::fromLatin1(content));
        QVERIFY(match.hasMatch());
        // 15 is the length of the searched text with its line feed, so body is the start of the
        // first measurement line.
        const int body = content.indexOf("Leq1min(16kHz)\n") + 15;
        // Each measurement line ends in one line feed, so counting them from there must give the
        // number stated in the results block.
        QCOMPARE(match.captured(1).toInt(), content.mid(body).count('\n'));
        // Without this, a helper that recorded nothing would pass with 0 equal to 0.
        QVERIFY(match.captured(1).toInt() > 0);
    }
};

QTEST_GUILESS_MAIN(TestDataMusicRecordMgr)
#include "tst_datamusicrecordmgr.moc"
