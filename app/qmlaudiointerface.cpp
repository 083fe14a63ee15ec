// The audio interface's transitions. The setters of recordMode and recordState, the measuring
// and recording switches, the room change and the concert timers call one another and the
// engine in orders that are the behaviour itself (a failed start ends the mode, a room change
// abandons a calibration, the module's state is read back after every call), so they stay
// together here; what stands on its own (the trigger, the live levels, the chain's building,
// the USB copy) lives in files of its own.
#include "qmlaudiointerface.h"

#include "applicationsettings.h"
#include "concertschedule.h"
#include "engine/datamusicrecordmgr.h"
#include "engine/deviceaudioinput.h"
#include "engine/filterbankprocessingmodule.h"
#include "mainapplogger.h"
#include "measurementchain.h"
#include "engine/musiccalibrationfile.h"
#include "engine/paths.h"
#include "qmlcorrectionmodel.h"
#include "qmldeviceinfointerface.h"
#include "qmlrealtimemodel.h"
#include "usbbackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

using State = MusicLevelProcessingModule::State;

QMLAudioInterface *QMLAudioInterface::instance()
{
    static QMLAudioInterface audio;
    return &audio;
}

QMLAudioInterface::QMLAudioInterface(QObject *parent)
    : QMLAudioInterface(std::make_shared<RecorderClock>(), nullptr, nullptr, nullptr, parent)
{
}

// A null settings, recorder or device pointer selects the shared instance() of that class; the one
// clock serves both this object and the trigger. The callback given to m_levels captures this
// before construction has ended, which works because LiveLevels only stores it there and calls it
// when a level is set.
QMLAudioInterface::QMLAudioInterface(std::shared_ptr<const RecorderClock> p_clock,
                                     ApplicationSettings *p_settings,
                                     DataMusicRecordMgr *p_recorder,
                                     QMLDeviceInfoInterface *p_devices, QObject *parent)
    : QObject(parent), m_clock(p_clock),
      m_settings(p_settings ? p_settings : ApplicationSettings::instance()),
      m_recorder(p_recorder ? p_recorder : DataMusicRecordMgr::instance()),
      m_devices(p_devices ? p_devices : QMLDeviceInfoInterface::instance()),
      m_levels([this](LiveLevels::Value p_value) { announceLevel(p_value); }), m_trigger(p_clock)
{
    // Signals that cross threads carry copies of their arguments, and Qt can only queue types it
    // knows, so the registration comes before the connections and before the filter bank can run.
    registerEngineMetaTypes();
    DataMusicRecordMgr *recorder = m_recorder;
    ApplicationSettings *settings = m_settings;

    m_elapsedTick.setInterval(500);
    connect(&m_elapsedTick, &QTimer::timeout, this, &QMLAudioInterface::elapsedTimeChanged);
    m_concertStartTimer.setSingleShot(true);
    m_concertEndTimer.setSingleShot(true);
    connect(&m_concertStartTimer, &QTimer::timeout, this, &QMLAudioInterface::onConcertStart);
    connect(&m_concertEndTimer, &QTimer::timeout, this, &QMLAudioInterface::onConcertEnd);

    m_chain = std::make_unique<MeasurementChain>(this);
    m_audioInput = m_chain->audioInput();
    m_filterBank = m_chain->filterBank();
    m_musicLevel = m_chain->musicLevel();
    // Queued: a restart of the capture passes through inactive and is running again by the time
    // this is handled; only a capture that stayed stopped ends the measurement.
    connect(
        m_audioInput, &DeviceAudioInput::activeChanged, this,
        [this](bool p_active) {
            if (!p_active)
                onCaptureEnded();
        },
        Qt::QueuedConnection);
    connect(m_filterBank, &AbstractProcessingModule::processingResultsReady, this,
            &QMLAudioInterface::onProcessingResultsReady);
    connect(m_musicLevel, &MusicLevelProcessingModule::musicLevelResultsReady, this,
            &QMLAudioInterface::onMusicLevelResultsReady);
    // Comes in the middle of every module operation; the stored state is read back afterwards.
    connect(
        m_musicLevel, &MusicLevelProcessingModule::stateChanged, this,
        [this](MusicLevelProcessingModule::State) { emit recordStateChanged(); },
        Qt::DirectConnection);
    // The baseline for onRoomChanged(), which compares the names and does nothing while they are
    // equal.
    m_room = settings->currentRoom();
    connect(
        settings, &ApplicationSettings::roomIndexChanged, this, [this](int) { onRoomChanged(); },
        Qt::DirectConnection);
    connect(m_musicLevel, &MusicLevelProcessingModule::correctionMeasureAdded, this,
            &QMLAudioInterface::onCorrectionMeasureAdded);
    // After this object's own handlers: they run first.
    m_chain->connectAnalysis(recorder);
    // A measurement file that cannot be made or written is the user's to know.
    connect(recorder, &DataMusicRecordMgr::error, this, &QMLAudioInterface::error);

    m_realTimeModel = new QMLRealTimeModel(this);
    m_correctionModel = new QMLCorrectionModel(this);

    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QMLAudioInterface::onAboutToQuit);

    // Kept last: the request for ReadyForMeasurement can reach loadRoomCalibration(), which clears
    // the correction model, and the module operations raise signals that the connections above
    // have to receive.
    recorder->updateCorrectionResults(m_recordState);
    setRecordState(MusicLevelProcessingModule::ReadyForMeasurement);
}

