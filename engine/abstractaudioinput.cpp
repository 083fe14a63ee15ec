/*
 * Turns the raw PCM bytes of a capture source into normalised samples of its first channel and
 * hands them on by signal. processInputData drives the path: it asks the source for its format,
 * converts the block with convertSamples, updates the smoothed peak and then emits the saturation
 * before the samples. The size helpers decide which formats can be converted; for the others they
 * return 0 and the block that is sent on is empty.
 */
#include "abstractaudioinput.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

AbstractAudioInput::AbstractAudioInput(QObject *parent) : QObject(parent) {}

bool AbstractAudioInput::hasFrequencyResponse()
{
    return false;
}

QVector<QPair<double, double>> AbstractAudioInput::frequencyResponse()
{
    return {};
}

int AbstractAudioInput::bytesPerSample(const QAudioFormat &p_format)
{
    switch (p_format.sampleType()) {
    // Float samples count as 32 bits wide, whatever sampleSize() says.
    case QAudioFormat::Float:
        return 4;
    case QAudioFormat::SignedInt:
    case QAudioFormat::UnSignedInt:
        switch (p_format.sampleSize()) {
        case 8:
        case 16:
        case 24:
        case 32:
            return p_format.sampleSize() / 8;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

int AbstractAudioInput::bytesPerFrame(const QAudioFormat &p_format)
{
    // A channel count below 1 is taken as mono, so a convertible format never has a frame of 0
    // bytes.
    return bytesPerSample(p_format) * qMax(1, p_format.channelCount());
}

QVector<double> AbstractAudioInput::convertSamples(const QByteArray &p_data,
                                                   const QAudioFormat &p_format)
{
    const int sampleBytes = bytesPerSample(p_format);
    const int frameBytes = bytesPerFrame(p_format);
    // The frame size is 0 as well in this case, and the division below would fail.
    if (sampleBytes == 0)
        return {};

    // Only the first channel of each frame is measured; a trailing partial frame is ignored.
    const int count = p_data.size() / frameBytes;
    QVector<double> samples(count);
    const auto *bytes = reinterpret_cast<const uchar *>(p_data.constData());
    const bool isFloat = p_format.sampleType() == QAudioFormat::Float;
    const bool isSigned = p_format.sampleType() == QAudioFormat::SignedInt;
    const int bits = sampleBytes * 8;
    // Half the integer range: 32768 for 16 bits, so the bytes 00 80 give -32768 and then -1.0,
    // while an unsigned 8-bit 128 gives 0.0.
    const double fullScale = std::ldexp(1.0, bits - 1);

    for (int i = 0; i < count; ++i) {
        const uchar *s = bytes + qsizetype(i) * frameBytes;
        double value = 0.0;
        if (isFloat) {
            const quint32 raw = qFromLittleEndian<quint32>(s);
            float f;
            std::memcpy(&f, &raw, sizeof f);
            value = f;
        } else {
            quint32 u = 0;
            for (int b = 0; b < sampleBytes; ++b)
                u |= quint32(s[b]) << (8 * b);
            if (isSigned) {
                // Sign-extend the little-endian integer of this width.
                const qint64 v =
                    (u & (quint64(1) << (bits - 1))) ? qint64(u) - (qint64(1) << bits) : qint64(u);
                value = double(v) / fullScale;
            } else {
                value = (double(u) - fullScale) / fullScale;
            }
        }
        samples[i] = value;
    }
    return samples;
}

void AbstractAudioInput::processInputData(const QByteArray &p_data, const QDateTime &p_dateTime)
{
    Q_UNUSED(p_dateTime)
    const QVector<double> samples = convertSamples(p_data, audioFormat());

    double peak = 0.0;
    for (double s : samples)
        peak = qMax(peak, std::fabs(s));
    // Each block halves the weight of the earlier ones: from 0, a peak of 1.0 gives 0.5 and index
    // 50, and a silent block after it gives 25.
    m_smoothedPeak = (peak + m_smoothedPeak) / 2.0;

    emit saturationIndex(int(std::ceil(m_smoothedPeak * 100.0)));
    emit dataReady(samples);
}
