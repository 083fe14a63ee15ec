// The audio interface over the real measurement chain: the virtual microphone plays a 1 kHz tone
// at 94 dB SPL into a calibrated profile, the settings live in a real INI file of the temporary
// home, the rooms' calibrations in real calibration files.
// Long because every recording mode and state the interface drives, with the failures of each
// start, needs that whole chain running.
#include "app/applicationsettings.h"
#include "app/qmlaudiointerface.h"
#include "app/qmldeviceinfointerface.h"
#include "engine/correctionresult.h"
#include "engine/datamusicrecordmgr.h"
#include "engine/musiccalibrationfile.h"
#include "engine/paths.h"
#include "fakerecorderclock.h"
#include "flatcalibration.h"
#include "testfiles.h"
#include "virtualmic.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QtTest>

#include <cmath>
#include <memory>

using State = MusicLevelProcessingModule::State;
using VirtualMic::Device;

namespace
{

const QString MicName = QStringLiteral("default:CARD=Shure road");
const QString Establishment = QStringLiteral("Le Club");
const QString CalibratedRoom = QStringLiteral("Main Hall");
const QString BareRoom = QStringLiteral("Cellar");
const QString WalkRoom = QStringLiteral("Studio");
// The saved room series of the calibration file written below.
const int SavedSeriesLength = 5;

// The test tone on the microphone of the tests.
Device tone(const QString &p_name = MicName)
{
    return VirtualMic::tone(p_name);
}

void selectRoom(const QString &p_room)
{
    ApplicationSettings *store = ApplicationSettings::instance();
    FilterProxyModel *rooms = store->roomsModel();
    for (int row = 0; row < rooms->rowCount(); ++row) {
        if (rooms->index(row, 0).data().toString() == p_room) {
            store->setRoomIndex(row);
            return;
        }
    }
    QFAIL("room not found");
}

void removeRoomNamed(const QString &p_room)
{
    ApplicationSettings *store = ApplicationSettings::instance();
    FilterProxyModel *rooms = store->roomsModel();
    for (int row = 0; row < rooms->rowCount(); ++row) {
        if (rooms->index(row, 0).data().toString() == p_room) {
            store->removeRoom(row);
            return;
        }
    }
    QFAIL("room not found");
}

// A complete calibration of a room with no correction, written through the calibration file.
void writeCalibration(const QString &p_establishment, const QString &p_room)
{
    FlatCalibration::write(MicName, p_establishment, p_room, SavedSeriesLength);
}

QStringList calibrationFiles()
{
    return MusicCalibrationFile::calibrationDir().entryList({"musiccalibration_*.txt"}, QDir::Files,
                                                            QDir::Name);
}

QString appFolder()
{
    return dataDir().absolutePath() + QStringLiteral("/KESTRALUM");
}

// Every measurement file below the application folder.
QStringList measurementFiles()
{
    QStringList files;
    for (const QString &tree : {QStringLiteral("/events"), QStringLiteral("/continuous")}) {
        QDirIterator it(appFolder() + tree, {"*.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    return files;
}

// The shared fake clock, starting at p_start with its monotonic clock at 0.
std::shared_ptr<FakeRecorderClock> testClock(const QDateTime &p_start = QDateTime(QDate(2026, 3, 7),
                                                                                  QTime(12, 0)))
{
    auto clock = std::make_shared<FakeRecorderClock>();
    clock->now = p_start;
    clock->mono = 0;
    return clock;
}

// Moves both clocks to p_ms after the start.
void setClockMs(FakeRecorderClock &p_clock, qint64 p_ms)
{
    p_clock.advance(p_ms - p_clock.mono);
}

MusicLevelResults levels(double p_laeqFast, const QDateTime &p_dateTime = QDateTime())
{
    MusicLevelResults r;
    r.dateTime = p_dateTime.isValid() ? p_dateTime : QDateTime::currentDateTime();
    r.laeq1s = r.lceq1s = p_laeqFast;
    r.laeqFast = r.laeqSlow = r.lceqFast = r.lceqSlow = p_laeqFast;
    r.laeqMedium = r.lceqMedium = p_laeqFast;
    return r;
}

} // namespace

class TstQmlAudioInterface : public QObject
{
    Q_OBJECT

    VirtualMic::Rig m_mic;

    // The 94 dB tone on the calibrated microphone, and the settings every test starts from.
    void restoreDefaults()
    {
        m_mic.setDevices({tone()});
        QMLDeviceInfoInterface::instance()->refreshDeviceList();
        QCOMPARE(QMLDeviceInfoInterface::instance()->currentDevice()->deviceName(), MicName);
        ApplicationSettings *store = ApplicationSettings::instance();
        store->setEstablishment(Establishment);
        store->setRecordTimerEnabled(false);
        store->setContinuousModeTriggerValue(75);
        store->setContinuousModeTriggerTime(5);
        store->setAdultModeEnabled(true);
        store->setAdultMaxdBA(102.0);
        store->setAdultMaxdBC(118.0);
        store->setSlowIntegrationTime(900);
        DataMusicRecordMgr::instance()->setLineInterval(60000);
        selectRoom(CalibratedRoom);
    }

    // The calibrated microphone plays a steady tone in every octave band: one second of ten
    // whole-hertz sines, looped.
    void playAllBands()
    {
        QVector<double> samples(48000);
        for (int i = 0; i < samples.size(); ++i)
            for (double f : {32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000})
                samples[i] += 0.09 * std::sin(2.0 * M_PI * f * i / 48000.0);
        const QString wav = QDir::home().absoluteFilePath("bands.wav");
        QVERIFY(VirtualMic::Rig::writeWav(wav, samples, 48000));
        Device bands = tone();
        bands.signal = Device::Wav;
        bands.wavFile = wav;
        m_mic.setDevices({bands});
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));
        QVERIFY(!QDir(QStringLiteral("/home/customer")).exists());
        // Calibrations and measurements are written below the temporary home only.
        QVERIFY(insideTemporaryHome(MusicCalibrationFile::calibrationDir()));
        QVERIFY(insideTemporaryHome(QDir(appFolder())));
        m_mic.setDevices({tone()});
        ApplicationSettings *store = ApplicationSettings::instance();
        store->addRoom(CalibratedRoom);
        store->addRoom(BareRoom);
        store->addRoom(WalkRoom);
        QMLDeviceInfoInterface::instance()->currentDevice()->setSensitivity(
            FlatCalibration::sensitivityFor94dB(VirtualMic::ToneAmplitude), false);
        writeCalibration(Establishment, CalibratedRoom);
    }

    void init() { restoreDefaults(); }
    void cleanup() { m_mic.clearEvents(); }

    // Concert: measuring and recording from the selection; the levels of the tone; a minute line;
    // Undefined ends it with the measurement file complete.
    void concertRecordsTheEvent()
    {
        QMLAudioInterface audio;
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ReadyForMeasurement);
        QSignalSpy errors(&audio, &QMLAudioInterface::error);
        QSignalSpy modes(&audio, &QMLAudioInterface::recordModeChanged);

        audio.setEventName(QStringLiteral("Fête d'été"));
        QCOMPARE(audio.eventName(), QStringLiteral("Fete d'ete"));
        audio.setRecordMode(QMLAudioInterface::Concert);
        QCOMPARE(modes.count(), 1);
        QVERIFY(audio.audioMeasuring());
        QVERIFY(audio.audioRecording());
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::Measurement);
        QCOMPARE(audio.deviceId(), MicName);
        QCOMPARE(m_mic.count("start", MicName), 1);