QMLAudioInterface::~QMLAudioInterface()
{
    // The recorder is not deleted here, so a running recording has to be stopped explicitly. The
    // chain is released in the body, not left to the member destructors, so that a signal raised
    // while it stops still finds the members its handlers use.
    stopConcertTimers();
    if (m_audioRecording)
        m_recorder->stop();
    m_chain.reset();
}

// --- Measuring and recording switches

void QMLAudioInterface::setAudioMeasuring(bool p_audioMesauring)
{
    if (p_audioMesauring == m_audioMeasuring)
        return;
    m_audioMeasuring = p_audioMesauring;

    m_levels.reset();

    if (p_audioMesauring) {
        bool started = false;
        const QMLDeviceInfo *device = m_devices->currentDevice();
        if (!device || device->type() == AdvancedAudioDeviceInfo::NoDevice) {
            emit error(tr("Device not valid : Ensure that the device is properly connected."));
        } else if (!device->calibrated()) {
            emit error(tr("Device not calibrated : Ensure that the device is calibrated."));
        } else {
            m_deviceId = device->deviceId();
            QAudioFormat format = device->preferredFormat();
            format.setSampleRate(m_settings->inputDeviceSampleRate());
            format.setSampleSize(m_settings->inputDeviceSampleSize());
            format.setChannelCount(1);
            if (m_audioInput->open(AdvancedAudioDeviceInfo(*device), format)) {
                m_elapsedTick.start();
                // The filter bank, which reads the input in its own thread, starts before the
                // capture, so that the reader is there for the first samples; it also stops before
                // it, here and in the stop branch below.
                m_filterBank->start();
                m_audioInput->start();
                // A device that opened but does not capture measures nothing.
                started = m_audioInput->isActive();
                if (started) {
                    emit deviceChanged();
                } else {
                    m_elapsedTick.stop();
                    m_filterBank->stop();
                    m_audioInput->stop();
                }
            }
            if (!started)
                emit error(tr("Couldn't start measurement : Check if input audio settings are "
                              "correct."));
        }
        if (!started) {
            // Suppose setRecordState(Measurement) led here within a mode: the flag goes back to
            // false, setRecordMode(Undefined) asks for Idle, and the nested
            // setAudioMeasuring(false) finds nothing to change. The outer setRecordState() then
            // sees the flag off and skips its own module operation. If the mode is Undefined
            // already, setRecordMode() returns at once.
            m_audioMeasuring = false;
            setRecordMode(Undefined);
        }
    } else {
        m_elapsedTick.stop();
        m_filterBank->stop();
        m_audioInput->stop();
    }
    // Sent after a failed start too, so a switch that shows this property falls back to off.
    emit audioMeasuringChanged();
}

