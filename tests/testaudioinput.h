#ifndef TESTAUDIOINPUT_H
#define TESTAUDIOINPUT_H

#include "engine/abstractaudioinput.h"

#include <QMutex>
#include <QMutexLocker>

// A capture source driven by the test: its format, offset and frequency response are set by the
// test (and read from the module's thread); push() emits a block of samples as a device would,
// processInputData() converts raw bytes of the format as a device's input does.
class TestAudioInput : public AbstractAudioInput
{
    Q_OBJECT

public:
    using AbstractAudioInput::processInputData;

    explicit TestAudioInput(int p_sampleRate = 48000, QObject *parent = nullptr)
        : AbstractAudioInput(parent)
    {
        setSampleRate(p_sampleRate);
    }

    void setSampleRate(int p_rate)
    {
        QMutexLocker lock(&m_lock);
        m_format.setSampleRate(p_rate);
        m_format.setChannelCount(1);
        m_format.setSampleSize(16);
        m_format.setSampleType(QAudioFormat::SignedInt);
        m_format.setCodec(QStringLiteral("audio/pcm"));
    }
    void setFormat(const QAudioFormat &p_format)
    {
        QMutexLocker lock(&m_lock);
        m_format = p_format;
    }
    void setOffset(double p_offset)
    {
        QMutexLocker lock(&m_lock);
        m_offset = p_offset;
    }
    void setResponse(QVector<QPair<double, double>> p_response)
    {
        QMutexLocker lock(&m_lock);
        m_response = p_response;
    }

    QAudioFormat audioFormat() override
    {
        QMutexLocker lock(&m_lock);
        return m_format;
    }
    void start() override {}
    void stop() override {}
    double dBOffsetFStoSPL() override
    {
        QMutexLocker lock(&m_lock);
        return m_offset;
    }
    bool hasFrequencyResponse() override
    {
        QMutexLocker lock(&m_lock);
        return !m_response.isEmpty();
    }
    QVector<QPair<double, double>> frequencyResponse() override
    {
        QMutexLocker lock(&m_lock);
        return m_response;
    }

    void push(const QVector<double> &p_block) { emit dataReady(p_block); }

private:
    QMutex m_lock;
    QAudioFormat m_format;
    double m_offset = 0.0;
    QVector<QPair<double, double>> m_response;
};

#endif // TESTAUDIOINPUT_H
