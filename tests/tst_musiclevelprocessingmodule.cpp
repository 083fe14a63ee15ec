// The music-level module against real calibration files. Long because the module is a state
// machine over those files: its steps, the room selection, the measurement windows and every way
// a file can fail it (cut rows, damaged, unwritable or unsynced results) each need a calibration
// driven through the states.
#include "engine/filterbankprocessingmodule.h"
#include "engine/musiclevelprocessingmodule.h"
#include "testfiles.h"

#include <QtTest>

#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

#include <dlfcn.h>
#include <unistd.h>

using SignalProcessingToolbox::meanLog;
using SignalProcessingToolbox::sumLog;
using State = MusicLevelProcessingModule::State;

namespace
{

// Stands for the level of no sound at all: the energy sum of an empty set of bands is expected to
// be -Inf, and subtracting that from a finite room level gives a correction of +Inf.
const double Inf = std::numeric_limits<double>::infinity();

// Adds band by band over the length of p_a, so p_b must hold at least as many values. The tests
// use it to apply a calibration's corrections to a second's bands before summing them.
QVector<double> plus(const QVector<double> &p_a, const QVector<double> &p_b)
{
    QVector<double> sum;
    for (int i = 0; i < p_a.size(); ++i)
        sum << p_a[i] + p_b[i];
    return sum;
}

// Gives bands that all differ, so that a mix-up of two bands changes the result. For example
// ramp(60, 1) is 60, 61, up to 69, and the default count matches the ten octave bands of a
// calibration.
QVector<double> ramp(double p_first, double p_step, int p_count = 10)
{
    QVector<double> v;
    for (int i = 0; i < p_count; ++i)
        v << p_first + i * p_step;
    return v;
}

// The value as the calibration file holds it: six significant digits.
double sixDigits(double p_value)
{
    // The value goes through text just as it does in the file: 72.3456789 becomes 72.3457. Values
    // read back are compared with this rounded form, since the computed ones carry more digits
    // than the file keeps.
    return QString::number(p_value, 'g', 6).toDouble();
}

// One second of analysis whose totals are the energy sums of its bands, plus an offset that tells
// a measured total from one recomputed from the bands.
ProcessingResults second(int p_index, QVector<double> p_z, QVector<double> p_a, QVector<double> p_c,
                         double p_totalOffset = 0.0)
{
    // The band vectors are taken as they come and not checked against r.bands, which stays at ten
    // octaves. A test can therefore pass a shorter vector on purpose, as windows() does with nine
    // unweighted bands.
    ProcessingResults r;
    // Time is counted from a fixed start, so index 5 is 21:00:05 with timestamp 5000 and results
    // do not depend on the clock of the machine.
    r.dateTime = QDateTime(QDate(2024, 6, 1), QTime(21, 0)).addSecs(p_index);
    r.timestampMs = 1000 * qint64(p_index);
    r.bands = SignalProcessingToolbox::octaveBands(1, -5, 4);
    r.bandLz = p_z;
    r.bandLa = p_a;
    r.bandLc = p_c;
    // With an offset of zero the total agrees with its bands. With 0.7 it lies 0.7 above their
    // sum, and a test can then see which of the two the module used.
    r.lzeq = sumLog(p_z) + p_totalOffset;
    r.laeq = sumLog(p_a) + p_totalOffset;
    r.lceq = sumLog(p_c) + p_totalOffset;
    return r;
}

// Ten equal bands sum to the band level plus 10, since ten times the energy is 10 dB more. For
// p_level 85 the bands are 85, 80 and 83 (Z, A, C) and the totals 95, 90 and 93; the expected
// averages in the tests below are worked out this way.
ProcessingResults flatSecond(int p_index, double p_level)
{
    return second(p_index, QVector<double>(10, p_level), QVector<double>(10, p_level - 5),
                  QVector<double>(10, p_level - 2));
}

// While one lives, every sync of a file to the disk in this process goes through it (see fsync()
// below): it notes the file, lets the test look at the folder at that moment, and can make the
// sync of one file fail as a failing disk would.
class SyncWatch
{
public:
    // Only one watch may live at a time: a second would take the place of the first, and the end
    // of either clears the pointer. Tests keep it in a small block so that syncs go straight to
    // the C library again afterwards.
    SyncWatch() { s_current = this; }
    ~SyncWatch() { s_current = nullptr; }
    SyncWatch(const SyncWatch &) = delete;
    SyncWatch &operator=(const SyncWatch &) = delete;

    // Shared body of the two replaced functions. p_function must be the name of the C function
    // that was called, because the real one is looked up by that name.
    static int sync(const char *p_function, int p_handle)
    {
        using Sync = int (*)(int);
        // RTLD_NEXT skips the definition in this program and finds the next one in the search
        // order, the C library's. A plain call to fsync() here would come back to this function
        // without end.
        const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, p_function));
        if (SyncWatch *watch = s_current) {
            // A sync receives only a file handle. On Linux the link /proc/self/fd/<handle> leads
            // back to the path of the open file, which is how the watch knows which file is meant.
            const QString path =
                QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(p_handle)).symLinkTarget();
            watch->synced << path;
            // Runs before the real sync and before any simulated failure, so the test sees the
            // folder as it is at that moment: what has been written so far and which files still
            // exist.
            if (watch->onSync)
                watch->onSync(path);
            // The failure is reported as the C library would report it, with -1 and errno set to
            // EIO, and the real sync is left out. Other files are synced as usual.
            if (path == watch->failing) {
                errno = EIO;
                return -1;
            }
        }
        return real(p_handle);
    }

    QStringList synced;                          // canonical paths, in order
    std::function<void(const QString &)> onSync; // called before each sync
    QString failing;                             // the canonical path whose sync fails

private:
    static SyncWatch *s_current;
};

SyncWatch *SyncWatch::s_current = nullptr;

// Gives the form in which SyncWatch sees paths, with symbolic links resolved. The file must exist
// when this is called, since Qt returns an empty string for a missing one.
QString canonical(const QString &p_path)
{
    return QFileInfo(p_path).canonicalFilePath();
}

// Every signal of the module, in the order of emission.
class Recorder : public QObject
{
public:
    // Turns each signal into a short text in one list, so that a test can compare the kinds of
    // signal and their order in a single step. The signal arguments that need closer checks go to
    // the lists beside it. State names come from the enum's meta-object, for example "state:Idle".
    explicit Recorder(MusicLevelProcessingModule &p_module)
    {
        connect(&p_module, &MusicLevelProcessingModule::stateChanged, this, [this](State s) {
            events << QStringLiteral("state:") + QMetaEnum::fromType<State>().valueToKey(int(s));
        });
        connect(&p_module, &MusicLevelProcessingModule::error, this,
                [this](const QString &e) { events << QStringLiteral("error:") + e; });
        // The number in the text is the count of rows carried by one signal: "measure:1" for a
        // second just recorded, "measure:20" when a file with twenty room rows is loaded.
        connect(&p_module, &MusicLevelProcessingModule::correctionMeasureAdded, this,
                [this](const QVector<double> &a, const QVector<double> &c) {
                    events << QStringLiteral("measure:%1").arg(a.size());
                    // A failure here marks the test as failed but returns only from this lambda,
                    // so the values of that signal are not stored.
                    QCOMPARE(a.size(), c.size());
                    measuresA << a;
                    measuresC << c;
                });
        connect(&p_module, &MusicLevelProcessingModule::musicLevelResultsReady, this,
                [this](const MusicLevelResults &r) {
                    events << QStringLiteral("level");
                    levels << r;
                });
        connect(&p_module, &MusicLevelProcessingModule::musicCorrectionResultsReady, this,
                [this](const MusicCorrectionResults &r) {
                    events << QStringLiteral("correction");
                    corrections << r;
                });
    }