void QMLAudioInterface::setAudioRecording(bool p_audioRecording)
{
    if (p_audioRecording == m_audioRecording)
        return;
    m_audioRecording = p_audioRecording;

    DataMusicRecordMgr *recorder = m_recorder;
    const ApplicationSettings *settings = m_settings;
    // The limits and integration times are read from the settings at both the start and the stop,
    // before the recorder acts; a setting changed in between is not passed on from here until the
    // stop.
    recorder->m_maxDbA = settings->maxDBAValue();
    recorder->m_maxDbC = settings->maxDBCValue();
    recorder->setIntegrationTimes(settings->recordIntegrationTime(),
                                  settings->slowIntegrationTime());
    if (p_audioRecording) {
        // Measurement files always go below the data directory, never below the working one.
        recorder->m_dataDir = dataDir();
        recorder->start();
        // Without a file nothing is recorded: the recorder has said why, and it stops again.
        if (!recorder->isWriting()) {
            recorder->stop();
            // No signal is sent on this path: the flag was false when the call came and is false
            // again. In automatic mode the trigger is told, since it had asked for a recording
            // that does not exist.
            m_audioRecording = false;
            if (m_recordMode == Automatic)
                m_trigger.recordingFailed();
            return;
        }
    } else {
        recorder->stop();
    }
    emit audioRecordingChanged();
}

void QMLAudioInterface::setEventName(QString p_eventName)
{
    DataMusicRecordMgr *recorder = m_recorder;
    recorder->m_dataDir = dataDir();
    m_eventName = m_recordMode == Automatic ? QString() : m_settings->removeDiacritic(p_eventName);
    m_eventDate = recorder->m_startTime.date();
    recorder->m_eventName = m_eventName;
    emit eventNameChanged();
}

qlonglong QMLAudioInterface::elapsedTime() const
{
    if (m_recordMode == Automatic) {
        const QDateTime now = m_clock->currentDateTime();
        return now.secsTo(now.date().startOfDay());
    }
    // Depends on the order of the State values: below Measurement the time is the filter bank's,
    // from Measurement on it is the recorder's, and it reads 0 while the recorder's timer is not
    // valid.
    if (m_recordState < MusicLevelProcessingModule::Measurement)
        return m_filterBank->elapsed();
    const DataMusicRecordMgr *recorder = m_recorder;
    return recorder->m_recordTimer.isValid() ? recorder->m_recordTimer.elapsed() : 0;
}

// --- State and mode

