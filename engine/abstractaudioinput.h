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

private:
    double m_smoothedPeak = 0.0;
};

#endif // ABSTRACTAUDIOINPUT_H