    // Hands over the events since the last call and empties only that list. The measures, levels
    // and corrections stay, so a test can call take() first and still read corrections.last()
    // afterwards.
    QStringList take()
    {
        QStringList taken = events;
        events.clear();
        return taken;
    }

    QStringList events;
    QList<QVector<double>> measuresA;
    QList<QVector<double>> measuresC;
    QList<MusicLevelResults> levels;
    QList<MusicCorrectionResults> corrections;
};

} // namespace

// The program's syncs (the engine's and Qt's) reach the C library through these.
extern "C" int fsync(int p_handle)
{
    // Being defined in the program itself, this comes before the C library's function when symbols
    // are resolved, so calls from shared libraries such as Qt arrive here too. When no SyncWatch
    // lives, the call is simply passed on.
    return SyncWatch::sync("fsync", p_handle);
}

extern "C" int fdatasync(int p_handle)
{
    return SyncWatch::sync("fdatasync", p_handle);
}

// Qt Test runs the private slots in turn, with init() before each one and before each row of its
// data table. Each test builds its own module, so the only things carried from step to step are
// the files in m_dir, which init() clears.
class TestMusicLevelProcessingModule : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fullCalibrationAndMeasurement();
    void transitions_data();
    void transitions();
    void roomSelection_data();
    void roomSelection();
    void pausedAndStoppedBuffers();
    void windows_data();
    void windows();
    void emptyRoomSectionIsNotValidated();
    void unusableConsoleKeepsTheGoodCalibration_data();
    void unusableConsoleKeepsTheGoodCalibration();
    void cutRoomRowIsSkipped();
    void unwritableResultsAreNotSuccess();
    void resultsReachTheDiskBeforeOlderCalibrationsGo_data();
    void resultsReachTheDiskBeforeOlderCalibrationsGo();
    void validatedCalibrationWinsOverFutureDatedOne();
    void damagedResultsNeverLoad_data();
    void damagedResultsNeverLoad();
    void measurementStartsWithEmptyHistories();
    void reloadPassesThroughIdle();
    void locationMismatch();
    void attachesToFilterBank();

private:
    QStringList calibrationFiles() const;
    QString onlyCalibrationFile() const;
    // A complete calibration of establishment "E", room "R", identifier "I" with the given
    // correction line values (the same for Z, A and C).
    void writeCalibrationFixture(const QString &p_name, const QByteArray &p_corrections,
                                 int p_ageSeconds = 0);
    void driveTo(MusicLevelProcessingModule &p_module, State p_state);
    void feedRoomAndConsole(MusicLevelProcessingModule &p_module);

    QDir m_dir;
};

void TestMusicLevelProcessingModule::init()
{
    // The calibration folder is emptied before each test: only ever inside a temporary home.
    m_dir = MusicCalibrationFile::calibrationDir();
    // This check must stay ahead of the removal: QVERIFY returns from init() when it fails, so a
    // folder outside the temporary home is not touched.
    QVERIFY(insideTemporaryHome(m_dir));
    QVERIFY(m_dir.removeRecursively());
    // The removal took the folder itself along with its files. Asking for the calibration folder
    // again is expected to create it anew, which the next check confirms.
    m_dir = MusicCalibrationFile::calibrationDir();
    QVERIFY(m_dir.exists());
}

QStringList TestMusicLevelProcessingModule::calibrationFiles() const
{
    // Sorting by name puts the files in order of the date and time in their names, because these
    // run from year down to second with fixed widths.
    return m_dir.entryList({"musiccalibration_*.txt"}, QDir::Files, QDir::Name);
}

QString TestMusicLevelProcessingModule::onlyCalibrationFile() const
{
    const QStringList files = calibrationFiles();
    // An empty string means that there is no file or more than one, so that a test does not go on
    // with an arbitrary file. Callers that have an older fixture in the folder must pick the new
    // file out of calibrationFiles() themselves.
    return files.size() == 1 ? m_dir.absoluteFilePath(files.first()) : QString();
}

// Builds a file that has results but no room or console rows, enough for loading and measuring. A
// failed check in here returns only from this helper, and the calling test carries on.
void TestMusicLevelProcessingModule::writeCalibrationFixture(const QString &p_name,
                                                             const QByteArray &p_corrections,
                                                             int p_ageSeconds)
{
    QByteArray text = "CALIBRATION FILE INFORMATIONS\r\nEtb:E\r\nLoc:R\r\nId:I\r\n"
                      "Date:03/04/2024 05:06:07\r\nCALIBRATION RESULTS\r\n";
    // Every line holds as many values as the corrections, so that the block reads back whole.
    QByteArrayList eighty;
    // One value per comma plus one: "1,1,1" has two commas and gives "80,80,80". With all nine
    // lines equally long, a fixture with three or nine bands is consistent in itself and can be
    // turned down only for its number of bands.
    for (int i = 0; i <= p_corrections.count(','); ++i)
        eighty << "80";
    const QByteArray levels = eighty.join(',');
    for (const char *prefix : {"dBMaxRoom:", "dBAMaxRoom:", "dBCMaxRoom:", "dBMaxConsole:",
                               "dBAMaxConsole:", "dBCMaxConsole:"})
        text += prefix + levels + "\r\n";
    for (const char *prefix : {"dBCorrection:", "dBACorrection:", "dBCCorrection:"})
        text += prefix + p_corrections + "\r\n";
    QFile f(m_dir.absoluteFilePath(p_name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(text), qint64(text.size()));
    f.close();
    // Qt can set the time only on an open file. The file is closed first so that no later write
    // renews the time, and reopened with ReadWrite because WriteOnly alone would empty it.
    QVERIFY(f.open(QIODevice::ReadWrite));
    // A positive age puts the file in the past and a negative one in the future: 3600 means an
    // hour ago, -7200 two hours ahead.
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-p_ageSeconds),
                          QFileDevice::FileModificationTime));
}

// Feeds three flat seconds with band levels of 90, 91 and 92, the same for the room and for the
// console. It only supplies usable rows; the module must already be in the matching calibration
// state.
void TestMusicLevelProcessingModule::feedRoomAndConsole(MusicLevelProcessingModule &p_module)
{
    for (int i = 0; i < 3; ++i)
        p_module.onProcessingResultsReady(flatSecond(i, 90 + i));
}