void QMLAudioInterface::setRecordState(MusicLevelProcessingModule::State p_recordState)
{
    // The argument is a request: the capture is switched first, then the module is driven, and
    // m_recordState takes whatever state the module reached, which may be another one. Until then
    // m_recordState keeps its old value, so calls nested in this one still compare with the
    // previous state.
    if (p_recordState == m_recordState)
        return;
    const State previous = m_recordState;
    DataMusicRecordMgr *recorder = m_recorder;
    ApplicationSettings *settings = m_settings;

    const bool wantsCapture = p_recordState == MusicLevelProcessingModule::RoomCalibration ||
                              p_recordState == MusicLevelProcessingModule::ConsoleCalibration ||
                              p_recordState == MusicLevelProcessingModule::Measurement;
    // Every state other than the two running calibrations and the measurement turns the capture
    // off here, before the module is touched. Between two states that both capture, the call
    // changes nothing and the capture runs on.
    setAudioMeasuring(wantsCapture);
    // A capture that was asked for and is not running failed to start.
    const bool startFailed = wantsCapture && !m_audioMeasuring;

    bool measurementRefused = false;
    // After a failed start this call leaves the module as it is; the state read back below says
    // what still holds, for example RoomCalibrationPaused when a resume without a mode finds no
    // device.
    if (!startFailed) {
        switch (p_recordState) {
        case MusicLevelProcessingModule::Undefined:
            m_filterBank->reset();
            m_musicLevel->cancelCalibration();
            recorder->updateCorrectionResults(MusicLevelProcessingModule::Undefined);
            loadRoomCalibration();
            emit correctionsChanged();
            break;
        case MusicLevelProcessingModule::Idle:
            m_filterBank->reset();
            m_musicLevel->stop();
            m_realTimeModel->clear();
            emit realTimeModelChanged();
            break;
        case MusicLevelProcessingModule::RoomCalibration:
            // A resumed calibration goes on with its chart and correction rows; a new one clears
            // both before the module starts, so that no measure of an earlier series mixes with
            // it.
            if (previous == MusicLevelProcessingModule::RoomCalibrationPaused) {
                m_musicLevel->resumeRoomCalibration();
            } else {
                m_correctionModel->clear();
                emit correctionModelChanged();
                m_filterBank->reset();
                m_musicLevel->cancelCalibration();
                recorder->updateCorrectionResults(MusicLevelProcessingModule::RoomCalibration);
                emit correctionsChanged();
                m_musicLevel->startRoomCalibration(m_devices->currentDevice()->deviceId(),
                                                   settings->establishment(),
                                                   settings->currentRoom());
            }
            break;
        case MusicLevelProcessingModule::RoomCalibrationPaused:
            m_musicLevel->pauseRoomCalibration();
            break;
        case MusicLevelProcessingModule::RoomCalibrationDone:
        case MusicLevelProcessingModule::ConsoleCalibrationDone:
            m_filterBank->reset();
            m_musicLevel->stop();
            emit correctionsChanged();
            break;
        case MusicLevelProcessingModule::RoomCalibrationValidated:
            m_musicLevel->validateRoomCalibration();
            break;
        case MusicLevelProcessingModule::ConsoleCalibration:
            recorder->updateCorrectionResults(MusicLevelProcessingModule::ConsoleCalibration);
            emit correctionsChanged();
            m_filterBank->reset();
            m_musicLevel->startConsoleCalibration();
            break;
        case MusicLevelProcessingModule::ReadyForMeasurement:
            // Coming from the finished console step, the calibration just made is validated; from
            // any other state the room's saved calibration is loaded instead.
            if (previous == MusicLevelProcessingModule::ConsoleCalibrationDone) {
                m_correctionModel->clear();
                emit correctionModelChanged();
                m_musicLevel->validateConsoleCalibration();
            } else if (!loadRoomCalibration()) {
                // This nested call runs with m_recordState still at its previous value: if that is
                // Idle it returns at once, otherwise it runs the whole Idle transition. Either way
                // the outer call then reads the module's state back once more.
                setRecordState(MusicLevelProcessingModule::Idle);
            }
            break;
        case MusicLevelProcessingModule::Measurement: {
            QString refusal;
            if (recorder->m_correctionDateTime.isValid()) {
                m_musicLevel->setFastAverageDuration(settings->fastIntegrationTime());
                // The module gives its reason for refusing through the error signal during the
                // call. The lambda writes to a local variable by reference, so the connection has
                // to be cut before this block ends.
                const QMetaObject::Connection watch =
                    connect(m_musicLevel, &MusicLevelProcessingModule::error, this,
                            [&refusal](QString p_error) { refusal = p_error; });
                m_musicLevel->startMeasurement(settings->establishment(), settings->currentRoom());
                disconnect(watch);
            }
            if (m_musicLevel->state() != MusicLevelProcessingModule::Measurement) {
                measurementRefused = true;
                emit error(refusal.isEmpty() ? tr("Wrong device : Ensure that the calibrated "
                                                  "device is the same as the current one.")
                                             : refusal);
            }
            break;
        }
        }
    }

    m_recordState = m_musicLevel->state();
    emit recordStateChanged();

    // Comes last because it goes back into setRecordMode() and, through it, into this method: by
    // then m_recordState holds the module's real state and has been announced.
    if (measurementRefused)
        failMeasurementStart();
}

