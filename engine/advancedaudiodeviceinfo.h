#ifndef ADVANCEDAUDIODEVICEINFO_H
#define ADVANCEDAUDIODEVICEINFO_H

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

class DeviceAudioInput;
class MicrophoneProfileStore;
class QMutex;
class QSslConfiguration;
class QUrl;

// A capture device together with the microphone profile kept for it: the model kind recognised
// from the device name, the capture format, the calibration (sensitivity, analog gain, calibrated
// flag and date, frequency response, serial number) and the offset from dB full scale to dB SPL.
//
// A value type. Calibration values live in the profile store "lib.ini" (folder "KST" of the home
// directory, see MicrophoneProfileStore), one group per device id, shared by every copy: each
// getter of a stored value re-reads the store. The store and every profile's cached fields are
// guarded by the store's lock, so a copy may be read from a processing thread. Calibration texts
// are read by parseCalibrationText and downloaded by CalibrationDownload.
class AdvancedAudioDeviceInfo
{
public:
    // Device kind codes.
    enum Kind { NoDevice = -1, Generic = 0, Umik = 1, Shure = 2, MM6 = 3 };

    AdvancedAudioDeviceInfo();
    AdvancedAudioDeviceInfo(const QAudioDeviceInfo &p_info);
    AdvancedAudioDeviceInfo(const AdvancedAudioDeviceInfo &p_other);
    AdvancedAudioDeviceInfo &operator=(const AdvancedAudioDeviceInfo &p_other);
    ~AdvancedAudioDeviceInfo();

    // The profiles of the usable capture devices.
    static QList<AdvancedAudioDeviceInfo> availableDevices();

    QString deviceName() const;
    QAudioDeviceInfo audioDeviceInfo() const;
    int type() const;
    QString deviceId() const;

    QAudioFormat preferredFormat() const;
    bool isFormatSupported(const QAudioFormat &p_format) const;
    QList<int> supportedSampleRates() const;
    QList<int> supportedSampleSizes() const;
    QList<int> supportedChannelCounts() const;
    QList<QAudioFormat::Endian> supportedByteOrders() const;
    QList<QAudioFormat::SampleType> supportedSampleTypes() const;
    QStringList supportedCodecs() const;

    bool hasSerialNumber() const;
    bool hasAnalogGain() const;

    QString serialNumber() const;
    void setSerialNumber(const QString &p_serialNumber);
    double sensitivity() const;
    void setSensitivity(double p_sensitivity, bool p_custom);
    bool isCustomSensitivity() const;
    void setIsCustomSensitivity(bool p_custom);
    bool calibrated() const;
    void setCalibrated(bool p_calibrated);
    QDateTime calibrationDateTime() const;
    double analogGain() const;
    void setAnalogGain(double p_analogGain);

    double volume() const;
    double volumeAsdB() const;
    // Sets the device's input gain in dB (platform back end).
    void setVolumeAsdB(double p_volume, DeviceAudioInput *p_input);

    double dBOffsetFStoSPL() const;
    // [minimum, maximum] measurable level in dB SPL for a sample size and a sensitivity.
    QVector<double> range(int p_sampleSize, double p_sensitivity) const;

    QVector<QPair<double, double>> frequencyResponse() const;
    void saveFrequencyResponseInSettings();
    void clearFrequencyResponse();

    // The microphone vendor's calibration text: the first "Sens Factor = <value> dB" gives the
    // sensitivity, every other line but the first a frequency/dB pair. Applies the sensitivity
    // (stored as not custom, calibrated now) and replaces the response with the text's pairs,
    // sorted by frequency with repeated frequencies dropped (none when the text has no table). A
    // text without a usable sensitivity, or with a sensitivity or a pair that is not finite or lies
    // beyond +/-100 dB, changes nothing. Each returns true only when a calibration was applied.
    bool loadCalibrationString(const QString &p_text);
    // A calibration text file (Latin-1, up to a NUL byte); files above maxCalibrationTextBytes
    // are refused.
    bool loadCalibrationFile(const QString &p_filePath);
    // Downloads the calibration text of this microphone's serial number from the vendor's
    // service (UMIK family only), with the system's certificate authorities and a time limit of
    // calibrationDownloadTimeoutMs. Blocks the calling thread (user input is not processed
    // meanwhile); a call made while one runs on this object returns false.
    bool loadCalibrationFromNetwork();
    // The same with the TLS configuration and the time limit given.
    bool loadCalibrationFromNetwork(const QSslConfiguration &p_sslConfiguration, int p_timeoutMs);
    // Base address (https scheme and host) of the calibration service: the value "baseAddress" of
    // the group "CalibrationService" in the profile store, defaultCalibrationServiceAddress when
    // there is none.
    QUrl calibrationServiceAddress() const;

    static const char *const defaultCalibrationServiceAddress;
    static constexpr qint64 maxCalibrationTextBytes = 1024 * 1024;
    static constexpr int calibrationDownloadTimeoutMs = 15000;

protected:
    QAudioDeviceInfo m_info;
    int m_type = NoDevice;
    QString m_deviceId;
    mutable QString m_serialNumber;
    mutable double m_volume = -1.0;
    mutable double m_volumeAsdB = -1.0;
    mutable QDateTime m_volumeTime;
    mutable double m_sensitivity = 0.0;
    mutable bool m_isCustomSensitivity = false;
    mutable double m_analogGain = 0.0;
    mutable bool m_calibrated = false;
    double m_defaultAnalogGain = 0.0;
    mutable QVector<QPair<double, double>> m_frequencyResponse;
    QVector<double> m_volumeCurve;
    // A download of this object is running (never copied).
    bool m_downloading = false;

    // The lock of the profile store (see MicrophoneProfileStore), which also guards the cached
    // fields of every profile.
    static QMutex &lock();

private:
    // Platform back end. getDeviceId runs during construction; refreshVolume is called with
    // lock() held (or before the profile is shared) and must not take it.
    void getDeviceId();
    void refreshVolume() const;

    // The following run with lock() held.
    static MicrophoneProfileStore &store();
    // This profile's group of the store.
    QVariant storedValueLocked(const QString &p_key) const;
    void writeLocked(const QString &p_key, const QVariant &p_value);
    void removeLocked(const QString &p_key);
    double sensitivityLocked() const;
    double analogGainLocked() const;
    double volumeLocked() const;
    double volumeAsdBLocked() const;
    void refreshVolumeIfStaleLocked() const;
    void setCalibratedLocked(bool p_calibrated);
    void setIsCustomSensitivityLocked(bool p_custom);
    QVector<QPair<double, double>> frequencyResponseLocked() const;
    void copyFieldsFrom(const AdvancedAudioDeviceInfo &p_other);
};

#endif // ADVANCEDAUDIODEVICEINFO_H
