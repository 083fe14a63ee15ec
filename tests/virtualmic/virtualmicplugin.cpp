/*
 * Serves made-up capture devices to Qt Multimedia from an INI file that is read again for each
 * device list, device description and new input. An input's timer drives the data: each tick works
 * out from the elapsed time how many frames are due, encodes them in the set format and pushes
 * them into a stream, which the reader empties after readyRead. Starting an input makes a new
 * stream and stopping deletes it, so a stream pointer is good only until the next start() or
 * stop(). Events are appended to a log that the tests read.
 */
#include "virtualmicplugin.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace
{
QString eventLogPath()
{
    const QString path = qEnvironmentVariable(KST_VIRTUALMIC_CONFIG_ENV);
    if (path.isEmpty())
        return {};
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("eventLog")).toString();
}

QList<VirtualMic::Device> configuredDevices()
{
    const QString path = qEnvironmentVariable(KST_VIRTUALMIC_CONFIG_ENV);
    if (path.isEmpty())
        return {};
    QSettings settings(path, QSettings::IniFormat);
    return VirtualMic::readDevices(settings);
}

// If names repeat, the first device wins. *p_device is written only on success.
bool findDevice(const QByteArray &p_name, VirtualMic::Device *p_device)
{
    for (const VirtualMic::Device &d : configuredDevices()) {
        if (d.name.toUtf8() == p_name) {
            *p_device = d;
            return true;
        }
    }
    return false;
}

// The lowest byte comes first: 0x44, 0xAC gives 0xAC44 = 44100. p_bytes may be at most 4, the
// width of the result.
quint32 readLe(const uchar *p, int p_bytes)
{
    quint32 v = 0;
    for (int i = 0; i < p_bytes; ++i)
        v |= quint32(p[i]) << (8 * i);
    return v;
}

// Channel 0 of a RIFF/WAVE file (integer PCM of 8 to 32 bits or 32-bit float) as samples of full
// scale 1.0; empty when the file cannot be read.
QVector<double> readWav(const QString &p_path)
{
    QFile file(p_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    const auto *d = reinterpret_cast<const uchar *>(all.constData());
    if (all.size() < 12 || all.left(4) != "RIFF" || all.mid(8, 4) != "WAVE")
        return {};
    int format = 0, channels = 0, bits = 0;
    qsizetype pos = 12;
    // Walks the chunks, each an 8-byte header (id and size) followed by its body. A chunk that
    // claims more bytes than the file has ends the walk, and the result is empty.
    while (pos + 8 <= all.size()) {
        const QByteArray id = all.mid(pos, 4);
        const qsizetype size = readLe(d + pos + 4, 4);
        const qsizetype body = pos + 8;
        if (body + size > all.size())
            break;
        if (id == "fmt " && size >= 16) {
            format = int(readLe(d + body, 2));
            channels = int(readLe(d + body + 2, 2));
            bits = int(readLe(d + body + 14, 2));
            // In the extensible layout the actual format tag sits at offset 24 of the body, hence
            // the larger minimum size.
            if (format == 0xFFFE && size >= 26)
                format = int(readLe(d + body + 24, 2));
        } else if (id == "data" && channels > 0 && bits % 8 == 0 && bits >= 8 && bits <= 32) {
            // Reached only after a usable fmt chunk, since channels starts at 0; that also keeps
            // the divisor below from being zero. Bytes after the last whole frame are left out.
            const int sampleBytes = bits / 8;
            const qsizetype frames = size / (sampleBytes * channels);
            QVector<double> samples(frames);
            for (qsizetype i = 0; i < frames; ++i) {
                const uchar *s = d + body + i * sampleBytes * channels;
                const quint32 u = readLe(s, sampleBytes);
                if (format == 3 && bits == 32) {
                    float f;
                    std::memcpy(&f, &u, 4);
                    samples[i] = f;
                } else if (bits == 8) {
                    samples[i] = (double(u) - 128.0) / 128.0;
                } else {
                    // Sign extension by hand: 0x8000 at 16 bits has its top bit set and becomes
                    // 32768 - 65536 = -32768, that is -1.0. The 64-bit type leaves room for 32-bit
                    // samples.
                    const qint64 v =
                        (u >> (bits - 1)) & 1 ? qint64(u) - (qint64(1) << bits) : qint64(u);
                    samples[i] = double(v) / std::ldexp(1.0, bits - 1);
                }
            }
            return samples;
        }
        // Bodies of odd length are padded by one byte, so after a size of 5 the next header starts
        // 6 bytes on.
        pos = body + size + (size & 1);
    }
    return {};
}
} // namespace

// --- Plugin
// ---------------------------------------------------------------------------------------

