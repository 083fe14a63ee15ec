/*
 * Gives block-processing modules a worker thread, a connection to the capture source, a clock and
 * a check of the sample rate. The constructor moves the module into its thread, so blocks emitted
 * from another thread are queued and handled there. start() makes the connection,
 * onInputDataReady() stamps each block and passes it to the subclass's processInputData(), and
 * stop() disconnects and banks the elapsed time. The running flag and the sample count are atomic,
 * while the mutex guards the timer and the banked time.
 */
#include "abstractprocessingmodule.h"

#include "abstractaudioinput.h"

#include "signalprocessingtoolbox.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

void registerEngineMetaTypes()
{
    // The initialiser of a local static runs once, even when several threads make the first call
    // together.
    static const bool registered = [] {
        qRegisterMetaType<ProcessingResults>("ProcessingResults");
        qRegisterMetaType<QVector<double>>("QVector<double>");
        return true;
    }();
    Q_UNUSED(registered)
}

AbstractProcessingModule::AbstractProcessingModule() : QObject(nullptr), m_thread(new QThread)
{
    registerEngineMetaTypes();
    moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

AbstractProcessingModule::~AbstractProcessingModule()
{
    shutdown();
    delete m_thread;
}

void AbstractProcessingModule::shutdown()
{
    if (m_inputConnection)
        QObject::disconnect(m_inputConnection);
    // Cleared before the wait, so that a block not yet begun is dropped by onInputDataReady().
    m_running = false;
    if (m_thread->isRunning()) {
        m_thread->quit();
        m_thread->wait();
    }
}

void AbstractProcessingModule::setAudioInput(AbstractAudioInput *p_input)
{
    m_audioInput = p_input;
}

QAudioFormat AbstractProcessingModule::audioFormat() const
{
    return m_audioInput ? m_audioInput->audioFormat() : QAudioFormat();
}

double AbstractProcessingModule::dBOffsetFStoSPL() const
{
    return m_audioInput ? m_audioInput->dBOffsetFStoSPL() : 0.0;
}

void AbstractProcessingModule::start()
{
    if (!m_audioInput)
        return;
    // Timestamps begin at zero again, while the time banked by stop() is kept.
    m_sampleCount = 0;
    m_running = true;
    // One connection, however often start() is called: a second one would double every block.
    if (!m_inputConnection)
        m_inputConnection = connect(m_audioInput, &AbstractAudioInput::dataReady, this,
                                    &AbstractProcessingModule::onInputDataReady);
}

void AbstractProcessingModule::stop()
{
    if (!m_audioInput)
        return;
    // Only this module's own connection: other receivers of the source keep theirs.
    if (m_inputConnection) {
        QObject::disconnect(m_inputConnection);
        m_inputConnection = QMetaObject::Connection();
    }
    m_running = false;
    QMutexLocker lock(&m_timeLock);
    // Invalidating the timer after banking its time makes a second stop() add nothing.
    if (m_elapsedTimer.isValid())
        m_accumulatedMs += m_elapsedTimer.elapsed();
    m_elapsedTimer.invalidate();
}

void AbstractProcessingModule::reset()
{
    if (!m_audioInput)
        return;
    QMutexLocker lock(&m_timeLock);
    m_accumulatedMs = 0;
}

qint64 AbstractProcessingModule::elapsed() const
{
    QMutexLocker lock(&m_timeLock);
    return m_accumulatedMs + (m_elapsedTimer.isValid() ? m_elapsedTimer.elapsed() : 0);
}

void AbstractProcessingModule::onInputDataReady(QVector<double> p_data)
{
    // A block already queued when the module was stopped is not part of any running period.
    if (!m_running)
        return;
    {
        QMutexLocker lock(&m_timeLock);
        // The clock starts with the first block, so the time a source needs to deliver it is not
        // counted.
        if (!m_elapsedTimer.isValid())
            m_elapsedTimer.start();
    }
    // The count includes this block, so the timestamp marks its end: the first 24000 samples at
    // 48000 Hz give 500 ms.
    const qint64 count = m_sampleCount += p_data.size();
    const int rate = audioFormat().sampleRate();
    const qint64 timestampMs = rate > 0 ? count * 1000 / rate : 0;
    processInputData(p_data, timestampMs, QDateTime::currentDateTime());
}

bool AbstractProcessingModule::rateUsable(int p_sampleRate)
{
    // Without weighting filters an unweighted level would be reported as LAeq and LCeq.
    if (SignalProcessingToolbox::weightingSupported(p_sampleRate)) {
        m_refusing = false;
        return true;
    }
    // Another refused rate, or the same one after a usable rate, is logged again.
    if (!m_refusing || p_sampleRate != m_refusedRate)
        qWarning() << "No weighting filters for a sample rate of" << p_sampleRate
                   << "Hz: blocks are dropped";
    m_refusing = true;
    m_refusedRate = p_sampleRate;
    return false;
}