        QTRY_VERIFY_WITH_TIMEOUT(std::abs(audio.fastLAeq() - 94.0) < 0.2, 15000);
        QVERIFY(std::abs(audio.fastLCeq() - 94.0) < 0.2);
        QVERIFY(std::abs(audio.origLAeq() - 94.0) < 0.2);
        QCOMPARE(audio.fastLAeqThemeIndex(), 1); // below 102 - 3
        QCOMPARE(audio.fastLCeqThemeIndex(), 1); // below 118 - 3
        QVERIFY(audio.elapsedTime() > 0);

        DataMusicRecordMgr *recorder = DataMusicRecordMgr::instance();
        recorder->onRecordTimerTimeout();
        // Screenshots of a recording go beside its measurement file.
        QCOMPARE(audio.screenshotDir(), recorder->m_recordDir.path());

        audio.setRecordMode(QMLAudioInterface::Undefined);
        QVERIFY(!audio.audioMeasuring());
        QVERIFY(!audio.audioRecording());
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ReadyForMeasurement);
        QCOMPARE(m_mic.count("stop", MicName), 1);
        QCOMPARE(audio.realTimeModel()->rowCount(), 0);
        QCOMPARE(errors.count(), 0);

        const QDate today = QDate::currentDate();
        const QString folder = appFolder() + QStringLiteral("/events/%1/%2/%3/Fete d'ete")
                                                 .arg(today.year())
                                                 .arg(today.month())
                                                 .arg(today.day());
        const QByteArray file =
            readFile(folder + "/Measurements_" + today.toString("yyyyMMdd") + "_Fete d'ete.txt");
        QVERIFY2(file.startsWith("Reglages\n"), file.constData());
        QVERIFY(file.contains("Concert,Fete d'ete\n"));
        QVERIFY(file.contains("\nDebut,"));
        QVERIFY(file.contains("NbLignes,1\n"));
        // The minute line: the time of day first, then the overrun flag and the levels.
        QVERIFY(QRegularExpression("\n\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d,0,")
                    .match(QString::fromLatin1(file))
                    .hasMatch());
    }

    // The recorder given takes the single instance's place: the room's calibration reaches it, a
    // concert records through it, and the single instance records nothing.
    void collaboratorsPassedIn()
    {
        DataMusicRecordMgr recorder;
        QMLAudioInterface audio(std::make_shared<RecorderClock>(), ApplicationSettings::instance(),
                                &recorder, QMLDeviceInfoInterface::instance());
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ReadyForMeasurement);
        QVERIFY(recorder.m_correctionDateTime.isValid());
        audio.setRecordMode(QMLAudioInterface::Concert);
        QVERIFY(audio.audioRecording());
        QVERIFY(recorder.isWriting());
        QVERIFY(!DataMusicRecordMgr::instance()->isWriting());
        QCOMPARE(audio.screenshotDir(), recorder.m_recordDir.path());
        audio.setRecordMode(QMLAudioInterface::Undefined);
        QVERIFY(!recorder.isWriting());
        QVERIFY(!audio.audioRecording());
    }

    // Rehearsals: measuring and publishing without recording.
    void rehearsalsMeasureWithoutRecording()
    {
        const QStringList filesBefore = measurementFiles();
        QMLAudioInterface audio;
        audio.setRecordMode(QMLAudioInterface::Rehearsals);
        QVERIFY(audio.audioMeasuring());
        QVERIFY(!audio.audioRecording());
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(audio.fastLAeq() - 94.0) < 0.2, 15000);
        QVERIFY(std::abs(audio.slowLAeq() - 94.0) < 0.2);
        audio.setRecordMode(QMLAudioInterface::Undefined);
        QVERIFY(!audio.audioMeasuring());
        QVERIFY(!audio.audioRecording());
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ReadyForMeasurement);
        QCOMPARE(measurementFiles(), filesBefore);
    }

    // A mode that starts during a sensitivity calibration ends the calibration first: only the
    // measurement's input captures the microphone afterwards.
    void modeStartEndsASensitivityCalibration_data()
    {
        QTest::addColumn<QMLAudioInterface::RecordMode>("mode");
        QTest::newRow("rehearsals") << QMLAudioInterface::Rehearsals;
        QTest::newRow("automatic") << QMLAudioInterface::Automatic;
        QTest::newRow("concert") << QMLAudioInterface::Concert;
    }

    void modeStartEndsASensitivityCalibration()
    {
        QFETCH(QMLAudioInterface::RecordMode, mode);
        QMLDeviceInfoInterface *devices = QMLDeviceInfoInterface::instance();
        QMLAudioInterface audio;
        QVERIFY(devices->startCalibration());
        QCOMPARE(m_mic.count("start", MicName), 1);
        QSignalSpy calibration(devices, &QMLDeviceInfoInterface::calibrationStartedChanged);

        audio.setRecordMode(mode);

        QVERIFY(!devices->calibrationStarted());
        QCOMPARE(calibration.count(), 1);
        QCOMPARE(m_mic.events(),
                 (QStringList{"start " + MicName, "stop " + MicName, "start " + MicName}));
        QVERIFY(audio.audioMeasuring());
        audio.setRecordMode(QMLAudioInterface::Undefined);
        // Going back to no mode starts nothing.
        QVERIFY(!devices->calibrationStarted());
    }

    // Automatic: the recorder starts after the hold above the trigger and stops after the hold
    // at or below it; the levels read 0 until it records.
    void automaticFollowsTheTrigger()
    {
        ApplicationSettings::instance()->setContinuousModeTriggerValue(80);
        ApplicationSettings::instance()->setContinuousModeTriggerTime(1);
        QMLAudioInterface audio;
        audio.setEventName(QStringLiteral("ignored"));
        audio.setRecordMode(QMLAudioInterface::Automatic);
        QCOMPARE(audio.eventName(), QString());
        QVERIFY(audio.audioMeasuring());
        QVERIFY(!audio.audioRecording());
        QVERIFY(audio.elapsedTime() <= 0);

        // What each result published: the hold spans at least one result before the recorder
        // starts, whose four levels read 0 while the tone's own level is measured.
        struct Published {
            bool recording;
            double orig;
            double fast;
            int index;
        };
        QVector<Published> published;
        connect(&audio, &QMLAudioInterface::fastLAeqChanged, &audio, [&] {
            published.append({audio.audioRecording(), audio.origLAeq(), audio.fastLAeq(),
                              audio.fastLAeqThemeIndex()});
        });
        QTRY_VERIFY_WITH_TIMEOUT(audio.audioRecording(), 15000);
        int beforeTrigger = 0;
        while (beforeTrigger < published.size() && !published.at(beforeTrigger).recording) {
            const Published &p = published.at(beforeTrigger++);
            QVERIFY2(std::abs(p.orig - 94.0) < 0.5, qPrintable(QString::number(p.orig)));
            QCOMPARE(p.fast, 0.0);
            QCOMPARE(p.index, 0);
        }
        QVERIFY(beforeTrigger >= 1);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(audio.fastLAeq() - 94.0) < 0.2, 5000);
        const QDate today = QDate::currentDate();
        const QString file = appFolder() + QStringLiteral("/continuous/%1/%2/%3/%4.txt")
                                               .arg(today.year())
                                               .arg(today.month())
                                               .arg(today.day())
                                               .arg(today.toString("yyyyMMdd"));
        QVERIFY(QFile::exists(file));

        ApplicationSettings::instance()->setContinuousModeTriggerValue(100);
        QTRY_VERIFY_WITH_TIMEOUT(!audio.audioRecording(), 15000);
        QVERIFY(audio.audioMeasuring());
        QCOMPARE(audio.recordMode(), QMLAudioInterface::Automatic);
        QVERIFY(readFile(file).contains("NbLignes,"));
        audio.setRecordMode(QMLAudioInterface::Undefined);
        QVERIFY(!audio.audioMeasuring());
    }

    // Room step, pause, resume, stop, apply, console step, stop, apply: each state read back,
    // the capture on only while sound is measured, a complete calibration at the end.
    void calibrationWalk()
    {
        playAllBands();
        selectRoom(WalkRoom);
        QMLAudioInterface audio;
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::Idle);
        const QStringList filesBefore = calibrationFiles();
        QAbstractItemModel *chart = audio.correctionModel();

        audio.setRecordState(MusicLevelProcessingModule::RoomCalibration);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::RoomCalibration);
        QVERIFY(audio.audioMeasuring());
        QTRY_VERIFY_WITH_TIMEOUT(chart->rowCount() >= 4, 15000);

        audio.setRecordState(MusicLevelProcessingModule::RoomCalibrationPaused);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::RoomCalibrationPaused);
        QVERIFY(!audio.audioMeasuring());
        const qlonglong paused = audio.elapsedTime();
        QVERIFY(paused > 0);
        QTest::qWait(300);
        QCOMPARE(audio.elapsedTime(), paused);

        audio.setRecordState(MusicLevelProcessingModule::RoomCalibration);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::RoomCalibration);
        QVERIFY(audio.audioMeasuring());
        QVERIFY(audio.elapsedTime() >= paused);
        const int rows = chart->rowCount();
        QTRY_VERIFY_WITH_TIMEOUT(chart->rowCount() >= rows + 4, 15000);
        QVERIFY(audio.elapsedTime() > paused);

        audio.setRecordState(MusicLevelProcessingModule::RoomCalibrationDone);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::RoomCalibrationDone);
        QVERIFY(!audio.audioMeasuring());

        audio.setRecordState(MusicLevelProcessingModule::RoomCalibrationValidated);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::RoomCalibrationValidated);
        QVERIFY(!audio.audioMeasuring());

        QSignalSpy blocks(&audio, &QMLAudioInterface::origLAeqChanged);
        audio.setRecordState(MusicLevelProcessingModule::ConsoleCalibration);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ConsoleCalibration);
        QVERIFY(audio.audioMeasuring());
        // Thirty blocks, as the page lets it run: the first block's filter settling weighs little.
        QTRY_VERIFY_WITH_TIMEOUT(blocks.count() > 30, 15000);

        audio.setRecordState(MusicLevelProcessingModule::ConsoleCalibrationDone);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ConsoleCalibrationDone);
        QVERIFY(!audio.audioMeasuring());

        audio.setRecordState(MusicLevelProcessingModule::ReadyForMeasurement);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ReadyForMeasurement);
        QVERIFY(!audio.audioMeasuring());

        QStringList added;
        for (const QString &name : calibrationFiles())
            if (!filesBefore.contains(name))
                added << name;
        QCOMPARE(added.size(), 1);
        const QByteArray file =
            readFile(MusicCalibrationFile::calibrationDir().absoluteFilePath(added.first()));
        QVERIFY(file.contains("Loc:" + WalkRoom.toUtf8()));
        for (const char *section : {"CALIBRATION FILE INFORMATIONS", "ROOM CALIBRATION DATA",
                                    "CONSOLE CALIBRATION DATA", "CALIBRATION RESULTS"})
            QVERIFY2(file.contains(section), section);

        DataMusicRecordMgr *recorder = DataMusicRecordMgr::instance();
        QVERIFY(recorder->m_correctionDateTime.isValid());
        for (int key : {3, 6}) {
            const QVariantList values = recorder->m_corrections.value(key)->measureList();
            QCOMPARE(values.size(), 12);
            for (int band = 0; band < 10; ++band)
                // A block's filter settling after a start or a resume moves the lowest bands a
                // little; the 1 kHz band stays exact.
                QVERIFY2(std::abs(values[band].toDouble()) < (band == 5 ? 0.2 : 1.0),
                         qPrintable(QStringLiteral("row %1 band %2: %3")
                                        .arg(key)
                                        .arg(band)
                                        .arg(values[band].toString())));
        }

        // The new calibration measures.
        audio.setRecordMode(QMLAudioInterface::Rehearsals);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::Measurement);
        QTRY_VERIFY_WITH_TIMEOUT(audio.fastLAeq() > 0, 15000);
        audio.setRecordMode(QMLAudioInterface::Undefined);
    }

    void failedStarts_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("captureStarted");
        QTest::newRow("no device")
            << "no device"
            << "Device not calibrated : Ensure that the device is calibrated." << false;
        QTest::newRow("uncalibrated")
            << "uncalibrated"
            << "Device not calibrated : Ensure that the device is calibrated." << false;
        QTest::newRow("bad sample rate")
            << "bad rate"
            << "Couldn't start measurement : Check if input audio settings are correct." << false;
        QTest::newRow("device that does not capture")
            << "no capture"
            << "Couldn't start measurement : Check if input audio settings are correct." << true;
        QTest::newRow("room without calibration")
            << "bare room"
            << "Wrong device : Ensure that the calibrated device is the same as the current one."
            << true;
        QTest::newRow("calibration of another establishment")
            << "other establishment"
            << "calibration location is not corresponding to measurement location" << true;
    }

    // A start that fails leaves nothing running and the mode Undefined, so that the same button
    // can try again; the recorder never starts.
    void failedStarts()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(bool, captureStarted);

        QMLDeviceInfoInterface *devices = QMLDeviceInfoInterface::instance();
        if (setup == "no device") {
            m_mic.setDevices({});
            devices->refreshDeviceList();
        } else if (setup == "uncalibrated") {
            m_mic.setDevices({tone(QStringLiteral("default:CARD=Shure spare"))});
            devices->refreshDeviceList();
        } else if (setup == "bad rate") {
            ApplicationSettings::instance()->setInputDeviceSampleRate(12345);
        } else if (setup == "no capture") {
            Device d = tone();
            d.failFromStart = 1;
            m_mic.setDevices({d});
        } else if (setup == "bare room") {
            selectRoom(BareRoom);
        } else if (setup == "other establishment") {
            ApplicationSettings::instance()->setEstablishment(QStringLiteral("Other club"));
        }

        for (QMLAudioInterface::RecordMode mode :
             {QMLAudioInterface::Concert, QMLAudioInterface::Rehearsals,
              QMLAudioInterface::Automatic}) {
            QMLAudioInterface audio;
            const State before = audio.recordState();
            const QStringList filesBefore = measurementFiles();
            QSignalSpy errors(&audio, &QMLAudioInterface::error);
            m_mic.clearEvents();
            audio.setRecordMode(mode);
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.first().first().toString(), message);
            QVERIFY(!audio.audioMeasuring());
            QVERIFY(!audio.audioRecording());
            QCOMPARE(audio.recordMode(), QMLAudioInterface::Undefined);
            QCOMPARE(audio.recordState(), before);
            QCOMPARE(measurementFiles(), filesBefore);
            // What was started is stopped again.
            const QString name = devices->currentDevice()->deviceName();
            QCOMPARE(m_mic.count("start", name), m_mic.count("stop", name));
            QCOMPARE(m_mic.count("start", name) > 0, captureStarted && setup != "no capture");
        }
        ApplicationSettings::instance()->setInputDeviceSampleRate(48000);
    }

    void captureEnd_data()
    {
        QTest::addColumn<bool>("restarts");
        QTest::newRow("device back after a restart") << true;
        QTest::newRow("device lost for good") << false;
    }

    // The microphone stops delivering during a concert. When the capture input gets it back the
    // concert goes on; when it cannot, the concert ends as a stop would: a message, the mode
    // Undefined, the measurement file completed. Either way the minutes without sound write no
    // line, and an overrun ends with the last sound received.
    void captureEnd()
    {
        QFETCH(bool, restarts);
        Device d = tone();
        d.stallAfter = 40.0; // two seconds of capture, then nothing
        d.stallStarts = 1;
        d.failFromStart = restarts ? 0 : 2;
        m_mic.setDevices({d});
        ApplicationSettings *store = ApplicationSettings::instance();
        // The tone is an overrun from the first result on: no warm-up.
        store->setAdultMaxdBA(80.0);
        store->setAdultMaxdBC(80.0);
        store->setSlowIntegrationTime(-61);
        DataMusicRecordMgr *recorder = DataMusicRecordMgr::instance();
        recorder->setLineInterval(200);

        QMLAudioInterface audio;
        QSignalSpy errors(&audio, &QMLAudioInterface::error);
        QSignalSpy results(recorder, &DataMusicRecordMgr::recordTimeChanged);
        audio.setEventName(restarts ? QStringLiteral("Mic back") : QStringLiteral("Mic lost"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No audio captured from"));
        if (!restarts) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Audio capture could not start"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("capture device stopped"));
        }
        audio.setRecordMode(QMLAudioInterface::Concert);
        QVERIFY(audio.audioRecording());
        const QString folder = recorder->m_recordDir.path();

        if (restarts) {
            QTRY_COMPARE_WITH_TIMEOUT(m_mic.count("start", MicName), 2, 15000);
            const int before = results.count();
            QTRY_VERIFY_WITH_TIMEOUT(results.count() > before + 5, 15000);
            QCOMPARE(audio.recordMode(), QMLAudioInterface::Concert);
            QVERIFY(audio.audioMeasuring());
            QVERIFY(audio.audioRecording());
            QCOMPARE(errors.count(), 0);
            audio.setRecordMode(QMLAudioInterface::Undefined);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(audio.recordMode(), QMLAudioInterface::Undefined, 20000);
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.first().first().toString(),
                     QStringLiteral("Device not valid : Ensure that the device is properly "
                                    "connected."));
            QVERIFY(!audio.audioMeasuring());
            QVERIFY(!audio.audioRecording());
            QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ReadyForMeasurement);
            QCOMPARE(audio.fastLAeq(), 0.0);
            QCOMPARE(audio.slowLAeqThemeIndex(), 0);
        }
        recorder->setLineInterval(60000);

        const QStringList files = QDir(folder).entryList({"*.txt"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QByteArray file = readFile(folder + "/" + files.first());
        const QRegularExpression block(
            "\nResultats\nDate,[0-9/]+\n\nDebut,([0-9:]+)\nFin,([0-9:]+)\nLAeq,\n,Seuil,80\n"
            "Depassement,Nombre,1\n,Duree,([0-9:]+)\n(?:.*\n){4}NbLignes,([0-9]+)\n");
        const QRegularExpressionMatch match = block.match(QString::fromLatin1(file));
        QVERIFY2(match.hasMatch(), file.constData());

        // Each minute line comes from a result of its own.
        const QByteArray columns = "Leq1min(16kHz)\n";
        QList<QByteArray> lines = file.mid(file.indexOf(columns) + columns.size()).split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        QSet<QByteArray> times;
        for (const QByteArray &line : lines)
            times.insert(line.left(line.indexOf(',')));
        QVERIFY(lines.size() >= 2);
#ifndef __SANITIZE_THREAD__
        // Results are dated when processed: under ThreadSanitizer processing falls behind the
        // capture and catches up in bursts, several results in one second of the clock.
        QCOMPARE(times.size(), lines.size());
#endif
        QCOMPARE(match.captured(4).toInt(), lines.size());

        if (!restarts) {
            // The overrun lasted while sound came: from the start to the last line, not on to the
            // stop some seconds later.
            const QTime start = QTime::fromString(match.captured(1), "hh:mm:ss");
            const QTime end = QTime::fromString(match.captured(2), "hh:mm:ss");
            const QTime overrun = QTime::fromString(match.captured(3), "hh:mm:ss");
            QVERIFY2(QTime(0, 0).secsTo(overrun) <= start.secsTo(end) + 1,
                     qPrintable(match.captured(0)));
        }
    }

    // A microphone lost during a room measurement pauses it; it resumes once the device is back.
    void captureEndPausesRoomCalibration()
    {
        Device d = tone();
        d.stallAfter = 40.0;
        d.failFromStart = 2;
        m_mic.setDevices({d});
        selectRoom(BareRoom);
        QMLAudioInterface audio;
        QSignalSpy errors(&audio, &QMLAudioInterface::error);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No audio captured from"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Audio capture could not start"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("capture device stopped"));
        audio.setRecordState(MusicLevelProcessingModule::RoomCalibration);
        QVERIFY(audio.audioMeasuring());
        QTRY_COMPARE_WITH_TIMEOUT(audio.recordState(),
                                  MusicLevelProcessingModule::RoomCalibrationPaused, 20000);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(
            errors.first().first().toString(),
            QStringLiteral("Device not valid : Ensure that the device is properly connected."));
        QVERIFY(!audio.audioMeasuring());
        const int rows = audio.correctionModel()->rowCount();
        QVERIFY(rows > 0);

        m_mic.setDevices({tone()});
        audio.setRecordState(MusicLevelProcessingModule::RoomCalibration);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::RoomCalibration);
        QVERIFY(audio.audioMeasuring());
        QTRY_VERIFY_WITH_TIMEOUT(audio.correctionModel()->rowCount() > rows, 15000);
        QCOMPARE(errors.count(), 1);
        audio.setRecordState(MusicLevelProcessingModule::RoomCalibrationDone);
        audio.setRecordState(MusicLevelProcessingModule::Undefined); // Cancel
    }

    // A measurement file that cannot be made reaches the user through the audio interface, and
    // nothing counts as recording meanwhile.
    void recorderFailureReachesTheUser()
    {
        const QDate today = QDate::currentDate();
        const QString day =
            QStringLiteral("/%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day());
        // A regular file stands where the concert's folder goes.
        const QString blocked = appFolder() + "/events" + day + "/Blocked";
        QVERIFY(writeFileMakingFolders(blocked, "not a folder"));
        QMLAudioInterface audio;
        QSignalSpy errors(&audio, &QMLAudioInterface::error);
        QSignalSpy recording(&audio, &QMLAudioInterface::audioRecordingChanged);
        audio.setEventName(QStringLiteral("Blocked"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Blocked/ cannot be created"));
        audio.setRecordMode(QMLAudioInterface::Concert);
        QCOMPARE(errors.count(), 1);
        QVERIFY2(errors.first().first().toString().contains(blocked + "/ cannot be created"),
                 qPrintable(errors.first().first().toString()));
        QVERIFY(!audio.audioRecording());
        QCOMPARE(recording.count(), 0);
        QVERIFY(audio.audioMeasuring());
        QCOMPARE(audio.recordMode(), QMLAudioInterface::Concert);
        audio.setRecordMode(QMLAudioInterface::Undefined);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(recording.count(), 0);
        QVERIFY(QFileInfo(blocked).isFile());
        QVERIFY(QFile::remove(blocked));

        // Automatic: one attempt, and one message, per run above the trigger (75 dB, 5 s).
        const QString continuous = appFolder() + "/continuous" + day;
        QVERIFY(QDir(continuous).removeRecursively());
        QVERIFY(writeFileMakingFolders(continuous, "not a folder"));
        auto clock = testClock();
        QMLAudioInterface automatic(clock);
        QSignalSpy automaticErrors(&automatic, &QMLAudioInterface::error);
        automatic.setRecordMode(QMLAudioInterface::Automatic);
        for (int i = 0; i < 2; ++i)
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("continuous.* cannot be created"));
        const struct {
            qint64 ms;
            double level;
            int errors;
        } steps[] = {{0, 80, 0},     {5001, 80, 1},  {6000, 80, 1},  {20000, 80, 1},
                     {21000, 70, 1}, {22000, 80, 1}, {27001, 80, 2}, {28000, 80, 2}};
        for (const auto &step : steps) {
            setClockMs(*clock, step.ms);
            automatic.onMusicLevelResultsReady(levels(step.level, clock->currentDateTime()));
            QCOMPARE(automaticErrors.count(), step.errors);
            QVERIFY(!automatic.audioRecording());
        }
        automatic.setRecordMode(QMLAudioInterface::Undefined);
        QVERIFY(QFile::remove(continuous));
    }

    void themeIndex_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("limit");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("index");
        QTest::newRow("98.9 of 102") << 98.9 << 102.0 << 0 << 1;
        QTest::newRow("99.0 of 102 keeps 0") << 99.0 << 102.0 << 0 << 0;
        QTest::newRow("99.0 of 102 keeps 1") << 99.0 << 102.0 << 1 << 1;
        QTest::newRow("99.1 of 102") << 99.1 << 102.0 << 1 << 2;
        QTest::newRow("101.9 of 102") << 101.9 << 102.0 << 3 << 2;
        QTest::newRow("102.0 of 102 keeps 2") << 102.0 << 102.0 << 2 << 2;
        QTest::newRow("102.1 of 102") << 102.1 << 102.0 << 2 << 3;
        QTest::newRow("101.5 of 101.7 (acts as 101)") << 101.5 << 101.7 << 2 << 3;
        QTest::newRow("101.0 of 101.7 keeps") << 101.0 << 101.7 << 1 << 1;
        QTest::newRow("98.5 of 101.7") << 98.5 << 101.7 << 0 << 2;
    }

    void themeIndex()
    {
        QFETCH(double, value);
        QFETCH(double, limit);
        QFETCH(int, previous);
        QFETCH(int, index);
        QCOMPARE(QMLAudioInterface::themeIndex(value, limit, previous), index);
    }

    // The published level of a recording takes its class against the active limit.
    void publishedLevelClasses()
    {
        QMLAudioInterface audio;
        audio.setRecordMode(QMLAudioInterface::Rehearsals);
        QSignalSpy index(&audio, &QMLAudioInterface::fastLAeqThemeIndexChanged);
        QSignalSpy value(&audio, &QMLAudioInterface::fastLAeqChanged);
        audio.onMusicLevelResultsReady(levels(98.9));
        QCOMPARE(audio.fastLAeqThemeIndex(), 1);
        audio.onMusicLevelResultsReady(levels(102.1));
        QCOMPARE(audio.fastLAeqThemeIndex(), 3);
        audio.onMusicLevelResultsReady(levels(102.0));
        QCOMPARE(audio.fastLAeqThemeIndex(), 3);
        QCOMPARE(audio.fastLAeq(), 102.0);
        QCOMPARE(value.count(), 3);
        // The same levels again: no signal.
        audio.onMusicLevelResultsReady(levels(102.0));
        QCOMPARE(value.count(), 3);
        QCOMPARE(index.count(), 3);
        ApplicationSettings::instance()->setAdultModeEnabled(false); // child limits: 94 dBA
        audio.onMusicLevelResultsReady(levels(95.0));
        QCOMPARE(audio.fastLAeqThemeIndex(), 3);
        audio.setRecordMode(QMLAudioInterface::Undefined);
    }

    void trigger_data()
    {
        QTest::addColumn<QVector<qint64>>("times");
        QTest::addColumn<QVector<double>>("levels");
        QTest::addColumn<QString>("recording");

        QTest::newRow("starts after the hold") << QVector<qint64>{0, 3000, 5000, 5001, 6000}
                                               << QVector<double>{80, 80, 80, 80, 80} << "FFFTT";
        QTest::newRow("75 counts as below")
            << QVector<qint64>{0, 6000, 12000} << QVector<double>{75, 75, 75} << "FFF";
        QTest::newRow("stops after the hold below")
            << QVector<qint64>{0, 5001, 5002, 10002, 10003} << QVector<double>{80, 80, 75, 70, 60}
            << "FTTTF";
        QTest::newRow("one result below ends the run")
            << QVector<qint64>{0, 4000, 4500, 4600, 9000, 9601}
            << QVector<double>{80, 80, 70, 80, 80, 80} << "FFFFFT";
    }

    // Trigger 75 dB, hold 5 s, on a clock the test sets.
    void trigger()
    {
        QFETCH(QVector<qint64>, times);
        QFETCH(QVector<double>, levels);
        QFETCH(QString, recording);

        auto clock = testClock();
        QMLAudioInterface audio(clock);
        audio.setRecordMode(QMLAudioInterface::Automatic);
        QVERIFY(audio.audioMeasuring());
        QString seen;
        for (int i = 0; i < times.size(); ++i) {
            setClockMs(*clock, times[i]);
            audio.onMusicLevelResultsReady(::levels(levels[i], clock->currentDateTime()));
            seen += audio.audioRecording() ? 'T' : 'F';
        }
        QCOMPARE(seen, recording);
        audio.setRecordMode(QMLAudioInterface::Undefined);
    }

    // A hold that began before automatic mode was left does not count when it comes back.
    void enteringAutomaticRestartsTheHold()
    {
        auto clock = testClock();
        QMLAudioInterface audio(clock);
        audio.setRecordMode(QMLAudioInterface::Automatic);
        audio.onMusicLevelResultsReady(levels(80, clock->currentDateTime()));
        audio.setRecordMode(QMLAudioInterface::Undefined);
        setClockMs(*clock, 10000);
        audio.setRecordMode(QMLAudioInterface::Automatic);
        audio.onMusicLevelResultsReady(levels(80, clock->currentDateTime()));
        QVERIFY(!audio.audioRecording());
        setClockMs(*clock, 15001);
        audio.onMusicLevelResultsReady(levels(80, clock->currentDateTime()));
        QVERIFY(audio.audioRecording());
        audio.setRecordMode(QMLAudioInterface::Undefined);
    }

    // Before the trigger the four levels read 0 and are announced with every result, while the
    // uncorrected levels follow the sound.
    void automaticBeforeTheTrigger()
    {
        QMLAudioInterface audio;
        audio.setRecordMode(QMLAudioInterface::Automatic);
        QSignalSpy fast(&audio, &QMLAudioInterface::fastLAeqChanged);
        QSignalSpy slowIndex(&audio, &QMLAudioInterface::slowLCeqThemeIndexChanged);
        audio.onMusicLevelResultsReady(levels(70));
        audio.onMusicLevelResultsReady(levels(71));
        QCOMPARE(fast.count(), 2);
        QCOMPARE(slowIndex.count(), 2);
        QCOMPARE(audio.fastLAeq(), 0.0);
        QCOMPARE(audio.slowLCeqThemeIndex(), 0);
        QCOMPARE(audio.origLAeq(), 71.0);
        audio.setRecordMode(QMLAudioInterface::Undefined);
    }

    // One history point a minute; a clock set back starts the sampling afresh.
    void historySampling()
    {
        QMLAudioInterface audio;
        audio.setRecordMode(QMLAudioInterface::Rehearsals);
        QAbstractItemModel *history = audio.realTimeModel();
        QSignalSpy redraws(&audio, &QMLAudioInterface::realTimeModelChanged);
        const QDateTime t0(QDate(2026, 3, 7), QTime(20, 0));
        const struct {
            int seconds;
            int rows;
        } steps[] = {{0, 0},   {59, 0},    {60, 1},    {90, 1},
                     {120, 2}, {-3600, 2}, {-3541, 2}, {-3540, 3}};
        for (const auto &step : steps) {
            audio.onMusicLevelResultsReady(levels(90, t0.addSecs(step.seconds)));
            QCOMPARE(history->rowCount(), step.rows);
        }
        QCOMPARE(redraws.count(), 3);
        QCOMPARE(history->index(0, 0).data().toLongLong(), t0.addSecs(60).toMSecsSinceEpoch());
        audio.setRecordMode(QMLAudioInterface::Undefined);
        QCOMPARE(history->rowCount(), 0);
    }

    // Timed concert: a window already open starts at once, and its end returns the mode to
    // Undefined with the recording stopped.
    void timedConcert()
    {
        auto clock = testClock(QDateTime(QDate::currentDate(), QTime(21, 59, 59, 400)));
        ApplicationSettings *store = ApplicationSettings::instance();
        store->setRecordTimerEnabled(true);
        store->setRecordTimerStartTime(QStringLiteral("20:00"));
        store->setRecordTimerEndTime(QStringLiteral("22:00"));
        QMLAudioInterface audio(clock);
        audio.setEventName(QStringLiteral("Timed"));
        QSignalSpy modes(&audio, &QMLAudioInterface::recordModeChanged);
        audio.setRecordMode(QMLAudioInterface::Concert);
        QVERIFY(!audio.audioMeasuring()); // nothing before the start action
        QTRY_VERIFY_WITH_TIMEOUT(audio.audioRecording(), 5000);
        QVERIFY(audio.audioMeasuring());
        QTRY_COMPARE_WITH_TIMEOUT(audio.recordMode(), QMLAudioInterface::Undefined, 5000);
        QVERIFY(!audio.audioRecording());
        QVERIFY(!audio.audioMeasuring());
        QCOMPARE(modes.count(), 2);
    }

    // Timers armed for a concert that was left do nothing afterwards; a time that is not one
    // arms nothing.
    void concertTimersEndWithTheMode_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("left before its start") << "22:00"
                                               << "23:00";
        QTest::newRow("invalid start time") << "22:75"
                                            << "23:00";
    }

    void concertTimersEndWithTheMode()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        auto clock = testClock(QDateTime(QDate::currentDate(), QTime(21, 59, 59, 800)));
        ApplicationSettings *store = ApplicationSettings::instance();
        store->setRecordTimerEnabled(true);
        store->setRecordTimerStartTime(start);
        store->setRecordTimerEndTime(end);
        QMLAudioInterface audio(clock);
        audio.setRecordMode(QMLAudioInterface::Concert);
        if (start == "22:00")
            audio.setRecordMode(QMLAudioInterface::Undefined);
        QTest::qWait(700);
        QVERIFY(!audio.audioRecording());
        QVERIFY(!audio.audioMeasuring());
        QCOMPARE(audio.recordMode(),
                 start == "22:00" ? QMLAudioInterface::Undefined : QMLAudioInterface::Concert);
        audio.setRecordMode(QMLAudioInterface::Undefined);
    }

    // Screenshots go to the dated folder unless a recording runs.
    void screenshotDir()
    {
        auto clock = testClock();
        QMLAudioInterface audio(clock);
        const QString dated = appFolder() + QStringLiteral("/screenshots/2026/3/7");
        QCOMPARE(audio.screenshotDir(), dated);
        QVERIFY(QDir(dated).exists());
        audio.setRecordMode(QMLAudioInterface::Rehearsals);
        QCOMPARE(audio.screenshotDir(), dated);
        audio.setRecordMode(QMLAudioInterface::Undefined);

        // A concert waiting for its start time records nothing yet.
        ApplicationSettings::instance()->setRecordTimerEnabled(true);
        ApplicationSettings::instance()->setRecordTimerStartTime(QStringLiteral("23:00"));
        ApplicationSettings::instance()->setRecordTimerEndTime(QStringLiteral("23:30"));
        audio.setRecordMode(QMLAudioInterface::Concert);
        QCOMPARE(audio.screenshotDir(), dated);
        audio.setRecordMode(QMLAudioInterface::Undefined);

        QCOMPARE(audio.calDir(), appFolder());
    }

    // The correction chart shows a room's saved series once, after a room change and after a
    // cancelled room measurement alike.
    void savedSeriesShownOnce()
    {
        QMLAudioInterface audio;
        QAbstractItemModel *chart = audio.correctionModel();
        QCOMPARE(chart->rowCount(), SavedSeriesLength);
        selectRoom(BareRoom);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::Idle);
        QCOMPARE(chart->rowCount(), 0);
        selectRoom(CalibratedRoom);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ReadyForMeasurement);
        QCOMPARE(chart->rowCount(), SavedSeriesLength);

        audio.setRecordState(MusicLevelProcessingModule::RoomCalibration);
        QCOMPARE(chart->rowCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(chart->rowCount() >= 3, 15000);
        audio.setRecordState(MusicLevelProcessingModule::RoomCalibrationDone);
        audio.setRecordState(MusicLevelProcessingModule::Undefined); // Cancel
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ReadyForMeasurement);
        QCOMPARE(chart->rowCount(), SavedSeriesLength);
        audio.setRecordState(MusicLevelProcessingModule::ReadyForMeasurement);
        QCOMPARE(chart->rowCount(), SavedSeriesLength);
    }

    void roomChangeAbandonsCalibration_data()
    {
        QTest::addColumn<int>("reached");
        QTest::newRow("paused") << int(MusicLevelProcessingModule::RoomCalibrationPaused);
        QTest::newRow("done") << int(MusicLevelProcessingModule::RoomCalibrationDone);
        QTest::newRow("validated") << int(MusicLevelProcessingModule::RoomCalibrationValidated);
    }

    // A calibration interrupted by a room change is dropped with its file; the new room's
    // calibration is loaded.
    void roomChangeAbandonsCalibration()
    {
        QFETCH(int, reached);
        selectRoom(BareRoom);
        QMLAudioInterface audio;
        const QStringList filesBefore = calibrationFiles();
        audio.setRecordState(MusicLevelProcessingModule::RoomCalibration);
        QTRY_VERIFY_WITH_TIMEOUT(audio.correctionModel()->rowCount() >= 3, 15000);
        if (reached == MusicLevelProcessingModule::RoomCalibrationPaused) {
            audio.setRecordState(MusicLevelProcessingModule::RoomCalibrationPaused);
        } else {
            audio.setRecordState(MusicLevelProcessingModule::RoomCalibrationDone);
            if (reached == MusicLevelProcessingModule::RoomCalibrationValidated)
                audio.setRecordState(MusicLevelProcessingModule::RoomCalibrationValidated);
        }
        QCOMPARE(int(audio.recordState()), reached);

        selectRoom(CalibratedRoom);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ReadyForMeasurement);
        QVERIFY(!audio.audioMeasuring());
        QCOMPARE(calibrationFiles(), filesBefore);
        QCOMPARE(audio.correctionModel()->rowCount(), SavedSeriesLength);
        // And it measures in the new room.
        audio.setRecordMode(QMLAudioInterface::Rehearsals);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::Measurement);
        audio.setRecordMode(QMLAudioInterface::Undefined);
    }

    void roomListEditsKeepTheCalibration_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("a room added") << "add";
        QTest::newRow("another room removed") << "remove";
        QTest::newRow("the current room chosen again") << "retap";
    }

    // Edits of the room list that leave the current room as it is (it only moves in the view)
    // keep a calibration in progress in every state, with its file: the calibration completes.
    void roomListEditsKeepTheCalibration()
    {
        QFETCH(QString, edit);
        playAllBands();
        ApplicationSettings *store = ApplicationSettings::instance();
        // For the removals: rooms sorting before and after the current one, one per state.
        QStringList toRemove;
        if (edit == "remove") {
            for (int i = 1; i <= 3; ++i)
                toRemove << QStringLiteral("Annex %1").arg(i)
                         << QStringLiteral("Terrace %1").arg(i);
            for (const QString &room : qAsConst(toRemove))
                store->addRoom(room);
        }
        selectRoom(WalkRoom);
        QMLAudioInterface audio;
        const QStringList filesBefore = calibrationFiles();
        QStringList added;

        QString file;
        const auto editAndCheck = [&](State p_state, bool p_measuring) {
            QCOMPARE(audio.recordState(), p_state);
            if (file.isEmpty()) {
                for (const QString &name : calibrationFiles())
                    if (!filesBefore.contains(name))
                        file = name;
                QVERIFY(!file.isEmpty());
            }
            QSignalSpy states(&audio, &QMLAudioInterface::recordStateChanged);
            QSignalSpy corrections(&audio, &QMLAudioInterface::correctionsChanged);
            if (edit == "add") {
                // One before the current room in the view, one after.
                added << QStringLiteral("A%1 added").arg(added.size())
                      << QStringLiteral("Z%1 added").arg(added.size());
                store->addRoom(added.at(added.size() - 2));
                store->addRoom(added.last());
            } else if (edit == "remove") {
                QVERIFY(!toRemove.isEmpty());
                removeRoomNamed(toRemove.takeFirst());
            } else {
                selectRoom(WalkRoom);
            }
            QCOMPARE(store->currentRoom(), WalkRoom);
            QCOMPARE(audio.recordState(), p_state);
            QCOMPARE(audio.audioMeasuring(), p_measuring);
            QCOMPARE(states.count(), 0);
            QCOMPARE(corrections.count(), 0);
            QCOMPARE(calibrationFiles().filter(file).size(), 1);
        };

        audio.setRecordState(MusicLevelProcessingModule::RoomCalibration);
        QTRY_VERIFY_WITH_TIMEOUT(audio.correctionModel()->rowCount() >= 3, 15000);
        editAndCheck(MusicLevelProcessingModule::RoomCalibration, true);
        if (QTest::currentTestFailed())
            return;
        audio.setRecordState(MusicLevelProcessingModule::RoomCalibrationPaused);
        editAndCheck(MusicLevelProcessingModule::RoomCalibrationPaused, false);
        if (QTest::currentTestFailed())
            return;
        audio.setRecordState(MusicLevelProcessingModule::RoomCalibration);
        const int rows = audio.correctionModel()->rowCount();
        QTRY_VERIFY_WITH_TIMEOUT(audio.correctionModel()->rowCount() >= rows + 3, 15000);
        audio.setRecordState(MusicLevelProcessingModule::RoomCalibrationDone);
        editAndCheck(MusicLevelProcessingModule::RoomCalibrationDone, false);
        if (QTest::currentTestFailed())
            return;
        audio.setRecordState(MusicLevelProcessingModule::RoomCalibrationValidated);
        editAndCheck(MusicLevelProcessingModule::RoomCalibrationValidated, false);
        if (QTest::currentTestFailed())
            return;

        QSignalSpy blocks(&audio, &QMLAudioInterface::origLAeqChanged);
        audio.setRecordState(MusicLevelProcessingModule::ConsoleCalibration);
        QTRY_VERIFY_WITH_TIMEOUT(blocks.count() > 5, 15000);
        editAndCheck(MusicLevelProcessingModule::ConsoleCalibration, true);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(blocks.count() > 30, 15000);
        audio.setRecordState(MusicLevelProcessingModule::ConsoleCalibrationDone);
        editAndCheck(MusicLevelProcessingModule::ConsoleCalibrationDone, false);
        if (QTest::currentTestFailed())
            return;

        // The calibration completes in its file and is the one in use.
        audio.setRecordState(MusicLevelProcessingModule::ReadyForMeasurement);
        QCOMPARE(audio.recordState(), MusicLevelProcessingModule::ReadyForMeasurement);
        const QByteArray text =
            readFile(MusicCalibrationFile::calibrationDir().absoluteFilePath(file));
        QVERIFY(text.contains("Loc:" + WalkRoom.toUtf8()));
        QVERIFY(text.contains("CALIBRATION RESULTS"));
        QVERIFY(DataMusicRecordMgr::instance()->m_correctionDateTime.isValid());

        // What the edits added stays out of the other tests' way.
        for (const QString &room : qAsConst(added))
            removeRoomNamed(room);
        QCOMPARE(store->currentRoom(), WalkRoom);
        QVERIFY(toRemove.isEmpty());
    }

    // The rows of the correction table come from the recorder; replaced rows go later, once
    // nothing reads them any more.
    void correctionRows()
    {
        QMLAudioInterface audio;
        QQmlListProperty<CorrectionResult> rows = audio.corrections();
        QCOMPARE(rows.count(&rows), 7);
        QVERIFY(rows.at(&rows, 99) == nullptr);
        QCOMPARE(rows.count(&rows), 7);
        QCOMPARE(rows.at(&rows, 0)->label(), QStringLiteral("Octave ( Hz )"));
        QPointer<CorrectionResult> room = rows.at(&rows, 1);
        QVERIFY(room);
        QSignalSpy changed(&audio, &QMLAudioInterface::correctionsChanged);
        selectRoom(BareRoom);
        QVERIFY(changed.count() >= 1);
        QVERIFY(room); // still readable until the views read the table again
        QVERIFY(rows.at(&rows, 1) != room);
        QTRY_VERIFY(room.isNull());
    }

    // Writing the current value again does nothing; the event name always announces itself.
    void unchangedValuesAreSilent()
    {
        QMLAudioInterface audio;
        QSignalSpy measuring(&audio, &QMLAudioInterface::audioMeasuringChanged);
        QSignalSpy recording(&audio, &QMLAudioInterface::audioRecordingChanged);
        QSignalSpy mode(&audio, &QMLAudioInterface::recordModeChanged);
        QSignalSpy state(&audio, &QMLAudioInterface::recordStateChanged);
        QSignalSpy name(&audio, &QMLAudioInterface::eventNameChanged);
        audio.setAudioMeasuring(false);
        audio.setAudioRecording(false);
        audio.setRecordMode(QMLAudioInterface::Undefined);
        audio.setRecordState(audio.recordState());
        QCOMPARE(measuring.count() + recording.count() + mode.count() + state.count(), 0);
        audio.setEventName(QString());
        audio.setEventName(QString());
        QCOMPARE(name.count(), 2);
    }

    // At exit a running recording is ended through the normal path: its file gets its results.
    void exitEndsTheRecording()
    {
        QMLAudioInterface audio;
        audio.setEventName(QStringLiteral("Last show"));
        audio.setRecordMode(QMLAudioInterface::Concert);
        QVERIFY(audio.audioRecording());
        QTRY_VERIFY_WITH_TIMEOUT(audio.fastLAeq() > 90, 15000);
        const QString folder = DataMusicRecordMgr::instance()->m_recordDir.path();
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                          Qt::DirectConnection));
        QVERIFY(!audio.audioRecording());
        QVERIFY(!audio.audioMeasuring());
        QCOMPARE(audio.recordMode(), QMLAudioInterface::Undefined);
        QCOMPARE(m_mic.count("stop", MicName), 1);
        const QStringList files = QDir(folder).entryList({"*.txt"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(readFile(folder + "/" + files.first()).contains("NbLignes,"));
    }

    // The copy to the USB stick runs in the background with the documented arguments, one at a
    // time, and only onto a mounted stick; its end is announced with its outcome.
    void backup()
    {
        const QString log = QDir::home().absoluteFilePath("rsync-calls.txt");
        const QString fake = QDir::home().absoluteFilePath("fake-rsync.sh");
        QVERIFY(writeExecutable(
            fake, "#!/bin/sh\nsleep 1\nfor a in \"$@\"; do printf '%s|' \"$a\"; "
                  "done >> \"" +
                      QFile::encodeName(log) + "\"\necho >> \"" + QFile::encodeName(log) + "\"\n"));
        qputenv("KESTRALUM_RSYNC", QFile::encodeName(fake));

        QMLAudioInterface audio;
        QSignalSpy finished(&audio, &QMLAudioInterface::backupFinished);
        QSignalSpy running(&audio, &QMLAudioInterface::backupRunningChanged);
        // A folder that is not a mount point: skipped, and said so.
        const QString notMounted = QDir::home().absoluteFilePath("usb");
        QDir().mkpath(notMounted);
        qputenv("KESTRALUM_USB_MOUNT", QFile::encodeName(notMounted));
        audio.startBackup();
        QVERIFY(!audio.backupRunning());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.takeFirst().first().toString(),
                 QStringLiteral("No USB stick found: nothing was copied."));
        QCOMPARE(running.count(), 0);

        // A real mount point (the fake copies nothing).
        const QString mount = QStorageInfo(QDir::homePath()).rootPath();
        qputenv("KESTRALUM_USB_MOUNT", QFile::encodeName(mount));
        QSignalSpy errors(&audio, &QMLAudioInterface::error);
        // The data folder follows the home folder of the moment, the settings folder stays where
        // the settings store opened it: with another home, the two sources differ.
        const QString home = QDir::homePath();
        const QString dataHome = QDir::home().absoluteFilePath("data-home");
        QVERIFY(QDir().mkpath(dataHome));
        qputenv("HOME", QFile::encodeName(dataHome));
        audio.startBackup();
        qputenv("HOME", QFile::encodeName(home));
        QVERIFY(audio.backupRunning());
        QVERIFY(!QFile::exists(log)); // returned while the copy runs
        QCOMPARE(running.count(), 1);
        audio.startBackup(); // ignored: one at a time
        QTRY_VERIFY_WITH_TIMEOUT(!audio.backupRunning(), 10000);
        QCOMPARE(running.count(), 2);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.takeFirst().first().toString(),
                 QStringLiteral("Copy to the USB stick done."));
        const QList<QByteArray> calls = readFile(log).split('\n');
        QCOMPARE(calls.size(), 2); // one call and the final line break
        QCOMPARE(QString::fromLocal8Bit(calls.first()),
                 "-az|" + dataHome + "/KESTRALUM|" + home + "/KESTRALUM|" + mount + "|");
        QCOMPARE(errors.count(), 0);

        // A copy that fails is not reported as done.
        QVERIFY(writeExecutable(fake, "#!/bin/sh\nexit 23\n"));
        audio.startBackup();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QVERIFY(!audio.backupRunning());
        QCOMPARE(finished.takeFirst().first().toString(),
                 QStringLiteral("Copy to the USB stick failed."));
        qunsetenv("KESTRALUM_RSYNC");
        qunsetenv("KESTRALUM_USB_MOUNT");
    }
};

QTEST_GUILESS_MAIN(TstQmlAudioInterface)
#include "tst_qmlaudiointerface.moc"