// Takes the module along the normal calibration path by its public calls and stops as soon as
// p_state is reached. The module must be in a state that allows a new room calibration, that is
// Idle or ReadyForMeasurement. The files this leaves behind belong to identifier "I",
// establishment "E" and room "R".
void TestMusicLevelProcessingModule::driveTo(MusicLevelProcessingModule &p_module, State p_state)
{
    const QList<State> path = {State::RoomCalibration,     State::RoomCalibrationPaused,
                               State::RoomCalibrationDone, State::RoomCalibrationValidated,
                               State::ConsoleCalibration,  State::ConsoleCalibrationDone,
                               State::ReadyForMeasurement, State::Measurement};
    // Nothing is done for Idle, so a module that has already moved on is not brought back.
    if (p_state == State::Idle)
        return;
    p_module.startRoomCalibration("I", "E", "R");
    // The room rows are fed before the loop, while the module is recording. The first step of the
    // path, RoomCalibration, therefore needs no action and falls to the default case.
    feedRoomAndConsole(p_module);
    for (State step : path) {
        switch (step) {
        case State::RoomCalibrationPaused:
            p_module.pauseRoomCalibration();
            // Every later state is reached through a pause and a resume, so the pause must end
            // here unless it is the target; stop() is refused while paused.
            if (p_state != step)
                p_module.resumeRoomCalibration();
            break;
        case State::RoomCalibrationDone:
            p_module.stop();
            break;
        case State::RoomCalibrationValidated:
            p_module.validateRoomCalibration();
            break;
        case State::ConsoleCalibration:
            p_module.startConsoleCalibration();
            break;
        case State::ConsoleCalibrationDone:
            // The console rows are fed only on the way to ConsoleCalibrationDone. A module driven
            // just to ConsoleCalibration has an open console section without rows.
            feedRoomAndConsole(p_module);
            p_module.stop();
            break;
        case State::ReadyForMeasurement:
            p_module.validateConsoleCalibration();
            break;
        case State::Measurement:
            p_module.startMeasurement("E", "R");
            break;
        default:
            break;
        }
        // The breaks above leave only the switch; this one leaves the loop.
        if (step == p_state)
            break;
    }
    // On a mismatch the test is marked as failed, but only this helper returns.
    QCOMPARE(p_module.state(), p_state);
}