QList<QByteArray> VirtualMicPlugin::availableDevices(QAudio::Mode p_mode) const
{
    QList<QByteArray> names;
    if (p_mode != QAudio::AudioInput)
        return names;
    for (const VirtualMic::Device &d : configuredDevices())
        names << d.name.toUtf8();
    return names;
}

QAbstractAudioInput *VirtualMicPlugin::createInput(const QByteArray &p_device)
{
    VirtualMic::Device device;
    if (!findDevice(p_device, &device))
        return nullptr;
    return new VirtualMicInput(device, eventLogPath());
}

QAbstractAudioOutput *VirtualMicPlugin::createOutput(const QByteArray &)
{
    return nullptr;
}

QAbstractAudioDeviceInfo *VirtualMicPlugin::createDeviceInfo(const QByteArray &p_device,
                                                             QAudio::Mode p_mode)
{
    VirtualMic::Device device;
    if (!findDevice(p_device, &device)) {
        // A device that left the configuration: known by name, supporting nothing.
        device = VirtualMic::Device();
        device.name = QString::fromUtf8(p_device);
        // A default Device lists rates and sizes of its own. Unless these lists are emptied,
        // isFormatSupported() would accept formats for a device that is gone.
        device.sampleRates.clear();
        device.sampleSizes.clear();
        device.channelCounts.clear();
        device.sampleTypes.clear();
        device.byteOrders.clear();
    }
    return new VirtualMicDeviceInfo(device, p_mode);
}

// --- Device info
// ----------------------------------------------------------------------------------

VirtualMicDeviceInfo::VirtualMicDeviceInfo(const VirtualMic::Device &p_device, QAudio::Mode p_mode)
    : m_device(p_device), m_mode(p_mode)
{
}

QAudioFormat VirtualMicDeviceInfo::preferredFormat() const
{
    QAudioFormat format;
    if (m_device.sampleRates.isEmpty())
        return format;
    format.setSampleRate(m_device.sampleRates.first());
    // The first entry of each list is the preferred one. value(0) copes with an empty list, which
    // first() does not allow.
    format.setSampleSize(m_device.sampleSizes.value(0));
    format.setChannelCount(m_device.channelCounts.value(0));
    format.setSampleType(m_device.sampleTypes.value(0));
    format.setByteOrder(m_device.byteOrders.value(0));
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

bool VirtualMicDeviceInfo::isFormatSupported(const QAudioFormat &p_format) const
{
    // Each property is tested on its own, so every combination of listed values passes: a default
    // device takes 2 rates x 2 sizes x 2 channel counts = 8 formats.
    return m_mode == QAudio::AudioInput && p_format.codec() == QLatin1String("audio/pcm") &&
           m_device.sampleRates.contains(p_format.sampleRate()) &&
           m_device.sampleSizes.contains(p_format.sampleSize()) &&
           m_device.channelCounts.contains(p_format.channelCount()) &&
           m_device.sampleTypes.contains(p_format.sampleType()) &&
           m_device.byteOrders.contains(p_format.byteOrder());
}

QString VirtualMicDeviceInfo::deviceName() const
{
    return m_device.name;
}

QStringList VirtualMicDeviceInfo::supportedCodecs()
{
    return {QStringLiteral("audio/pcm")};
}

QList<int> VirtualMicDeviceInfo::supportedSampleRates()
{
    return m_device.sampleRates;
}

QList<int> VirtualMicDeviceInfo::supportedChannelCounts()
{
    return m_device.channelCounts;
}

QList<int> VirtualMicDeviceInfo::supportedSampleSizes()
{
    return m_device.sampleSizes;
}

QList<QAudioFormat::Endian> VirtualMicDeviceInfo::supportedByteOrders()
{
    return m_device.byteOrders;
}

QList<QAudioFormat::SampleType> VirtualMicDeviceInfo::supportedSampleTypes()
{
    return m_device.sampleTypes;
}

// --- Stream
// ---------------------------------------------------------------------------------------

VirtualMicStream::VirtualMicStream(int p_chunkBytes, QObject *p_parent)
    : QIODevice(p_parent), m_chunkBytes(p_chunkBytes)
{
    // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, so unread data stays
    // in m_pending, where readable() counts it.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// A p_limit of 0 or less means no limit. With a limit of 1000, 900 bytes waiting and 200 pushed,
// the last 100 are dropped.
void VirtualMicStream::push(const QByteArray &p_bytes, int p_limit)
{
    m_pending.append(p_bytes);
    // A reader that falls behind loses the newest bytes, as on a capture overrun.
    if (p_limit > 0 && m_pending.size() > p_limit)
        m_pending.truncate(p_limit);
}

qint64 VirtualMicStream::readable() const
{
    if (m_chunkBytes <= 0)
        return m_pending.size();
    // The remainder waits for more data: with 1000 bytes pending and chunks of 300, 900 are
    // readable.
    return m_pending.size() - m_pending.size() % m_chunkBytes;
}

qint64 VirtualMicStream::bytesAvailable() const
{
    return readable() + QIODevice::bytesAvailable();
}

qint64 VirtualMicStream::readData(char *p_data, qint64 p_maxSize)
{
    const qint64 n = qMin(p_maxSize, readable());
    std::memcpy(p_data, m_pending.constData(), size_t(n));
    m_pending.remove(0, int(n));
    return n;
}

// --- Input
// ----------------------------------------------------------------------------------------

VirtualMicInput::VirtualMicInput(const VirtualMic::Device &p_device, const QString &p_eventLog)
    : m_device(p_device), m_eventLog(p_eventLog)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &VirtualMicInput::onTick);
    if (m_device.signal == VirtualMic::Device::Wav)
        m_wav = readWav(m_device.wavFile);
}