void QMLAudioInterface::failMeasurementStart()
{
    // Needed on its own because setRecordMode(Undefined) returns at once when no mode is active,
    // and the capture would then run on.
    setAudioMeasuring(false);
    setRecordMode(Undefined);
}

void QMLAudioInterface::onCaptureEnded()
{
    // The notice is queued, so the situation may have changed by now: after a stop through
    // setAudioMeasuring(false) the flag is already off and there is nothing to report.
    if (!m_audioMeasuring || m_audioInput->isActive())
        return;
    qCWarning(MainAppLogger) << "The capture device stopped and could not be restarted";
    emit error(tr("Device not valid : Ensure that the device is properly connected."));
    if (m_recordMode != Undefined) {
        // As a stop by the user: capture, filter bank and recorder stopped, the file completed.
        setRecordMode(Undefined);
    } else if (m_recordState == MusicLevelProcessingModule::RoomCalibration) {
        // The room measurement pauses: it can be resumed once the microphone is back.
        setRecordState(MusicLevelProcessingModule::RoomCalibrationPaused);
    } else {
        // The console measurement: the capture is off, the step stays for the user to end.
        setAudioMeasuring(false);
    }
}

void QMLAudioInterface::setRecordMode(QMLAudioInterface::RecordMode p_mode)
{
    if (p_mode == m_recordMode)
        return;
    // A sensitivity calibration drives the same microphone: it ends before a mode starts.
    if (p_mode != Undefined) {
        if (m_devices->calibrationStarted())
            m_devices->stopCalibration();
    }
    // Stored before the transitions, whose nested calls read it. When a start fails,
    // setRecordMode(Undefined) runs inside this call and announces the end of the mode itself; the
    // outer call finds m_recordMode changed and leaves without announcing a mode that no longer
    // holds.
    m_recordMode = p_mode;
    if (p_mode != Concert)
        stopConcertTimers();

    switch (p_mode) {
    case Undefined:
        setRecordState(MusicLevelProcessingModule::Idle);
        // Whatever the state was, nothing keeps running without a mode.
        setAudioMeasuring(false);
        setAudioRecording(false);
        emit realTimeModelChanged();
        emit recordModeChanged();
        break;
    case Concert:
        // With the timer enabled, choosing the mode only arms the two timers: neither capture nor
        // recording starts before onConcertStart(), the same method that is called directly
        // without the timer.
        if (m_settings->recordTimerEnabled()) {
            armConcertTimers();
            emit recordModeChanged();
            break;
        }
        onConcertStart();
        if (m_recordMode != p_mode)
            return; // the start failed and ended the mode
        emit recordModeChanged();
        break;
    case Automatic:
        // The trigger starts from scratch and the event name is emptied, then the mode starts
        // measuring just as rehearsals do. No recording starts here: in automatic mode
        // onMusicLevelResultsReady() switches it on and off as the trigger decides.
        m_trigger.reset();
        setEventName(QString());
        Q_FALLTHROUGH();
    case Rehearsals:
        setRecordState(MusicLevelProcessingModule::Measurement);
        if (m_recordMode != p_mode)
            return;
        emit recordModeChanged();
        break;
    }
}

void QMLAudioInterface::armConcertTimers()
{
    const QString start = m_settings->recordTimerStartTime();
    const QString end = m_settings->recordTimerEndTime();
    const ConcertSchedule schedule = concertSchedule(m_clock->currentDateTime(), start, end);
    if (!schedule.valid) {
        qCWarning(MainAppLogger).noquote().nospace()
            << "Concert timer not armed: the start time \"" << start << "\" or the end time \""
            << end << "\" is not a time of day (hh:mm)";
        return;
    }
    qCInfo(MainAppLogger).noquote() << "Concert timer armed: start in" << schedule.startInMs
                                    << "ms, end in" << schedule.endInMs << "ms";
    // Both delays count from the same clock reading. QTimer takes its interval as int
    // milliseconds: a day is 86400000 ms, and an int holds almost 25 days.
    m_concertStartTimer.start(int(schedule.startInMs));
    m_concertEndTimer.start(int(schedule.endInMs));
}

