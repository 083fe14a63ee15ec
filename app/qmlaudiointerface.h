#ifndef QMLAUDIOINTERFACE_H
#define QMLAUDIOINTERFACE_H

#include "automatictrigger.h"
#include "livelevels.h"
#include "engine/musiclevelprocessingmodule.h"
#include "engine/musiclevelresults.h"
#include "engine/processingresults.h"
#include "engine/recorderclock.h"
#include "usbbackup.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QTimer>
#include <QVector>

#include <memory>

class ApplicationSettings;
class CorrectionResult;
class DataMusicRecordMgr;
class DeviceAudioInput;
class FilterBankProcessingModule;
class MeasurementChain;
class QMLCorrectionModel;
class QMLDeviceInfoInterface;
class QMLRealTimeModel;

// The pages' one handle on a measurement: builds the measurement chain (capture input, filter
// bank, music-level module), wires it to itself and to the recorder, and drives it through two
// properties: recordMode (what the user asked for) and recordState (where the music-level
// module's calibration and measurement state machine stands, read back after every call). It
// publishes the live levels with their colour classes, feeds the two chart models, switches the
// recorder in automatic mode and copies the data folder to the USB stick.
class QMLAudioInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool audioMeasuring READ audioMeasuring WRITE setAudioMeasuring NOTIFY
                   audioMeasuringChanged)
    Q_PROPERTY(bool audioRecording READ audioRecording WRITE setAudioRecording NOTIFY
                   audioRecordingChanged)
    Q_PROPERTY(QString eventName READ eventName WRITE setEventName NOTIFY eventNameChanged)
    Q_PROPERTY(QDate eventDate READ eventDate CONSTANT)
    Q_PROPERTY(qlonglong elapsedTime READ elapsedTime NOTIFY elapsedTimeChanged)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY deviceChanged)
    Q_PROPERTY(RecordMode recordMode READ recordMode WRITE setRecordMode NOTIFY recordModeChanged)
    Q_PROPERTY(MusicLevelProcessingModule::State recordState READ recordState WRITE setRecordState
                   NOTIFY recordStateChanged)
    Q_PROPERTY(double origLAeq READ origLAeq NOTIFY origLAeqChanged)
    Q_PROPERTY(double origLCeq READ origLCeq NOTIFY origLCeqChanged)
    Q_PROPERTY(double fastLAeq READ fastLAeq NOTIFY fastLAeqChanged)
    Q_PROPERTY(double slowLAeq READ slowLAeq NOTIFY slowLAeqChanged)
    Q_PROPERTY(int slowLAeqThemeIndex READ slowLAeqThemeIndex NOTIFY slowLAeqThemeIndexChanged)
    Q_PROPERTY(int fastLAeqThemeIndex READ fastLAeqThemeIndex NOTIFY fastLAeqThemeIndexChanged)
    Q_PROPERTY(double fastLCeq READ fastLCeq NOTIFY fastLCeqChanged)
    Q_PROPERTY(double slowLCeq READ slowLCeq NOTIFY slowLCeqChanged)
    Q_PROPERTY(int slowLCeqThemeIndex READ slowLCeqThemeIndex NOTIFY slowLCeqThemeIndexChanged)
    Q_PROPERTY(int fastLCeqThemeIndex READ fastLCeqThemeIndex NOTIFY fastLCeqThemeIndexChanged)
    Q_PROPERTY(
        QAbstractItemModel *correctionModel READ correctionModel NOTIFY correctionModelChanged)
    Q_PROPERTY(QAbstractItemModel *realTimeModel READ realTimeModel NOTIFY realTimeModelChanged)
    Q_PROPERTY(
        QQmlListProperty<CorrectionResult> corrections READ corrections NOTIFY correctionsChanged)
    Q_PROPERTY(QString screenshotDir READ screenshotDir CONSTANT)
    Q_PROPERTY(QString calDir READ calDir CONSTANT)
    Q_PROPERTY(bool backupRunning READ backupRunning NOTIFY backupRunningChanged)

public:
    enum RecordMode { Undefined = -1, Concert = 0, Rehearsals = 1, Automatic = 2 };
    Q_ENUM(RecordMode)

    // Longest time a copy to the USB stick may take before it is stopped.
    static constexpr int backupTimeoutMs = UsbBackup::defaultTimeLimitMs;

    static QMLAudioInterface *instance();

    // The system clock.
    explicit QMLAudioInterface(QObject *parent = nullptr);
    // The given clock: the hold timers of the automatic trigger, the dates of the screenshot
    // folders, the concert times of day and the elapsed time of automatic mode follow it. The
    // settings store, the recorder and the device interface given are used in place of the
    // program's single instances (a null one is the single instance).
    explicit QMLAudioInterface(std::shared_ptr<const RecorderClock> p_clock,
                               ApplicationSettings *p_settings = nullptr,
                               DataMusicRecordMgr *p_recorder = nullptr,
                               QMLDeviceInfoInterface *p_devices = nullptr,
                               QObject *parent = nullptr);
    ~QMLAudioInterface() override;

    // The colour class of a level against a limit (LiveLevels::themeIndex).
    static int themeIndex(double p_value, double p_limit, int p_previous)
    {
        return LiveLevels::themeIndex(p_value, p_limit, p_previous);
    }

    QDate eventDate() const { return m_eventDate; }
    QString deviceId() const { return m_deviceId; }
    qlonglong elapsedTime() const;
    QAbstractItemModel *correctionModel() const;
    QAbstractItemModel *realTimeModel() const;
    QQmlListProperty<CorrectionResult> corrections();
    QString screenshotDir() const;
    QString calDir() const;

    // Copies the data folder to the USB stick in the background; backupFinished() tells how it
    // ended (also when no stick is there). A copy that is still running makes this call do
    // nothing.
    Q_INVOKABLE void startBackup();
    // True while a copy to the USB stick runs.
    bool backupRunning() const;