VirtualMicInput::~VirtualMicInput()
{
    delete m_stream;
}

void VirtualMicInput::logEvent(const QString &p_event) const
{
    if (m_eventLog.isEmpty())
        return;
    // Opening and closing the file for each event lets a test see the line at once and keeps the
    // events of several inputs in order.
    QFile file(m_eventLog);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((p_event + ' ' + m_device.name + '\n').toUtf8());
}

void VirtualMicInput::setState(QAudio::State p_state)
{
    // Slots hear only of real changes, and m_state is set before the signal so that a slot calling
    // state() gets the new value.
    if (m_state == p_state)
        return;
    m_state = p_state;
    emit stateChanged(p_state);
}

void VirtualMicInput::start(QIODevice *)
{
    // Only the mode that hands out a device is served.
    m_error = QAudio::OpenError;
    emit errorChanged(m_error);
}

QIODevice *VirtualMicInput::start()
{
    // Failed starts count too, and stop() does not reset the number. With failFromStart at 2, the
    // first start works and all later ones fail.
    ++m_starts;
    m_timer.stop();
    delete m_stream;
    m_stream = nullptr;

    if (m_device.failFromStart > 0 && m_starts >= m_device.failFromStart) {
        logEvent(QStringLiteral("open-failed"));
        m_error = QAudio::OpenError;
        emit errorChanged(m_error);
        setState(QAudio::StoppedState);
        return nullptr;
    }
    logEvent(QStringLiteral("start"));

    m_error = QAudio::NoError;
    m_frames = 0;
    const bool stalls =
        m_device.stallAfter >= 0 && (m_device.stallStarts < 0 || m_starts <= m_device.stallStarts);
    // A stallAfter of 0.5 at 48000 Hz stalls at frame 24000; -1 stands for no stall. The rate is
    // taken here, so the format must be set before start().
    m_stallFrame = stalls ? qint64(m_device.stallAfter * m_format.sampleRate()) : -1;
    m_stream = new VirtualMicStream(m_device.chunkBytes, this);
    m_clock.start();
    m_timer.start(10);
    setState(QAudio::ActiveState);
    return m_stream;
}

void VirtualMicInput::stop()
{
    // A second stop(), or one after a failed start, finds nothing to end and logs no event.
    if (m_state == QAudio::StoppedState && !m_stream)
        return;
    logEvent(QStringLiteral("stop"));
    m_timer.stop();
    delete m_stream;
    m_stream = nullptr;
    setState(QAudio::StoppedState);
}

void VirtualMicInput::reset()
{
    stop();
}

void VirtualMicInput::suspend()
{
    // Only the timer halts. m_clock runs on, so the first tick after resume() produces the frames
    // of the whole pause.
    m_timer.stop();
    setState(QAudio::SuspendedState);
}

void VirtualMicInput::resume()
{
    if (m_stream) {
        m_timer.start(10);
        setState(QAudio::ActiveState);
    }
}

int VirtualMicInput::bytesReady() const
{
    if (m_device.zeroBytesReady || !m_stream)
        return 0;
    return int(m_stream->readable());
}

int VirtualMicInput::periodSize() const
{
    // 20 ms of audio.
    return m_format.sampleRate() / 50 * m_format.bytesPerFrame();
}

void VirtualMicInput::setBufferSize(int p_value)
{
    m_bufferSize = p_value;
}

int VirtualMicInput::bufferSize() const
{
    return m_bufferSize;
}

void VirtualMicInput::setNotifyInterval(int p_milliSeconds)
{
    m_notifyInterval = p_milliSeconds;
}

int VirtualMicInput::notifyInterval() const
{
    return m_notifyInterval;
}

qint64 VirtualMicInput::processedUSecs() const
{
    return m_format.sampleRate() > 0 ? m_frames * 1000000 / m_format.sampleRate() : 0;
}