void QMLAudioInterface::stopConcertTimers()
{
    m_concertStartTimer.stop();
    m_concertEndTimer.stop();
}

void QMLAudioInterface::onConcertStart()
{
    if (m_recordMode != Concert)
        return;
    setRecordState(MusicLevelProcessingModule::Measurement);
    if (m_recordMode != Concert)
        return;
    // Records only when the capture runs and the module really measures; otherwise the call passes
    // false, which changes nothing if no recording is running.
    setAudioRecording(m_audioMeasuring && m_recordState == MusicLevelProcessingModule::Measurement);
    emit realTimeModelChanged();
}

void QMLAudioInterface::onConcertEnd()
{
    if (m_recordMode != Concert)
        return;
    setRecordState(MusicLevelProcessingModule::Idle);
    setRecordMode(Undefined);
}

void QMLAudioInterface::onAboutToQuit()
{
    stopConcertTimers();
    // This call returns at once when the mode is Undefined, so it does not cover a capture running
    // without a mode, as in a calibration; the two calls after it do. Each of them does nothing
    // when its switch is already off.
    setRecordMode(Undefined);
    setAudioMeasuring(false);
    setAudioRecording(false);
}

// --- Rooms and calibrations

bool QMLAudioInterface::loadRoomCalibration()
{
    // The module sends the saved series of the room as it loads it: the chart shows it alone.
    m_correctionModel->clear();
    emit correctionModelChanged();
    return m_musicLevel->loadLastCalibrationFile(m_settings->currentRoom());
}

void QMLAudioInterface::abandonCalibration()
{
    // Works on the module's own state and relies on the order of the State values, which puts the
    // calibration states between these two bounds; outside them nothing is touched.
    const State state = m_musicLevel->state();
    if (state < MusicLevelProcessingModule::RoomCalibration ||
        state > MusicLevelProcessingModule::ConsoleCalibrationDone)
        return;
    setAudioMeasuring(false);
    // The steps lead a calibration from any point to its cancellation, reading the state anew
    // after each: a paused one is resumed, a running one is stopped, an ended one is cancelled.
    // RoomCalibrationPaused can thus pass through RoomCalibration and RoomCalibrationDone before
    // it is dropped.
    if (m_musicLevel->state() == MusicLevelProcessingModule::RoomCalibrationPaused)
        m_musicLevel->resumeRoomCalibration();
    if (m_musicLevel->state() == MusicLevelProcessingModule::RoomCalibration ||
        m_musicLevel->state() == MusicLevelProcessingModule::ConsoleCalibration)
        m_musicLevel->stop();
    const State ended = m_musicLevel->state();
    if (ended == MusicLevelProcessingModule::RoomCalibrationDone ||
        ended == MusicLevelProcessingModule::RoomCalibrationValidated ||
        ended == MusicLevelProcessingModule::ConsoleCalibrationDone)
        m_musicLevel->cancelCalibration();
    m_filterBank->reset();
    m_recorder->updateCorrectionResults(MusicLevelProcessingModule::Undefined);
    // Taken directly from the module: setRecordState() would start another module operation for
    // the state instead of just noting it.
    m_recordState = m_musicLevel->state();
    emit recordStateChanged();
}

void QMLAudioInterface::onRoomChanged()
{
    // The list also announces the current room when it only moved in the view (a room added,
    // another one removed) or was chosen again: the same room keeps its calibration in progress
    // and the one loaded.
    const QString room = m_settings->currentRoom();
    if (room == m_room)
        return;
    m_room = room;

    abandonCalibration();
    m_recorder->updateCorrectionResults(m_recordState);
    // Loaded here rather than left to setRecordState(), which returns at once when m_recordState
    // is ReadyForMeasurement already, as after a change from one calibrated room to another; the
    // previous room's calibration would then stay in use.
    const bool loaded = loadRoomCalibration();
    setRecordState(loaded ? MusicLevelProcessingModule::ReadyForMeasurement
                          : MusicLevelProcessingModule::Idle);
    emit correctionsChanged();
}

