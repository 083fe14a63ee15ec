#ifndef VIRTUALMIC_H
#define VIRTUALMIC_H

// Drives the virtual microphone, a test-only Qt Multimedia audio plugin whose capture devices and
// signals the test chooses (see VirtualMic::Device in virtualmicconfig.h).
//
//     VirtualMic::Rig mic;                    // before the first use of QAudioDeviceInfo
//     VirtualMic::Device d;
//     d.name = "sysdefault:CARD=U18dB";
//     d.speed = 20;                           // twenty seconds of sound per second
//     mic.setDevices({d});
//     QAudioDeviceInfo info = VirtualMic::Rig::device(d.name);
//
// The rig makes the plugin folder Qt's only plugin path, so the system's ALSA and PulseAudio
// realms stay out of the device lists. Qt reads the audio plugins once per process: create the
// rig before anything asks Qt for an audio device. The configuration may change at any time;
// device lists and new inputs follow it.

#include "virtualmicconfig.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

namespace VirtualMic
{

// The peak amplitude of the test tone: 20 log10(0.5) - 3.01 = -9.03 dBFS RMS.
constexpr double ToneAmplitude = 0.5;

// The test tone on a device of that name: a 1 kHz sine of the given peak amplitude, twenty seconds
// of sound per second.
inline Device tone(const QString &p_name, double p_amplitude = ToneAmplitude)
{
    Device d;
    d.name = p_name;
    d.signal = Device::Sine;
    d.frequency = 1000.0;
    d.amplitude = p_amplitude;
    d.speed = 20.0;
    return d;
}

class Rig
{
public:
    Rig()
    {
        QCoreApplication::setLibraryPaths({QStringLiteral(KST_VIRTUALMIC_PLUGIN_DIR)});
        qputenv(KST_VIRTUALMIC_CONFIG_ENV, configPath().toUtf8());
        setDevices({});
    }
    ~Rig() { qunsetenv(KST_VIRTUALMIC_CONFIG_ENV); }
    Rig(const Rig &) = delete;
    Rig &operator=(const Rig &) = delete;

    // Replaces the virtual devices.
    void setDevices(const QList<Device> &p_devices)
    {
        QSettings settings(configPath(), QSettings::IniFormat);
        writeDevices(settings, p_devices, eventLogPath());
    }

    // The capture device of that name in Qt's list (a null device when there is none).
    static QAudioDeviceInfo device(const QString &p_name)
    {
        for (const QAudioDeviceInfo &info : QAudioDeviceInfo::availableDevices(QAudio::AudioInput))
            if (info.deviceName() == p_name)
                return info;
        return {};
    }

    // What the inputs did, oldest first: "start <name>", "stop <name>", "open-failed <name>".
    QStringList events() const
    {
        QFile file(eventLogPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    int count(const QString &p_event, const QString &p_device) const
    {
        return events().count(p_event + ' ' + p_device);
    }

    void clearEvents() { QFile::remove(eventLogPath()); }

    QString dir() const { return m_dir.path(); }

    // Writes a mono 16-bit PCM WAV file.
    static bool writeWav(const QString &p_path, const QVector<double> &p_samples, int p_rate)
    {
        QByteArray data;
        for (double x : p_samples) {
            const qint16 v = qint16(qBound(-32768.0, std::round(x * 32768.0), 32767.0));
            char b[2];
            qToLittleEndian(v, b);
            data.append(b, 2);
        }
        QByteArray header;
        auto u32 = [&header](quint32 v) {
            char b[4];
            qToLittleEndian(v, b);
            header.append(b, 4);
        };
        auto u16 = [&header](quint16 v) {
            char b[2];
            qToLittleEndian(v, b);
            header.append(b, 2);
        };
        header.append("RIFF");
        u32(quint32(36 + data.size()));
        header.append("WAVEfmt ");
        u32(16);
        u16(1);
        u16(1);
        u32(quint32(p_rate));
        u32(quint32(p_rate * 2));
        u16(2);
        u16(16);
        header.append("data");
        u32(quint32(data.size()));
        QFile file(p_path);
        return file.open(QIODevice::WriteOnly) &&
               file.write(header + data) == header.size() + data.size();
    }

private:
    QString configPath() const { return m_dir.filePath(QStringLiteral("virtualmic.ini")); }
    QString eventLogPath() const { return m_dir.filePath(QStringLiteral("events.log")); }

    QTemporaryDir m_dir;
};

} // namespace VirtualMic

#endif // VIRTUALMIC_H
