#ifndef ABSTRACTPROCESSINGMODULE_H
#define ABSTRACTPROCESSINGMODULE_H

#include "processingresults.h"

#include <QAudioFormat>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QVector>

#include <atomic>

class AbstractAudioInput;
class QThread;

// Registers the engine's types for queued connections; safe to call any number of times.
void registerEngineMetaTypes();

// Base of the block-processing modules: the module lives in a worker thread of its own, receives
// the sample blocks of its capture source there and emits one record per integration block.
class AbstractProcessingModule : public QObject
{
    Q_OBJECT

public:
    AbstractProcessingModule();
    ~AbstractProcessingModule() override;

    void setAudioInput(AbstractAudioInput *p_input);
    AbstractAudioInput *audioInput() const { return m_audioInput; }
    QAudioFormat audioFormat() const;
    double dBOffsetFStoSPL() const;

    virtual void start();
    virtual void stop();
    virtual void reset();
    virtual void processInputData(const QVector<double> &p_data, qint64 p_timestampMs,
                                  const QDateTime &p_dateTime) = 0;

    qint64 elapsed() const;
    bool isRunning() const { return m_running; }

signals:
    void processingResultsReady(ProcessingResults p_result);

public slots:
    void onInputDataReady(QVector<double> p_data);

protected:
    // Stops receiving blocks and ends the worker thread, waiting for a block in progress to
    // finish. Each concrete module calls it first thing in its destructor, before its own
    // members go; later calls do nothing.
    void shutdown();
    // Whether levels can be computed at the rate (the weighting filters exist for it); a refused
    // rate is logged once, not for every block.
    bool rateUsable(int p_sampleRate);

private:
    AbstractAudioInput *m_audioInput = nullptr;
    std::atomic<bool> m_running{false};
    QThread *m_thread = nullptr;
    QMetaObject::Connection m_inputConnection;

    mutable QMutex m_timeLock;
    QElapsedTimer m_elapsedTimer;
    qint64 m_accumulatedMs = 0;
    std::atomic<qint64> m_sampleCount{0};
    bool m_refusing = false; // worker thread only
    int m_refusedRate = 0;
};

#endif // ABSTRACTPROCESSINGMODULE_H