// --- Results

void QMLAudioInterface::announceLevel(LiveLevels::Value p_value)
{
    // One signal per published value, so that a page reads again only the property that was set.
    // There is no default case, which lets the compiler warn when a value added to the enum is not
    // handled.
    switch (p_value) {
    case LiveLevels::OrigLAeq:
        emit origLAeqChanged();
        break;
    case LiveLevels::OrigLCeq:
        emit origLCeqChanged();
        break;
    case LiveLevels::FastLAeq:
        emit fastLAeqChanged();
        break;
    case LiveLevels::SlowLAeq:
        emit slowLAeqChanged();
        break;
    case LiveLevels::SlowLAeqThemeIndex:
        emit slowLAeqThemeIndexChanged();
        break;
    case LiveLevels::FastLAeqThemeIndex:
        emit fastLAeqThemeIndexChanged();
        break;
    case LiveLevels::FastLCeq:
        emit fastLCeqChanged();
        break;
    case LiveLevels::SlowLCeq:
        emit slowLCeqChanged();
        break;
    case LiveLevels::SlowLCeqThemeIndex:
        emit slowLCeqThemeIndexChanged();
        break;
    case LiveLevels::FastLCeqThemeIndex:
        emit fastLCeqThemeIndexChanged();
        break;
    }
}

void QMLAudioInterface::onProcessingResultsReady(ProcessingResults p_results)
{
    m_levels.setOriginal(p_results.laeq, p_results.lceq);
    emit elapsedTimeChanged();
}

void QMLAudioInterface::onMusicLevelResultsReady(MusicLevelResults p_results)
{
    // The trigger is asked first, so that a recording it starts or stops already decides below,
    // for this same result, whether the levels are published or cleared.
    if (m_recordMode == Automatic) {
        const int trigger = m_settings->continuousModeTriggerValue();
        const qint64 holdMs = qint64(m_settings->continuousModeTriggerTime()) * 1000;
        switch (m_trigger.update(p_results.laeqFast, trigger, holdMs, m_audioRecording)) {
        case AutomaticTrigger::StartRecording:
            setAudioRecording(true);
            break;
        case AutomaticTrigger::StopRecording:
            setAudioRecording(false);
            break;
        case AutomaticTrigger::None:
            break;
        }
    }

    m_levels.setOriginal(p_results.laeq1s, p_results.lceq1s);

    if (m_audioRecording || m_recordMode == Rehearsals) {
        // A clock set back starts the sampling afresh instead of pausing it until it catches up.
        if (!m_lastRealTimeSample.isValid() || p_results.dateTime < m_lastRealTimeSample)
            m_lastRealTimeSample = p_results.dateTime;
        // The first result only sets the mark and adds no point: with a mark at 20:00:00, a result
        // at 20:00:59 adds nothing, one at 20:01:00 adds a point and becomes the next mark.
        if (m_lastRealTimeSample.secsTo(p_results.dateTime) >= 60) {
            m_realTimeModel->appendData(p_results.dateTime.toMSecsSinceEpoch(), p_results.laeqSlow,
                                        p_results.lceqSlow, p_results.laeqMedium,
                                        p_results.lceqMedium);
            emit realTimeModelChanged();
            m_lastRealTimeSample = p_results.dateTime;
        }

        const ApplicationSettings *settings = m_settings;
        m_levels.publish(p_results, settings->maxDBAValue(), settings->maxDBCValue());
    } else {
        m_levels.clearRecorded();
    }
}

void QMLAudioInterface::onCorrectionMeasureAdded(QVector<double> p_LAeqs, QVector<double> p_LCeqs)
{
    m_correctionModel->appendRows(p_LAeqs, p_LCeqs);
    emit correctionModelChanged();
    emit elapsedTimeChanged();
}

