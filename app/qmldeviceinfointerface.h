#ifndef QMLDEVICEINFOINTERFACE_H
#define QMLDEVICEINFOINTERFACE_H

#include "engine/advancedaudiodeviceinfo.h"
#include "engine/processingresults.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVector>

class CalibrationProcessingModule;
class DeviceAudioInput;

// The QML face of one microphone profile. Every read goes to the profile, so stored values are
// re-read from the profile store.
class QMLDeviceInfo : public QObject, public AdvancedAudioDeviceInfo
{
    Q_OBJECT
    Q_PROPERTY(QString name READ deviceName CONSTANT)
    Q_PROPERTY(QString id READ deviceId CONSTANT)
    Q_PROPERTY(QList<int> supportedSampleRates READ supportedSampleRates CONSTANT)
    Q_PROPERTY(int defaultSampleRate READ defaultSampleRate CONSTANT)
    Q_PROPERTY(QList<int> supportedSampleSizes READ supportedSampleSizes CONSTANT)
    Q_PROPERTY(int defaultSampleSize READ defaultSampleSize CONSTANT)
    Q_PROPERTY(bool hasSerialNumber READ hasSerialNumber CONSTANT)
    Q_PROPERTY(
        QString serialNumber READ serialNumber WRITE setSerialNumberImp NOTIFY serialNumberChanged)
    Q_PROPERTY(bool calibrated READ calibrated NOTIFY calibratedChanged)
    Q_PROPERTY(
        QDateTime calibrationDateTime READ calibrationDateTime NOTIFY calibrationDateTimeChanged)
    Q_PROPERTY(
        bool hasFrequencyResponse READ hasFrequencyResponse NOTIFY hasFrequencyResponseChanged)
    Q_PROPERTY(
        double sensitivity READ sensitivity WRITE setSensitivityImp NOTIFY sensitivityChanged)
    Q_PROPERTY(bool isCustomSensitivity READ isCustomSensitivity WRITE setIsCustomSensitivity NOTIFY
                   customSensitivityChanged)

public:
    explicit QMLDeviceInfo(const AdvancedAudioDeviceInfo &p_profile);

    int defaultSampleRate() const;
    int defaultSampleSize() const;
    // Loads the stored response into this object.
    bool hasFrequencyResponse() const;
    // Stores the sensitivity as not custom (calibrated now) and announces the profile.
    void setSensitivityImp(double p_sensitivity);

    // Announces every calibration value of the profile (after a calibration was loaded).
    Q_INVOKABLE void calibrationLoaded();
    Q_INVOKABLE bool loadCalibrationFileImp(QString p_filePath);
    Q_INVOKABLE bool loadCalibrationNetworkImp();
    Q_INVOKABLE void setSerialNumberImp(QString p_serialNumber);
    // [minimum, maximum] measurable level in dB SPL.
    Q_INVOKABLE QVector<double> getRange(int p_sampleSize, double p_sensitivity);

signals:
    void calibratedChanged();
    void calibrationDateTimeChanged();
    void hasFrequencyResponseChanged();
    void sensitivityChanged();
    void customSensitivityChanged();
    void serialNumberChanged();
};

// The capture devices, the current microphone and its acoustic sensitivity calibration against a
// 94 dB SPL calibrator; the QML's "QMLAudioDevicesInfo".
class QMLDeviceInfoInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QMLDeviceInfo *currentDevice READ currentDevice NOTIFY currentDeviceChanged)
    Q_PROPERTY(bool calibrationStarted READ calibrationStarted NOTIFY calibrationStartedChanged)
    Q_PROPERTY(double dbFS READ dbFS NOTIFY correctionResultsChanged)
    Q_PROPERTY(double leq READ leq NOTIFY correctionResultsChanged)
    Q_PROPERTY(double lAeq READ lAeq NOTIFY correctionResultsChanged)
    Q_PROPERTY(double lCeq READ lCeq NOTIFY correctionResultsChanged)
    Q_PROPERTY(double newSensitivity READ newSensitivity NOTIFY correctionResultsChanged)

public:
    // The calibrator's level at the microphone.
    static constexpr double calibratorLevel = 94.0;

    static QMLDeviceInfoInterface *instance();

    explicit QMLDeviceInfoInterface(QObject *p_parent = nullptr);
    ~QMLDeviceInfoInterface() override;

    QMLDeviceInfo *currentDevice() const { return m_currentDevice; }
    bool calibrationStarted() const;
    double dbFS() const { return m_calibrationResults.rawDbFs; }
    double leq() const { return m_calibrationResults.lzeq; }
    double lAeq() const { return m_calibrationResults.laeq; }
    double lCeq() const { return m_calibrationResults.lceq; }
    double newSensitivity() const { return m_newSensitivity; }

    // Opens and starts the capture of the current microphone; false when it does not start.
    Q_INVOKABLE bool startCalibration();
    Q_INVOKABLE void stopCalibration();
    // Stores the proposed sensitivity on the current microphone, provided a result came since
    // the calibration was started and the proposal is a number.
    Q_INVOKABLE void applyCalibration();
    // Lists the devices again and chooses the current microphone (a known model first).
    Q_INVOKABLE void refreshDeviceList();

signals:
    void currentDeviceChanged();
    void calibrationStartedChanged();
    void correctionResultsChanged();

public slots:
    void onProcessingResultsReady(ProcessingResults p_result);

private:
    void stopCapture();

    QList<AdvancedAudioDeviceInfo> m_devices;
    QMLDeviceInfo *m_currentDevice = nullptr;
    DeviceAudioInput *m_calibrationInput = nullptr;
    CalibrationProcessingModule *m_calibrationModule = nullptr;
    ProcessingResults m_calibrationResults;
    double m_newSensitivity = 0.0;
    // A result arrived since the last successful start: the proposal belongs to this run.
    bool m_resultSinceStart = false;
};

#endif // QMLDEVICEINFOINTERFACE_H