qint64 VirtualMicInput::elapsedUSecs() const
{
    // This is wall-clock time, not scaled by speed: at speed 20 processedUSecs() grows about
    // twenty times as fast.
    return m_state == QAudio::StoppedState ? 0 : m_clock.nsecsElapsed() / 1000;
}

QAudio::Error VirtualMicInput::error() const
{
    return m_error;
}

QAudio::State VirtualMicInput::state() const
{
    return m_state;
}

void VirtualMicInput::setFormat(const QAudioFormat &p_format)
{
    m_format = p_format;
}

QAudioFormat VirtualMicInput::format() const
{
    return m_format;
}

void VirtualMicInput::setVolume(qreal p_volume)
{
    m_volume = p_volume;
}

qreal VirtualMicInput::volume() const
{
    return m_volume;
}

double VirtualMicInput::sample(qint64 p_frame)
{
    const int rate = m_format.sampleRate();
    switch (m_device.signal) {
    case VirtualMic::Device::Sine:
        return m_device.amplitude *
               std::sin(2.0 * M_PI * m_device.frequency * double(p_frame) / rate);
    case VirtualMic::Device::Ramp: {
        // Full scale of the integer format (2^23 for float), so every step is exact.
        const int bits = m_format.sampleType() == QAudioFormat::Float ? 24 : m_format.sampleSize();
        const qint64 period = qint64(1) << (bits - 1);
        return double(p_frame % period) / double(period);
    }
    case VirtualMic::Device::Noise:
        // This draws the next random number whatever the frame, so encode() calls sample() once
        // per frame, outside its channel loop.
        return std::uniform_real_distribution<double>(-m_device.amplitude,
                                                      m_device.amplitude)(m_random);
    case VirtualMic::Device::Wav:
        return m_wav.isEmpty() ? 0.0 : m_wav[int(p_frame % m_wav.size())];
    case VirtualMic::Device::Silence:
        break;
    }
    return 0.0;
}

QByteArray VirtualMicInput::encode(qint64 p_from, qint64 p_to)
{
    const int channels = qMax(1, m_format.channelCount());
    const bool isFloat = m_format.sampleType() == QAudioFormat::Float;
    const int sampleBytes = isFloat ? 4 : m_format.sampleSize() / 8;
    const int bits = sampleBytes * 8;
    const bool bigEndian = m_format.byteOrder() == QAudioFormat::BigEndian;
    QByteArray bytes;
    bytes.reserve(int((p_to - p_from) * channels * sampleBytes));

    for (qint64 frame = p_from; frame < p_to; ++frame) {
        const double x = sample(frame);
        for (int c = 0; c < channels; ++c) {
            const double value = c == 0 ? x : 0.0;
            quint32 u = 0;
            if (isFloat) {
                const float f = float(value);
                std::memcpy(&u, &f, 4);
            } else {
                const double full = std::ldexp(1.0, bits - 1);
                // At 16 bits 1.0 scales to 32768, one above the range, and is held at 32767; -1.0
                // fits as -32768.
                const qint64 v =
                    qBound(qint64(-full), qint64(std::llround(value * full)), qint64(full) - 1);
                // Unsigned samples are shifted up by half the range, so silence becomes 32768 at
                // 16 bits, on the silent channels as well.
                u = m_format.sampleType() == QAudioFormat::UnSignedInt ? quint32(v + qint64(full))
                                                                       : quint32(v);
            }
            for (int b = 0; b < sampleBytes; ++b) {
                // For 24-bit samples the shifts run 16, 8, 0 in big-endian order and 0, 8, 16 in
                // little-endian order.
                const int shift = bigEndian ? 8 * (sampleBytes - 1 - b) : 8 * b;
                bytes.append(char((u >> shift) & 0xFF));
            }
        }
    }
    return bytes;
}

void VirtualMicInput::onTick()
{
    if (!m_stream)
        return;
    const int rate = m_format.sampleRate();
    // The target comes from the total time since start(), not from a count of ticks, so late ticks
    // are made up for and rounding errors do not build up. 50 ms at speed 20 and 48000 Hz make
    // 48000 frames.
    qint64 target = qint64(double(m_clock.nsecsElapsed()) * m_device.speed * rate / 1e9);
    // Holding the target at m_stallFrame delivers exactly the frames before the stall; later ticks
    // then find nothing new to encode.
    const bool stalled = m_stallFrame >= 0 && target >= m_stallFrame;
    if (stalled)
        target = m_stallFrame;

    if (target > m_frames) {
        const QByteArray bytes = encode(m_frames, target);
        m_frames = target;
        m_stream->push(bytes, m_bufferSize);
    }
    // The signal is repeated on each tick while readable bytes are left. It comes last because a
    // slot may call stop(), which deletes m_stream.
    if (m_stream->readable() > 0 || (stalled && m_device.stallNotifies))
        emit m_stream->readyRead();
}