void QMLAudioInterface::onTimeout()
{
    QMLDeviceInfo *device = m_devices->currentDevice();
    if (device && device->type() != AdvancedAudioDeviceInfo::NoDevice &&
        device->volumeAsdB() != 0.0)
        device->setVolumeAsdB(0.0, nullptr);
}

// --- Models, rows and folders

QAbstractItemModel *QMLAudioInterface::correctionModel() const
{
    return m_correctionModel;
}

QAbstractItemModel *QMLAudioInterface::realTimeModel() const
{
    return m_realTimeModel;
}

QQmlListProperty<CorrectionResult> QMLAudioInterface::corrections()
{
    // The rows are the recorder's.
    return QQmlListProperty<CorrectionResult>(this, m_recorder, &QMLAudioInterface::correctionCount,
                                              &QMLAudioInterface::correctionAt);
}

int QMLAudioInterface::correctionCount(QQmlListProperty<CorrectionResult> *p_list)
{
    // The data pointer is the recorder passed in corrections(); the list callbacks have no object
    // of their own and reach the rows through it, so the list shows the recorder's present rows
    // without a copy.
    return static_cast<DataMusicRecordMgr *>(p_list->data)->m_corrections.size();
}

CorrectionResult *QMLAudioInterface::correctionAt(QQmlListProperty<CorrectionResult> *p_list,
                                                  int p_index)
{
    return static_cast<DataMusicRecordMgr *>(p_list->data)->m_corrections.value(p_index, nullptr);
}

QString QMLAudioInterface::screenshotDir() const
{
    // The folder of the measurement file only while a recording runs: it exists then.
    const QDir recordDir = m_recorder->m_recordDir;
    // The absolute-path test matters because a default QDir is ".", the working directory, which
    // exists and is not empty; without it, screenshots could land there.
    if (m_audioRecording && (m_recordMode == Concert || m_recordMode == Automatic) &&
        recordDir.isAbsolute() && !recordDir.path().isEmpty() && recordDir.exists())
        return recordDir.path();

    // Month and day are not padded with zeros: the fifth of March ends in "/3/5".
    const QDate today = m_clock->currentDateTime().date();
    // Never empty: the pages append a file name, which must not land at the file system root.
    // A folder that cannot be made makes the screenshot fail instead.
    const QString path = applicationDataPath() + QStringLiteral("/screenshots/%1/%2/%3")
                                                     .arg(today.year())
                                                     .arg(today.month())
                                                     .arg(today.day());
    if (!QDir(path).exists() && !QDir().mkpath(path))
        qCWarning(MainAppLogger).noquote() << "Could not create the screenshot folder" << path;
    return path;
}

QString QMLAudioInterface::calDir() const
{
    return MusicCalibrationFile::calibrationDir().absolutePath();
}

// --- USB backup

bool QMLAudioInterface::backupRunning() const
{
    return UsbBackup::instance()->isRunning();
}

void QMLAudioInterface::startBackup()
{
    // The settings folder where the store opened its file.
    const QString settingsFolder = QFileInfo(m_settings->Settings()->fileName()).absolutePath();
    // The copy may take long: it runs beside the GUI thread, which goes on capturing.
    UsbBackup *backup = UsbBackup::instance();
    switch (backup->startCopy(applicationDataPath(), settingsFolder)) {
    case UsbBackup::AlreadyRunning:
        return;
    case UsbBackup::NoStick:
        emit backupFinished(tr("No USB stick found: nothing was copied."));
        return;
    case UsbBackup::Started:
        break;
    }
    // Only this copy's end is announced here.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(backup, &UsbBackup::finished, this, [this, connection](bool p_succeeded) {
        // The lambda needs the handle of its own connection, which exists only once connect() has
        // returned; the shared pointer gives it a place that is filled afterwards. Cut at the
        // first end, the connection cannot announce a later copy a second time.
        disconnect(*connection);
        emit backupRunningChanged();
        emit backupFinished(p_succeeded ? tr("Copy to the USB stick done.")
                                        : tr("Copy to the USB stick failed."));
    });
    emit backupRunningChanged();
}