void TestMusicLevelProcessingModule::fullCalibrationAndMeasurement()
{
    MusicLevelProcessingModule module;
    Recorder rec(module);
    QCOMPARE(module.state(), State::Idle);

    module.startRoomCalibration("MIC-1", "Le Club", "Salle 1");
    QCOMPARE(rec.take(), QStringList{"state:RoomCalibration"});
    const QString path = onlyCalibrationFile();
    QVERIFY(!path.isEmpty());
    QList<QByteArray> lines = readFile(path).split('\n');
    // Seven lines, each ended by a line break, split into eight pieces, the last one empty. The
    // "\r" left at the end of each piece shows that the file uses CRLF.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0], QByteArray("CALIBRATION FILE INFORMATIONS\r"));
    QCOMPARE(lines[1], QByteArray("Etb:Le Club\r"));
    QCOMPARE(lines[2], QByteArray("Loc:Salle 1\r"));
    QCOMPARE(lines[3], QByteArray("Id:MIC-1\r"));
    QVERIFY(lines[4].startsWith("Date:"));
    QCOMPARE(lines[5], QByteArray("ROOM CALIBRATION DATA\r"));
    QVERIFY(lines[6].startsWith("Time,dB,dB(Avg),dBA,"));

    // Twenty room seconds, louder and louder: the loudest tenth is the last two.
    QVector<ProcessingResults> room;
    // Each second is 0.5 louder than the one before in every band. The last two rows, 18 and 19,
    // start at 69 and 69.5 for Z, 59 and 59.5 for A, and 64 and 64.5 for C, which gives the
    // averages expected after stop().
    for (int i = 0; i < 20; ++i) {
        room << second(i, ramp(60 + 0.5 * i, 1), ramp(50 + 0.5 * i, 1), ramp(55 + 0.5 * i, 1));
        module.onProcessingResultsReady(room.last());
    }
    QCOMPARE(rec.take(), QStringList(QVector<QString>(20, "measure:1").toList()));
    // The level reported with a row is the average of the last two seconds, not the second alone.
    // The first row has nothing before it and so equals its own total.
    QCOMPARE(rec.measuresA[0][0], room[0].laeq);
    QCOMPARE(rec.measuresA[1][0], meanLog({room[0].laeq, room[1].laeq}));
    QCOMPARE(rec.measuresC[19][0], meanLog({room[18].lceq, room[19].lceq}));
    QCOMPARE(readFile(path).count("\r\n"), 7 + 20);

    module.stop();
    // The results come before the state change, so a listener that reacts to the new state already
    // has them.
    QCOMPARE(rec.take(), (QStringList{"correction", "state:RoomCalibrationDone"}));
    MusicCorrectionResults roomOnly = rec.corrections.last();
    QVector<double> roomZ, roomA, roomC;
    for (int j = 0; j < 10; ++j) {
        roomZ << meanLog({69.0 + j, 69.5 + j});
        roomA << meanLog({59.0 + j, 59.5 + j});
        roomC << meanLog({64.0 + j, 64.5 + j});
    }
    QCOMPARE(roomOnly.roomBandsZ, roomZ);
    QCOMPARE(roomOnly.roomBandsA, roomA);
    QCOMPARE(roomOnly.roomBandsC, roomC);
    QVERIFY(roomOnly.consoleBandsA.isEmpty());
    QVERIFY(roomOnly.correctionA.isEmpty());
    QCOMPARE(roomOnly.roomLA, sumLog(roomA));
    // Without a console section the console level is the sum of no bands, -Inf, and room minus
    // console becomes +Inf. The band vectors stay empty instead of being filled with such values.
    QCOMPARE(roomOnly.consoleLA, -Inf);
    QCOMPARE(roomOnly.correctionLA, Inf);
    QCOMPARE(roomOnly.calibrationId, QString("MIC-1"));
    QCOMPARE(roomOnly.establishment, QString("Le Club"));
    QCOMPARE(roomOnly.location, QString("Salle 1"));
    // Name and date belong to a calibration loaded from a file. A result computed during the
    // process has neither, and this is how the two can be told apart.
    QVERIFY(roomOnly.calibrationName.isEmpty());
    QVERIFY(!roomOnly.dateTime.isValid());

    const QByteArray afterRoom = readFile(path);
    module.validateRoomCalibration();
    QCOMPARE(rec.take(), (QStringList{"correction", "state:RoomCalibrationValidated"}));
    QCOMPARE(rec.corrections.last().roomBandsA, roomA);
    // Validating the room only sends its results again; the file must stay the same byte for byte.
    QCOMPARE(readFile(path), afterRoom);

    module.startConsoleCalibration();
    QCOMPARE(rec.take(), QStringList{"state:ConsoleCalibration"});
    QVERIFY(readFile(path).startsWith(afterRoom + "CONSOLE CALIBRATION DATA\r\nTime,"));

    for (int i = 0; i < 10; ++i)
        module.onProcessingResultsReady(second(100 + i, ramp(65, 1), ramp(45, 1), ramp(50, 1)));
    // Console seconds are written to the file without any signal, unlike room seconds, which each
    // report a measure.
    QVERIFY(rec.take().isEmpty());

    module.stop();
    QCOMPARE(rec.take(), (QStringList{"correction", "state:ConsoleCalibrationDone"}));
    const MusicCorrectionResults computed = rec.corrections.last();
    QCOMPARE(computed.correctionA.size(), 10);
    // The ten console seconds are all alike, so their average is the level itself. The correction
    // is room minus console, band by band and separately for Z, A and C.
    for (int j = 0; j < 10; ++j) {
        QCOMPARE(computed.consoleBandsA[j], 45.0 + j);
        QCOMPARE(computed.correctionZ[j], roomZ[j] - (65.0 + j));
        QCOMPARE(computed.correctionA[j], roomA[j] - (45.0 + j));
        QCOMPARE(computed.correctionC[j], roomC[j] - (50.0 + j));
    }
    // The computed results are not in the file yet; they are written only on validation. Until
    // then the file holds measured rows only and cannot pass for a finished calibration.
    QVERIFY(!readFile(path).contains("CALIBRATION RESULTS"));

    module.validateConsoleCalibration();
    // Validation writes the results and then loads the file back. The twenty room rows arrive as
    // one measure, and the last correction is the one read from the file. The ready state is
    // announced twice, and the comparison includes both signals.
    QCOMPARE(rec.take(), (QStringList{"correction", "measure:20", "correction",
                                      "state:ReadyForMeasurement", "state:ReadyForMeasurement"}));
    QCOMPARE(rec.measuresA.last().size(), 20);
    QCOMPARE(rec.measuresA.last()[7], sixDigits(room[7].laeq));
    QCOMPARE(rec.measuresC.last()[19], sixDigits(room[19].lceq));
    lines = readFile(path).split('\n');
    // Header and room rows take 27 lines, the console heading and column names 2, the console rows
    // 10 and the results 10, with one empty piece after the last line break. The results block
    // thus starts at index 7 + 20 + 2 + 10 = 39 and ends at 48.
    QCOMPARE(lines.size(), 7 + 20 + 2 + 10 + 10 + 1);
    QCOMPARE(lines[39], QByteArray("CALIBRATION RESULTS\r"));
    QVERIFY(lines[48].startsWith("dBCCorrection:"));
    QCOMPARE(lines[49], QByteArray());

    const MusicCorrectionResults loaded = rec.corrections.last();
    QCOMPARE(loaded.calibrationName, QFileInfo(path).baseName());
    QVERIFY(qAbs(loaded.dateTime.secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(loaded.calibrationId, QString("MIC-1"));
    QCOMPARE(loaded.establishment, QString("Le Club"));
    QCOMPARE(loaded.location, QString("Salle 1"));
    for (int j = 0; j < 10; ++j) {
        // Loaded values match the computed ones only to the six digits that the file keeps. Short
        // values such as 50 + j pass through the text unchanged and need no rounding.
        QCOMPARE(loaded.correctionA[j], sixDigits(computed.correctionA[j]));
        QCOMPARE(loaded.correctionC[j], sixDigits(computed.correctionC[j]));
        QCOMPARE(loaded.roomBandsZ[j], sixDigits(roomZ[j]));
        QCOMPARE(loaded.consoleBandsC[j], 50.0 + j);
    }
    QCOMPARE(loaded.roomLA, sumLog(loaded.roomBandsA));

    module.startMeasurement("Le Club", "Salle 1");
    QCOMPARE(rec.take(), QStringList{"state:Measurement"});
    // The totals lie 0.7 above the sum of the bands. The one-second levels must show this offset,
    // because they repeat the measured totals, while the averages must not, because they are
    // summed again from the corrected bands.
    const ProcessingResults live = second(500, ramp(70, -1), ramp(60, -0.5), ramp(66, 0.25), 0.7);
    module.onProcessingResultsReady(live);
    QCOMPARE(rec.take(), QStringList{"level"});
    const MusicLevelResults level = rec.levels.last();
    QCOMPARE(level.dateTime, live.dateTime);
    QCOMPARE(level.timestampMs, live.timestampMs);
    QCOMPARE(level.laeq1s, live.laeq);
    QCOMPARE(level.lceq1s, live.lceq);
    const double correctedA = sumLog(plus(live.bandLa, loaded.correctionA));
    // After a single second the fast, medium and slow windows hold the same one value, so all
    // three must agree.
    QCOMPARE(level.laeqFast, correctedA);
    QCOMPARE(level.laeqSlow, correctedA);
    QCOMPARE(level.laeqMedium, correctedA);
    QCOMPARE(level.lceqFast, sumLog(plus(live.bandLc, loaded.correctionC)));
    QCOMPARE(level.lzeqMedium, sumLog(plus(live.bandLz, loaded.correctionZ)));
    // The averaged Z bands are given without correction; only the totals have it applied.
    QCOMPARE(level.bandLzMedium, live.bandLz);
    QCOMPARE(level.bands.size(), 10);

    module.stop();
    QCOMPARE(rec.take(), QStringList{"state:ReadyForMeasurement"});
    QCOMPARE(calibrationFiles().size(), 1);
}

void TestMusicLevelProcessingModule::transitions_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("to"); // -2: refused
    QTest::addColumn<QStringList>("errors");

    // For each operation, the states that accept it and the state each leads to. The numbers are
    // State values in the order of the calibration path: 0 Idle, 1 room calibration, 2 paused, 3
    // room done, 4 room validated, 5 console calibration, 6 console done, 7 ready, 8 measurement.
    // A pair that is not listed must be refused.
    const QMap<QString, QMap<int, int>> accepted = {
        {"startRoomCalibration", {{0, 1}, {7, 1}}},
        {"pauseRoomCalibration", {{1, 2}}},
        {"resumeRoomCalibration", {{2, 1}}},
        {"startConsoleCalibration", {{4, 5}, {6, 5}}},
        {"validateRoomCalibration", {{3, 4}, {5, 4}}},
        {"validateConsoleCalibration", {{6, 7}}},
        {"cancelCalibration", {{3, 0}, {4, 0}, {6, 0}}},
        {"stop", {{1, 3}, {5, 6}, {8, 7}}},
        {"startMeasurement", {{7, 8}}},
        {"loadLastCalibrationFile", {{0, 0}, {7, 7}}},
    };
    const QMetaEnum states = QMetaEnum::fromType<State>();
    // Combines ten operations with nine states into ninety rows, so that refusals are tested as
    // fully as the accepted moves.
    for (auto op = accepted.cbegin(); op != accepted.cend(); ++op) {
        for (int from = 0; from <= 8; ++from) {
            const bool ok = op.value().contains(from);
            QStringList errors;
            // Loading in Idle is allowed but finds an empty folder, so it ends in an error of its
            // own and stays in Idle. In the ready state the calibration made by driveTo() is there
            // to be loaded.
            if (!ok)
                errors << "bad state";
            else if (op.key() == "loadLastCalibrationFile" && from == 0)
                errors << "fail to load calibration file"; // nothing calibrated yet
            QTest::addRow("%s in %s", qPrintable(op.key()), states.valueToKey(from))
                << from << op.key() << (ok ? op.value().value(from) : -2) << errors;
        }
    }
}

void TestMusicLevelProcessingModule::transitions()
{
    QFETCH(int, from);
    QFETCH(QString, operation);
    QFETCH(int, to);
    QFETCH(QStringList, errors);

    MusicLevelProcessingModule module;
    driveTo(module, State(from));
    // The recorder is attached after the module has reached its starting state, so the events are
    // those of the tested operation alone.
    Recorder rec(module);

    if (operation == "startRoomCalibration")
        module.startRoomCalibration("I", "E", "R");
    else if (operation == "pauseRoomCalibration")
        module.pauseRoomCalibration();
    else if (operation == "resumeRoomCalibration")
        module.resumeRoomCalibration();
    else if (operation == "startConsoleCalibration")
        module.startConsoleCalibration();
    else if (operation == "validateRoomCalibration")
        module.validateRoomCalibration();
    else if (operation == "validateConsoleCalibration")
        module.validateConsoleCalibration();
    else if (operation == "cancelCalibration")
        module.cancelCalibration();
    else if (operation == "stop")
        module.stop();
    else if (operation == "startMeasurement")
        module.startMeasurement("E", "R");
    else if (operation == "loadLastCalibrationFile")
        QCOMPARE(module.loadLastCalibrationFile("R"), to == int(State::ReadyForMeasurement));
    else
        QFAIL("unknown operation");

    QStringList seenErrors;
    for (const QString &e : qAsConst(rec.events)) {
        if (e.startsWith("error:"))
            seenErrors << e.mid(6);
    }
    QCOMPARE(seenErrors, errors);
    // A refusal must be a single error without any state signal, and the module must stay where it
    // was.
    if (to == -2) {
        QCOMPARE(rec.events, QStringList{"error:bad state"});
        QCOMPARE(int(module.state()), from);
        return;
    }
    QCOMPARE(int(module.state()), to);
    // Cancelling also deletes the file of the unfinished calibration. The folder held no other, so
    // it must now be empty.
    if (operation == "cancelCalibration")
        QVERIFY(calibrationFiles().isEmpty());
}

void TestMusicLevelProcessingModule::roomSelection_data()
{
    QTest::addColumn<QVector<double>>("laeq");
    QTest::addColumn<QVector<int>>("kept");

    QTest::newRow("ties keep the earlier row")
        << QVector<double>{90, 95, 95, 92} << QVector<int>{1};
    QTest::newRow("a later equal value does not displace")
        << QVector<double>{95, 90, 95} << QVector<int>{0};
    QTest::newRow("one row") << QVector<double>{70} << QVector<int>{0};
    QTest::newRow("five rows keep one") << QVector<double>{1, 5, 2, 4, 3} << QVector<int>{1};
    QVector<double> fourteen, fifteen, twentyFive;
    for (int i = 0; i < 25; ++i) {
        // 7 and 25 have no common factor, so the 25 values are all different. The loudest ones,
        // 24, 23 and 22, stand at rows 7, 14 and 21.
        const double v = (i * 7) % 25; // a permutation of 0..24
        if (i < 14)
            fourteen << v;
        if (i < 15)
            fifteen << v;
        twentyFive << v;
    }
    // Works out the expected rows separately from the module by sorting row numbers from loud to
    // quiet. As the values are all different, it does not matter that std::sort may reorder equal
    // ones.
    auto loudest = [](const QVector<double> &v, int keep) {
        QVector<int> rows(v.size());
        std::iota(rows.begin(), rows.end(), 0);
        std::sort(rows.begin(), rows.end(), [&v](int a, int b) { return v[a] > v[b]; });
        return rows.mid(0, keep);
    };
    // The kept share is a tenth rounded to the nearest whole number, halves upwards, and at least
    // one row. Fourteen rows give 1.4 and keep one, fifteen give 1.5 and keep two, twenty-five
    // give 2.5 and keep three.
    QTest::newRow("fourteen rows keep one") << fourteen << loudest(fourteen, 1);
    QTest::newRow("fifteen rows keep two") << fifteen << loudest(fifteen, 2);
    QTest::newRow("twenty-five rows keep three") << twentyFive << loudest(twentyFive, 3);
}

void TestMusicLevelProcessingModule::roomSelection()
{
    QFETCH(QVector<double>, laeq);
    QFETCH(QVector<int>, kept);

    MusicLevelProcessingModule module;
    Recorder rec(module);
    module.startRoomCalibration("I", "E", "R");
    // The A selection follows laeq; Z and C follow totals that rank the rows the other way.
    QVector<QVector<double>> bandsA, bandsZ;
    for (int i = 0; i < laeq.size(); ++i) {
        // Each row has its own A and Z bands, so the averaged bands show which rows were kept. The
        // totals are overwritten afterwards and no longer follow from the bands.
        ProcessingResults r = second(i, ramp(30 + 0.25 * i, 1), ramp(40 + i, 0.5), ramp(20, 1));
        r.laeq = laeq[i];
        r.lzeq = 100 - i;
        bandsA << r.bandLa;
        bandsZ << r.bandLz;
        module.onProcessingResultsReady(r);
    }
    module.stop();
    QCOMPARE(module.state(), State::RoomCalibrationDone);

    QVector<QVector<double>> keptA;
    for (int row : kept)
        keptA << bandsA[row];
    const MusicCorrectionResults c = rec.corrections.last();
    QCOMPARE(c.roomBandsA.size(), 10);
    // Compared value by value because Qt Test allows a tiny difference between two doubles; keptA
    // lists the rows by loudness, and another order of summing may round differently.
    for (int j = 0; j < 10; ++j)
        QCOMPARE(c.roomBandsA[j], meanLog(keptA)[j]);
    // Z keeps the first rows (highest lzeq) whatever laeq says.
    QVector<QVector<double>> keptZ = bandsZ.mid(0, kept.size());
    QCOMPARE(c.roomBandsZ, meanLog(keptZ));
}

void TestMusicLevelProcessingModule::pausedAndStoppedBuffers()
{
    MusicLevelProcessingModule module;
    Recorder rec(module);
    module.onProcessingResultsReady(flatSecond(0, 120)); // Idle: only the last-two buffers
    QVERIFY(rec.take().isEmpty());

    module.startRoomCalibration("I", "E", "R");
    // A flat second at 85 has an A total of 90, and the Idle second at 120 had 125, hence the pair
    // in the expected average.
    module.onProcessingResultsReady(flatSecond(1, 85));
    // The Idle second still counts for the first row's averages.
    QCOMPARE(rec.measuresA.last()[0], meanLog({125, 90}));
    module.pauseRoomCalibration();
    module.onProcessingResultsReady(flatSecond(2, 105)); // dropped
    module.resumeRoomCalibration();
    rec.take();
    module.onProcessingResultsReady(flatSecond(3, 95));
    QCOMPARE(rec.take(), QStringList{"measure:1"});
    // The second at 95 totals 100 and is averaged with the 90 from before the pause. The dropped
    // one, with a total of 110, must not appear in the pair.
    QCOMPARE(rec.measuresA.last()[0], meanLog({90, 100}));

    module.pauseRoomCalibration();
    module.stop();
    QCOMPARE(rec.take(), (QStringList{"state:RoomCalibrationPaused", "error:bad state"}));
    QCOMPARE(module.state(), State::RoomCalibrationPaused);
    module.resumeRoomCalibration();
    module.onProcessingResultsReady(flatSecond(4, 75));
    // The refused stop emptied the buffers all the same: the row stands alone.
    QCOMPARE(rec.measuresA.last()[0], 80.0); // flatSecond(4, 75) has an A total of 80

    module.stop();
    QCOMPARE(module.state(), State::RoomCalibrationDone);
    QVERIFY(rec.levels.isEmpty());
}

void TestMusicLevelProcessingModule::windows_data()
{
    QTest::addColumn<int>("fast");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QByteArray>("corrections");
    QTest::addColumn<int>("lzBands");
    QTest::addColumn<bool>("corrected");
    QTest::addColumn<int>("fastFrom"); // first second of each window, counted from 1
    QTest::addColumn<int>("slowFrom");
    QTest::addColumn<int>("mediumFrom");

    // The corrections differ from band to band. An equal correction would only shift the total,
    // and a total corrected as a whole could not be told from one summed again from corrected
    // bands.
    const QByteArray offsets = "1.5,-2,0.25,3,-1.125,0,2.5,-0.5,1,-3";
    QTest::newRow("first second") << 3 << 1 << offsets << 10 << true << 1 << 1 << 1;
    QTest::newRow("fast window of three") << 3 << 4 << offsets << 10 << true << 2 << 1 << 1;
    QTest::newRow("fast window of one") << 1 << 4 << offsets << 10 << true << 4 << 1 << 1;
    QTest::newRow("fast window of zero counts one")
        << 0 << 4 << offsets << 10 << true << 4 << 1 << 1;
    // One second more than the longest window. Fast covers seconds 899 to 901 (three), medium 842
    // to 901 (sixty) and slow 2 to 901 (nine hundred), so the first second has just left the slow
    // window.
    QTest::newRow("901 seconds") << 3 << 901 << offsets << 10 << true << 899 << 2 << 842;
    // The fast window may be longer than the slow one: 1000 seconds reach back to second 2, while
    // the slow window still ends its reach at second 102, nine hundred seconds in all.
    QTest::newRow("fast window above slow")
        << 1000 << 1001 << offsets << 10 << true << 2 << 102 << 942;
    // Nine Z bands do not fit the ten corrections. The second is then measured uncorrected in all
    // three weightings, A and C included, although their own bands would fit.
    QTest::newRow("result with nine unweighted bands")
        << 3 << 5 << offsets << 9 << false << 3 << 1 << 1;
}

void TestMusicLevelProcessingModule::windows()
{
    QFETCH(int, fast);
    QFETCH(int, seconds);
    QFETCH(QByteArray, corrections);
    QFETCH(int, lzBands);
    QFETCH(bool, corrected);
    QFETCH(int, fastFrom);
    QFETCH(int, slowFrom);
    QFETCH(int, mediumFrom);

    writeCalibrationFixture("musiccalibration_2024_04_03_05_06_07.txt", corrections);
    MusicLevelProcessingModule module;
    Recorder rec(module);
    QVERIFY(module.loadLastCalibrationFile("R"));
    // The fixture holds the same corrections for Z, A and C, so one vector serves for all three.
    const QVector<double> correction = rec.corrections.last().correctionA;
    module.setFastAverageDuration(fast);
    module.startMeasurement("E", "R");
    QCOMPARE(module.state(), State::Measurement);

    QVector<double> totalsA, totalsZ, totalsC;
    QVector<QVector<double>> bandsZ;
    for (int k = 1; k <= seconds; ++k) {
        // The stated totals lie 0.3 above the sum of the bands. Corrected seconds are expected
        // without that offset, since they are summed again from the bands; uncorrected ones are
        // expected with it, since the stated totals are used.
        const ProcessingResults r = second(k, ramp(50 + k % 7, 0.5, lzBands), ramp(40 + k % 5, 0.5),
                                           ramp(45 + k % 3, 0.25), 0.3);
        module.onProcessingResultsReady(r);
        if (corrected) {
            totalsZ << sumLog(plus(r.bandLz, correction));
            totalsA << sumLog(plus(r.bandLa, correction));
            totalsC << sumLog(plus(r.bandLc, correction));
        } else {
            totalsZ << r.lzeq;
            totalsA << r.laeq;
            totalsC << r.lceq;
        }
        bandsZ << r.bandLz;
    }
    QCOMPARE(rec.levels.size(), seconds);
    const MusicLevelResults m = rec.levels.last();
    const int last = seconds - 1;
    // The table counts seconds from 1 and the vectors from 0, and both ends of the range are
    // included. For 901 seconds the fast window runs from index 898 to 900, three values.
    QCOMPARE(m.laeqFast, meanLog(totalsA, fastFrom - 1, last));
    QCOMPARE(m.lceqFast, meanLog(totalsC, fastFrom - 1, last));
    QCOMPARE(m.laeqSlow, meanLog(totalsA, slowFrom - 1, last));
    QCOMPARE(m.lceqSlow, meanLog(totalsC, slowFrom - 1, last));
    QCOMPARE(m.laeqMedium, meanLog(totalsA, mediumFrom - 1, last));
    QCOMPARE(m.lceqMedium, meanLog(totalsC, mediumFrom - 1, last));
    QCOMPARE(m.lzeqMedium, meanLog(totalsZ, mediumFrom - 1, last));
    QCOMPARE(m.bandLzMedium, meanLog(bandsZ, mediumFrom - 1, last));
    if (seconds == 1)
        QCOMPARE(m.bandLzMedium, bandsZ.first());
}

void TestMusicLevelProcessingModule::emptyRoomSectionIsNotValidated()
{
    MusicLevelProcessingModule module;
    Recorder rec(module);
    module.startRoomCalibration("I", "E", "R");
    // Stopping without a single row is allowed and still leads to RoomCalibrationDone. The empty
    // section is refused only at validation, which leaves the state unchanged.
    module.stop();
    QCOMPARE(module.state(), State::RoomCalibrationDone);
    QVERIFY(rec.corrections.last().roomBandsA.isEmpty());
    rec.take();

    module.validateRoomCalibration();
    QCOMPARE(rec.take(), QStringList{"error:no calibration data found in calibration file"});
    QCOMPARE(module.state(), State::RoomCalibrationDone);
}

void TestMusicLevelProcessingModule::unusableConsoleKeepsTheGoodCalibration_data()
{
    QTest::addColumn<bool>("consoleRows");
    QTest::addColumn<double>("silentBand");
    QTest::newRow("console section without rows") << false << 0.0;
    QTest::newRow("silent console band") << true << -Inf;
    QTest::newRow("undefined console band") << true << std::nan("");
}

void TestMusicLevelProcessingModule::unusableConsoleKeepsTheGoodCalibration()
{
    QFETCH(bool, consoleRows);
    QFETCH(double, silentBand);

    // The good calibration is an hour old and has corrections of 1, values by which it is
    // recognised at the end.
    writeCalibrationFixture("musiccalibration_2020_01_01_00_00_00.txt", "1,1,1,1,1,1,1,1,1,1",
                            3600);
    MusicLevelProcessingModule module;
    Recorder rec(module);
    module.startRoomCalibration("I", "E", "R");
    feedRoomAndConsole(module);
    module.stop();
    module.validateRoomCalibration();
    module.startConsoleCalibration();
    if (consoleRows) {
        for (int i = 0; i < 3; ++i) {
            ProcessingResults r = flatSecond(10 + i, 80);
            // The band is changed after the totals were computed, so the totals of the second stay
            // finite. A single unusable band in one weighting must be enough to refuse the
            // results.
            r.bandLa[3] = silentBand;
            module.onProcessingResultsReady(r);
        }
    }
    module.stop();
    QCOMPARE(module.state(), State::ConsoleCalibrationDone);
    rec.take();

    module.validateConsoleCalibration();
    // Only the error may appear: no correction is sent and no state changes, so the user can still
    // repeat the console calibration or cancel.
    QCOMPARE(rec.take(), QStringList{"error:calibration process failed"});
    QCOMPARE(module.state(), State::ConsoleCalibrationDone);
    for (const QString &name : calibrationFiles()) {
        if (!name.startsWith("musiccalibration_2020"))
            QVERIFY(!readFile(m_dir.absoluteFilePath(name)).contains("CALIBRATION RESULTS"));
    }

    // Cancelling leads back to Idle, from where loading is allowed. That the older calibration
    // loads proves that the failed validation did not delete it.
    module.cancelCalibration();
    QVERIFY(module.loadLastCalibrationFile("R"));
    QCOMPARE(rec.corrections.last().correctionA, QVector<double>(10, 1.0));
}

void TestMusicLevelProcessingModule::cutRoomRowIsSkipped()
{
    MusicLevelProcessingModule module;
    Recorder rec(module);
    module.startRoomCalibration("I", "E", "R");
    for (int i = 0; i < 3; ++i)
        module.onProcessingResultsReady(flatSecond(i, 80 + i));
    // A row cut short by a power loss, louder than any other.
    const QString path = onlyCalibrationFile();
    {
        // The inner block closes the file, which writes out its buffered text before the module
        // adds further rows. The first cut row ends before its band values and the second has only
        // two of them.
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write("21:00:05,130,130,125,125,128\r\n21:00:06,130,130,125,125,128,128,90,90\r\n");
    }
    for (int i = 3; i < 5; ++i)
        module.onProcessingResultsReady(flatSecond(i, 80 + i));
    module.stop();
    QCOMPARE(module.state(), State::RoomCalibrationDone);
    const MusicCorrectionResults c = rec.corrections.last();
    // Five whole rows remain, of which one is kept, the loudest: the flat second at 84, with 79
    // for A and 82 for C. Had a cut row been counted, its total of 130 would have won the
    // selection.
    QCOMPARE(c.roomBandsZ, QVector<double>(10, 84.0));
    QCOMPARE(c.roomBandsA, QVector<double>(10, 79.0));
    QCOMPARE(c.roomBandsC, QVector<double>(10, 82.0));

    // The calibration goes on to a usable result, and loads back with both cut rows' levels.
    module.validateRoomCalibration();
    module.startConsoleCalibration();
    feedRoomAndConsole(module);
    module.stop();
    module.validateConsoleCalibration();
    QCOMPARE(module.state(), State::ReadyForMeasurement);
    // The seven rows are five whole and two cut ones. Index 3 is the first cut row, which still
    // has its A level of 125 although it has no bands.
    QCOMPARE(rec.measuresA.last().size(), 7);
    QCOMPARE(rec.measuresC.last().size(), 7);
    QCOMPARE(rec.measuresA.last()[3], 125.0);
}

void TestMusicLevelProcessingModule::unwritableResultsAreNotSuccess()
{
    MusicLevelProcessingModule module;
    Recorder rec(module);
    driveTo(module, State::ConsoleCalibrationDone);
    const QString path = onlyCalibrationFile();
    const qint64 size = QFileInfo(path).size();
    rec.take();

    // No file may grow while the limit holds: the results block cannot be written.
    {
        // The limit is the present size of the file, so even one more byte fails. It ends with the
        // block, before the checks and the second attempt.
        const FileSizeLimit limit(size);
        QVERIFY(limit.isActive());
        module.validateConsoleCalibration();
    }

    QCOMPARE(rec.take(), QStringList{"error:calibration process failed"});
    QCOMPARE(module.state(), State::ConsoleCalibrationDone);
    // The size must be unchanged, with no part of the results block left behind. The same call can
    // then be repeated from the same state once writing works again.
    QCOMPARE(QFileInfo(path).size(), size);

    module.validateConsoleCalibration();
    QCOMPARE(module.state(), State::ReadyForMeasurement);
    QVERIFY(readFile(path).contains("CALIBRATION RESULTS"));
}

void TestMusicLevelProcessingModule::resultsReachTheDiskBeforeOlderCalibrationsGo_data()
{
    QTest::addColumn<bool>("syncFails");
    QTest::newRow("sound disk") << false;
    QTest::newRow("sync fails") << true;
}

// The new calibration is on the disk before the older one of the room is deleted; one that could
// not be made safe is not taken for a calibration.
void TestMusicLevelProcessingModule::resultsReachTheDiskBeforeOlderCalibrationsGo()
{
    QFETCH(bool, syncFails);
    const QString older = m_dir.absoluteFilePath("musiccalibration_2020_01_01_00_00_00.txt");
    writeCalibrationFixture(QFileInfo(older).fileName(), "7,7,7,7,7,7,7,7,7,7", 3600);
    MusicLevelProcessingModule module;
    Recorder rec(module);
    // The older calibration is in the folder throughout, so onlyCalibrationFile() would return an
    // empty string here. The new file is found by taking the older name out of the list.
    driveTo(module, State::ConsoleCalibrationDone);
    QStringList files = calibrationFiles();
    files.removeAll(QFileInfo(older).fileName());
    QCOMPARE(files.size(), 1);
    const QString path = m_dir.absoluteFilePath(files.first());
    const QByteArray beforeResults = readFile(path);
    rec.take();

    QByteArray atSync;
    bool olderAtSync = false;
    {
        SyncWatch watch;
        // Other files may be synced as well, so only a sync of the new calibration takes the
        // snapshot. A further sync of the same file would replace it, and the checks below apply
        // to the last one.
        watch.onSync = [&](const QString &p_synced) {
            if (p_synced == canonical(path)) {
                atSync = readFile(path);
                olderAtSync = QFile::exists(older);
            }
        };
        if (syncFails)
            watch.failing = canonical(path);
        module.validateConsoleCalibration();
        QVERIFY(watch.synced.contains(canonical(path)));
    }
    // Synced with its whole results block, while the older calibration was still there.
    QVERIFY(atSync.startsWith(beforeResults + "CALIBRATION RESULTS\r\n"));
    // Ten lines: the heading, six lines of levels and three of corrections.
    QCOMPARE(atSync.mid(beforeResults.size()).count("\r\n"), 10);
    QVERIFY(atSync.endsWith("\r\n"));
    QVERIFY(olderAtSync);

    if (syncFails) {
        QCOMPARE(rec.take(), QStringList{"error:calibration process failed"});
        QCOMPARE(module.state(), State::ConsoleCalibrationDone);
        // After the failed sync the file must be back to its content before the results, although
        // the block had already been written. Otherwise a later start could load results that were
        // reported as failed.
        QCOMPARE(readFile(path), beforeResults);
        QVERIFY(QFile::exists(older));
        // The watch is gone by now, so this sync reaches the real function and the same state can
        // be validated again.
        module.validateConsoleCalibration(); // the disk works again
    }
    QCOMPARE(module.state(), State::ReadyForMeasurement);
    QCOMPARE(rec.corrections.last().calibrationName, QFileInfo(path).baseName());
    QVERIFY(!QFile::exists(older));
}

// An older calibration of the room dated ahead of the clock (the clock was set back since): the
// calibration just validated is kept and loaded, now and at the next start.
void TestMusicLevelProcessingModule::validatedCalibrationWinsOverFutureDatedOne()
{
    const QDateTime ahead = QDateTime::currentDateTime().addSecs(7200);
    const QString older = "musiccalibration_" + ahead.toString("yyyy_MM_dd_hh_mm_ss") + ".txt";
    // Both the name and the modification time lie two hours ahead, so the fixture is newer than
    // the fresh calibration by either measure.
    writeCalibrationFixture(older, "7,7,7,7,7,7,7,7,7,7", -7200);
    MusicLevelProcessingModule module;
    Recorder rec(module);
    // Loading it first shows that the fixture is valid and would be chosen if it were alone. It
    // also leaves the module ready for measurement, a state from which driveTo() can start a new
    // calibration.
    QVERIFY(module.loadLastCalibrationFile("R"));
    QCOMPARE(rec.corrections.last().correctionA, QVector<double>(10, 7.0));

    driveTo(module, State::ConsoleCalibrationDone);
    const MusicCorrectionResults computed = rec.corrections.last();
    QStringList files = calibrationFiles();
    files.removeAll(older);
    QCOMPARE(files.size(), 1);
    const QString fresh = m_dir.absoluteFilePath(files.first());

    module.validateConsoleCalibration();
    QCOMPARE(module.state(), State::ReadyForMeasurement);
    const MusicCorrectionResults loaded = rec.corrections.last();
    QCOMPARE(loaded.calibrationName, QFileInfo(fresh).baseName());
    for (int j = 0; j < 10; ++j)
        QCOMPARE(loaded.correctionA[j], sixDigits(computed.correctionA[j]));
    QVERIFY(QFile::exists(fresh));
    QVERIFY(!QFile::exists(m_dir.absoluteFilePath(older)));

    // A new module knows nothing of the first one and has only the folder to go by, as after a
    // restart of the program.
    MusicLevelProcessingModule restarted;
    Recorder afterRestart(restarted);
    QVERIFY(restarted.loadLastCalibrationFile("R"));
    QCOMPARE(afterRestart.corrections.last().calibrationName, QFileInfo(fresh).baseName());
}

void TestMusicLevelProcessingModule::damagedResultsNeverLoad_data()
{
    QTest::addColumn<QByteArray>("corrections");
    QTest::newRow("nan") << QByteArray("1,1,nan,1,1,1,1,1,1,1");
    QTest::newRow("inf") << QByteArray("1,1,1,1,1,1,1,1,1,inf");
    // Written as a number, but beyond the range of a double, so it cannot be read as a finite
    // value.
    QTest::newRow("1e999") << QByteArray("1e999,1,1,1,1,1,1,1,1,1");
    QTest::newRow("three bands") << QByteArray("1,1,1");
    QTest::newRow("nine bands") << QByteArray("1.5,-2,0.25,3,-1.125,0,2.5,-0.5,1");
}

// A newer calibration file whose results are not ten finite numbers per line is no calibration:
// the room keeps its good one, and without one nothing is loaded.
void TestMusicLevelProcessingModule::damagedResultsNeverLoad()
{
    QFETCH(QByteArray, corrections);
    const QString good = "musiccalibration_2020_01_01_00_00_00.txt";
    const QString damaged = "musiccalibration_2024_01_01_00_00_00.txt";
    writeCalibrationFixture(good, "7,7,7,7,7,7,7,7,7,7", 3600);
    // The damaged file is the newer one both by name and by time, so choosing the latest file
    // without looking at its content would pick it.
    writeCalibrationFixture(damaged, corrections);

    MusicLevelProcessingModule module;
    Recorder rec(module);
    QVERIFY(module.loadLastCalibrationFile("R"));
    QCOMPARE(rec.corrections.last().calibrationName, QFileInfo(good).baseName());
    QCOMPARE(rec.corrections.last().correctionA, QVector<double>(10, 7.0));
    module.startMeasurement("E", "R");
    const ProcessingResults r = flatSecond(0, 80);
    module.onProcessingResultsReady(r);
    // The A bands are 75, corrected by 7 to 82, and ten of them sum to 92. This shows that the
    // measurement really uses the older, good calibration.
    QCOMPARE(rec.levels.last().laeqFast, sumLog(plus(r.bandLa, QVector<double>(10, 7.0))));
    module.stop();

    // Now only the damaged file is left. Loading must fail and also drop the calibration loaded
    // before, so the module goes to Idle before it reports the error.
    QVERIFY(QFile::remove(m_dir.absoluteFilePath(good)));
    rec.take();
    QVERIFY(!module.loadLastCalibrationFile("R"));
    QCOMPARE(rec.take(), (QStringList{"state:Idle", "error:fail to load calibration file"}));
    QCOMPARE(module.state(), State::Idle);
}

// Each measurement starts afresh: nothing of the one before reaches its averages.
void TestMusicLevelProcessingModule::measurementStartsWithEmptyHistories()
{
    // With corrections of zero the corrected totals equal the measured ones, and the expected
    // values can be taken straight from the second itself.
    writeCalibrationFixture("musiccalibration_2024_04_03_05_06_07.txt", "0,0,0,0,0,0,0,0,0,0");
    MusicLevelProcessingModule module;
    Recorder rec(module);
    QVERIFY(module.loadLastCalibrationFile("R"));
    module.startMeasurement("E", "R");
    // These seconds have an A total of 115, far above the quiet second that follows. A single one
    // left in any of the windows would raise the average clearly.
    for (int k = 0; k < 5; ++k)
        module.onProcessingResultsReady(flatSecond(k, 110));
    module.stop();
    QCOMPARE(module.state(), State::ReadyForMeasurement);

    module.startMeasurement("E", "R");
    const ProcessingResults quiet = second(10, ramp(60, 1), ramp(50, 1), ramp(55, 1));
    module.onProcessingResultsReady(quiet);
    const MusicLevelResults m = rec.levels.last();
    QCOMPARE(m.laeqFast, quiet.laeq);
    QCOMPARE(m.laeqMedium, quiet.laeq);
    QCOMPARE(m.laeqSlow, quiet.laeq);
    QCOMPARE(m.lceqFast, quiet.lceq);
    QCOMPARE(m.lceqSlow, quiet.lceq);
    QCOMPARE(m.lzeqMedium, quiet.lzeq);
    QCOMPARE(m.bandLzMedium, quiet.bandLz);
}

// Loading again while a calibration is loaded passes through Idle first, so that no listener
// goes on measuring with the old correction while the new one loads.
void TestMusicLevelProcessingModule::reloadPassesThroughIdle()
{
    writeCalibrationFixture("musiccalibration_2024_04_03_05_06_07.txt", "0,0,0,0,0,0,0,0,0,0");
    MusicLevelProcessingModule module;
    Recorder rec(module);
    QVERIFY(module.loadLastCalibrationFile("R"));
    // The first load starts in Idle and so has no Idle signal to send. No measure appears either,
    // because the fixture has no room rows.
    QCOMPARE(rec.take(), (QStringList{"correction", "state:ReadyForMeasurement"}));

    QVERIFY(module.loadLastCalibrationFile("R"));
    QCOMPARE(rec.take(), (QStringList{"state:Idle", "correction", "state:ReadyForMeasurement"}));

    // The calibration loaded before is given up even when the new load fails, so the module cannot
    // go on measuring for the wrong room.
    QVERIFY(!module.loadLastCalibrationFile("Another room"));
    QCOMPARE(rec.take(), (QStringList{"state:Idle", "error:fail to load calibration file"}));
    QCOMPARE(module.state(), State::Idle);
}

void TestMusicLevelProcessingModule::locationMismatch()
{
    MusicLevelProcessingModule module;
    Recorder rec(module);
    driveTo(module, State::ReadyForMeasurement);
    rec.take();
    // Establishment and room must both match the calibration; each call gets one of them wrong and
    // is refused with the same message.
    module.startMeasurement("E", "Another room");
    module.startMeasurement("Another venue", "R");
    const QString message = "error:calibration location is not corresponding to measurement "
                            "location";
    QCOMPARE(rec.take(), (QStringList{message, message}));
    QCOMPARE(module.state(), State::ReadyForMeasurement);
    // In the ready state a second may arrive but must not produce a level, which confirms that
    // neither call started a measurement.
    module.onProcessingResultsReady(flatSecond(0, 80));
    QVERIFY(rec.levels.isEmpty());
}

void TestMusicLevelProcessingModule::attachesToFilterBank()
{
    MusicLevelProcessingModule module;
    QVERIFY(module.octaveFreqBands().isEmpty());
    FilterBankProcessingModule filterBank;
    filterBank.setIntegrationTime(0.5);
    module.setProcessingModule(&filterBank);
    // Attaching sets the filter bank to results of one second, whatever was set before. The
    // averaging windows count results as seconds, so any other integration time would change their
    // length.
    QCOMPARE(filterBank.integrationTime(), 1.0);
    const QVector<SignalProcessingToolbox::frequencyBand> bands = module.octaveFreqBands();
    QCOMPARE(bands.size(), 10);
    QCOMPARE(bands.first().nominalFrequency, 31.5);
    QCOMPARE(bands.last().nominalFrequency, 16000.0);

    Recorder rec(module);
    module.startRoomCalibration("I", "E", "R");
    // The signal is sent by hand, without any audio. The recorded measure shows that attaching
    // also connected the results of the filter bank to the module.
    emit filterBank.processingResultsReady(flatSecond(0, 80));
    QCOMPARE(rec.take(), (QStringList{"state:RoomCalibration", "measure:1"}));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestMusicLevelProcessingModule)
#include "tst_musiclevelprocessingmodule.moc"