public slots:
    bool audioMeasuring() const { return m_audioMeasuring; }
    void setAudioMeasuring(bool p_audioMesauring);
    bool audioRecording() const { return m_audioRecording; }
    void setAudioRecording(bool p_audioRecording);
    QString eventName() const { return m_eventName; }
    void setEventName(QString p_eventName);
    RecordMode recordMode() const { return m_recordMode; }
    void setRecordMode(QMLAudioInterface::RecordMode p_mode);
    MusicLevelProcessingModule::State recordState() const { return m_recordState; }
    void setRecordState(MusicLevelProcessingModule::State p_recordState);

    double origLAeq() const { return m_levels.origLAeq(); }
    double origLCeq() const { return m_levels.origLCeq(); }
    double fastLAeq() const { return m_levels.fastLAeq(); }
    double slowLAeq() const { return m_levels.slowLAeq(); }
    int slowLAeqThemeIndex() const { return m_levels.slowLAeqThemeIndex(); }
    int fastLAeqThemeIndex() const { return m_levels.fastLAeqThemeIndex(); }
    double fastLCeq() const { return m_levels.fastLCeq(); }
    double slowLCeq() const { return m_levels.slowLCeq(); }
    int slowLCeqThemeIndex() const { return m_levels.slowLCeqThemeIndex(); }
    int fastLCeqThemeIndex() const { return m_levels.fastLCeqThemeIndex(); }

    void onProcessingResultsReady(ProcessingResults p_results);
    void onMusicLevelResultsReady(MusicLevelResults p_results);
    void onCorrectionMeasureAdded(QVector<double> p_LAeqs, QVector<double> p_LCeqs);
    void onTimeout();

signals:
    void audioMeasuringChanged();
    void audioRecordingChanged();
    void eventNameChanged();
    void schedulesActivatedChanged();
    void origLAeqChanged();
    void origLCeqChanged();
    void fastLAeqChanged();
    void slowLAeqChanged();
    void slowLAeqThemeIndexChanged();
    void fastLAeqThemeIndexChanged();
    void fastLCeqChanged();
    void slowLCeqChanged();
    void slowLCeqThemeIndexChanged();
    void fastLCeqThemeIndexChanged();
    void elapsedTimeChanged();
    void deviceChanged();
    void correctionModelChanged();
    void realTimeModelChanged();
    void correctionsChanged();
    void error(QString error);
    void screenshotDone(bool recursive);
    void recordModeChanged();
    void recordStateChanged();
    void backupRunningChanged();
    // A copy to the USB stick has ended, or could not start: the translated outcome for the user.
    void backupFinished(QString p_message);

private:
    void onRoomChanged();
    void onConcertStart();
    void onConcertEnd();
    void onAboutToQuit();
    void armConcertTimers();
    void stopConcertTimers();
    // Ends a calibration in progress (running, paused, done or validated) as a Cancel would.
    void abandonCalibration();
    // Loads the current room's last calibration; the chart shows its series once.
    bool loadRoomCalibration();
    // The start of a measurement failed: capture off and the mode back to Undefined.
    void failMeasurementStart();
    // The capture input stopped by itself (its device could not be restarted).
    void onCaptureEnded();
    // A published level or class was set: its own signal.
    void announceLevel(LiveLevels::Value p_value);

    static int correctionCount(QQmlListProperty<CorrectionResult> *p_list);
    static CorrectionResult *correctionAt(QQmlListProperty<CorrectionResult> *p_list, int p_index);

    std::shared_ptr<const RecorderClock> m_clock;
    ApplicationSettings *m_settings = nullptr;
    DataMusicRecordMgr *m_recorder = nullptr;
    QMLDeviceInfoInterface *m_devices = nullptr;
    std::unique_ptr<MeasurementChain> m_chain;
    // The chain's parts.
    DeviceAudioInput *m_audioInput = nullptr;
    FilterBankProcessingModule *m_filterBank = nullptr;
    MusicLevelProcessingModule *m_musicLevel = nullptr;
    bool m_audioMeasuring = false;
    bool m_audioRecording = false;
    QString m_eventName;
    QDate m_eventDate;
    // The published levels and colour classes, announced through this object's signals.
    LiveLevels m_levels;
    QString m_deviceId;
    QMLCorrectionModel *m_correctionModel = nullptr;
    QMLRealTimeModel *m_realTimeModel = nullptr;
    QDateTime m_lastRealTimeSample;
    QTimer m_elapsedTick;
    QTimer m_concertStartTimer;
    QTimer m_concertEndTimer;
    // Automatic recording's decision, its hold times on the interface's clock.
    AutomaticTrigger m_trigger;
    RecordMode m_recordMode = Undefined;
    MusicLevelProcessingModule::State m_recordState = MusicLevelProcessingModule::Undefined;
    // The current room's name as last handled: a room change is a change of this name.
    QString m_room;
};

#endif // QMLAUDIOINTERFACE_H
