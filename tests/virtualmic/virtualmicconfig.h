#ifndef VIRTUALMICCONFIG_H
#define VIRTUALMICCONFIG_H

// The configuration shared by the virtual microphone plugin and the tests that drive it: an INI
// file named by the environment variable below, read anew whenever the plugin lists devices,
// describes one or opens an input.

#define KST_VIRTUALMIC_CONFIG_ENV "KST_VIRTUALMIC_CONFIG"

#include <QAudioFormat>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace VirtualMic
{

// One virtual capture device.
struct Device {
    enum Signal { Sine, Silence, Ramp, Noise, Wav };

    QString name;
    QList<int> sampleRates{44100, 48000};
    QList<int> sampleSizes{16, 24};
    QList<int> channelCounts{1, 2};
    QList<QAudioFormat::SampleType> sampleTypes{QAudioFormat::SignedInt};
    QList<QAudioFormat::Endian> byteOrders{QAudioFormat::LittleEndian};

    // What the input serves on channel 0 (other channels carry silence):
    // Sine: amplitude * sin(2 pi frequency t); Silence; Ramp: (n % F) / F for the frame index n
    // since the start and F the integer format's full scale (2^15 at 16 bits, 2^23 at 24 bits),
    // exact, for checking that no frame is lost or repeated; Noise: uniform in
    // [-amplitude, amplitude]; Wav: channel 0 of wavFile, looped, at the device's rate.
    Signal signal = Sine;
    double amplitude = 0.5;
    double frequency = 1000.0;
    QString wavFile;

    // Audio seconds produced per wall-clock second.
    double speed = 1.0;
    // The input stops delivering after this many seconds of audio (negative: never), for the
    // first stallStarts starts of each input (negative: every start).
    double stallAfter = -1.0;
    int stallStarts = 1;
    // While stalled, keep signalling readyRead without data.
    bool stallNotifies = false;
    // bytesReady() always answers 0, as Qt's PulseAudio input does.
    bool zeroBytesReady = false;
    // Start number (1 = the first) from which every start of an input fails to open; 0: never.
    int failFromStart = 0;
    // Bytes are made readable only in whole multiples of this count (0: as produced), so reads
    // can end inside a sample.
    int chunkBytes = 0;
};

inline QString sampleTypeName(QAudioFormat::SampleType p_type)
{
    switch (p_type) {
    case QAudioFormat::SignedInt:
        return QStringLiteral("signed");
    case QAudioFormat::UnSignedInt:
        return QStringLiteral("unsigned");
    case QAudioFormat::Float:
        return QStringLiteral("float");
    default:
        return QStringLiteral("unknown");
    }
}

inline QAudioFormat::SampleType sampleTypeFromName(const QString &p_name)
{
    if (p_name == QLatin1String("signed"))
        return QAudioFormat::SignedInt;
    if (p_name == QLatin1String("unsigned"))
        return QAudioFormat::UnSignedInt;
    if (p_name == QLatin1String("float"))
        return QAudioFormat::Float;
    return QAudioFormat::Unknown;
}

inline QStringList intsToStrings(const QList<int> &p_values)
{
    QStringList list;
    for (int v : p_values)
        list << QString::number(v);
    return list;
}

inline QList<int> stringsToInts(const QStringList &p_values)
{
    QList<int> list;
    for (const QString &v : p_values)
        list << v.toInt();
    return list;
}

inline void writeDevices(QSettings &p_settings, const QList<Device> &p_devices,
                         const QString &p_eventLog)
{
    p_settings.clear();
    p_settings.setValue(QStringLiteral("eventLog"), p_eventLog);
    p_settings.beginWriteArray(QStringLiteral("devices"), p_devices.size());
    for (int i = 0; i < p_devices.size(); ++i) {
        const Device &d = p_devices[i];
        p_settings.setArrayIndex(i);
        p_settings.setValue("name", d.name);
        p_settings.setValue("sampleRates", intsToStrings(d.sampleRates));
        p_settings.setValue("sampleSizes", intsToStrings(d.sampleSizes));
        p_settings.setValue("channelCounts", intsToStrings(d.channelCounts));
        QStringList types;
        for (auto t : d.sampleTypes)
            types << sampleTypeName(t);
        p_settings.setValue("sampleTypes", types);
        QStringList orders;
        for (auto o : d.byteOrders)
            orders << (o == QAudioFormat::LittleEndian ? "little" : "big");
        p_settings.setValue("byteOrders", orders);
        p_settings.setValue("signal", int(d.signal));
        p_settings.setValue("amplitude", d.amplitude);
        p_settings.setValue("frequency", d.frequency);
        p_settings.setValue("wavFile", d.wavFile);
        p_settings.setValue("speed", d.speed);
        p_settings.setValue("stallAfter", d.stallAfter);
        p_settings.setValue("stallStarts", d.stallStarts);
        p_settings.setValue("stallNotifies", d.stallNotifies);
        p_settings.setValue("zeroBytesReady", d.zeroBytesReady);
        p_settings.setValue("failFromStart", d.failFromStart);
        p_settings.setValue("chunkBytes", d.chunkBytes);
    }
    p_settings.endArray();
    p_settings.sync();
}

inline QList<Device> readDevices(QSettings &p_settings)
{
    QList<Device> devices;
    const int count = p_settings.beginReadArray(QStringLiteral("devices"));
    for (int i = 0; i < count; ++i) {
        p_settings.setArrayIndex(i);
        Device d;
        d.name = p_settings.value("name").toString();
        d.sampleRates = stringsToInts(p_settings.value("sampleRates").toStringList());
        d.sampleSizes = stringsToInts(p_settings.value("sampleSizes").toStringList());
        d.channelCounts = stringsToInts(p_settings.value("channelCounts").toStringList());
        d.sampleTypes.clear();
        for (const QString &t : p_settings.value("sampleTypes").toStringList())
            d.sampleTypes << sampleTypeFromName(t);
        d.byteOrders.clear();
        for (const QString &o : p_settings.value("byteOrders").toStringList())
            d.byteOrders << (o == QLatin1String("big") ? QAudioFormat::BigEndian
                                                       : QAudioFormat::LittleEndian);
        d.signal = Device::Signal(p_settings.value("signal").toInt());
        d.amplitude = p_settings.value("amplitude").toDouble();
        d.frequency = p_settings.value("frequency").toDouble();
        d.wavFile = p_settings.value("wavFile").toString();
        d.speed = p_settings.value("speed").toDouble();
        d.stallAfter = p_settings.value("stallAfter").toDouble();
        d.stallStarts = p_settings.value("stallStarts").toInt();
        d.stallNotifies = p_settings.value("stallNotifies").toBool();
        d.zeroBytesReady = p_settings.value("zeroBytesReady").toBool();
        d.failFromStart = p_settings.value("failFromStart").toInt();
        d.chunkBytes = p_settings.value("chunkBytes").toInt();
        devices << d;
    }
    p_settings.endArray();
    return devices;
}

} // namespace VirtualMic

#endif // VIRTUALMICCONFIG_H
