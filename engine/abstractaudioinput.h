#ifndef ABSTRACTAUDIOINPUT_H
#define ABSTRACTAUDIOINPUT_H

#include <QAudioFormat>
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPair>
#include <QVector>

// A capture source: its format, start and stop, the offset from dBFS to dB SPL, the microphone's
// frequency response, and the blocks of normalised samples it delivers.
class AbstractAudioInput : public QObject
{
    Q_OBJECT

public:
    explicit AbstractAudioInput(QObject *parent = nullptr);

    virtual QAudioFormat audioFormat() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual double dBOffsetFStoSPL() = 0;
    virtual bool hasFrequencyResponse();
    virtual QVector<QPair<double, double>> frequencyResponse();

signals:
    void dataReady(QVector<double> p_data);
    void saturationIndex(int p_saturation);

protected:
    // Converts raw PCM bytes of audioFormat() into samples in [-1, 1), reports the smoothed
    // saturation and emits dataReady.
    void processInputData(const QByteArray &p_data, const QDateTime &p_dateTime);

public:
    // Bytes of one sample (one channel) of the format, 0 when the format cannot be converted.
    static int bytesPerSample(const QAudioFormat &p_format);
    // Bytes of one frame (every channel), 0 when the format cannot be converted.
    static int bytesPerFrame(const QAudioFormat &p_format);
    // The first channel of every whole frame of little-endian PCM bytes, as samples of full
    // scale 1.0; bytes after the last whole frame are ignored.
    static QVector<double> convertSamples(const QByteArray &p_data, const QAudioFormat &p_format);

private:
    double m_smoothedPeak = 0.0;
};

#endif // ABSTRACTAUDIOINPUT_H
