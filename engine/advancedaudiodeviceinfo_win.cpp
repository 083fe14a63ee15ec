// Device listing and device name of the microphone profile.
#include "advancedaudiodeviceinfo.h"

#include <QDebug>

QList<AdvancedAudioDeviceInfo> AdvancedAudioDeviceInfo::availableDevices()
{
    QList<AdvancedAudioDeviceInfo> profiles;
    const QList<QAudioDeviceInfo> devices = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    for (const QAudioDeviceInfo &device : devices)
        qDebug() << "Found device : " << device.deviceName();
    for (const QAudioDeviceInfo &device : devices) {
        const QString name = device.deviceName();
        // Only names with one of these two prefixes go on. The match is case-sensitive and
        // includes the colon, so a plain "default" is skipped.
        if (!name.startsWith(QLatin1String("default:")) &&
            !name.startsWith(QLatin1String("sysdefault:")))
            continue;
        // A device that reports a single sample rate, or none, is left out, so the result can be
        // empty although devices were found.
        if (device.supportedSampleRates().size() > 1)
            profiles.append(AdvancedAudioDeviceInfo(device));
    }
    return profiles;
}

QString AdvancedAudioDeviceInfo::deviceName() const
{
    return m_info.deviceName();
}
