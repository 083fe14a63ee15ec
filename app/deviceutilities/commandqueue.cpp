/*
 * Hands each program to a one-thread pool and posts its result back through the event loop, so
 * callbacks need that loop running.
 */
#include "commandqueue.h"

#include <QMetaObject>

CommandQueue::CommandQueue(QObject *p_parent) : QObject(p_parent)
{
    // One worker: requests run in the order they were made.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

CommandQueue::~CommandQueue()
{
    // The queued jobs use this object, so they must end before it goes.
    m_pool.waitForDone();
}

void CommandQueue::run(const SystemCommand &p_command, const QStringList &p_arguments,
                       int p_timeoutMs, Callback p_done)
{
    m_pool.start([this, p_command, p_arguments, p_timeoutMs, p_done]() {
        const SystemCommand::Result result = p_command.run(p_arguments, p_timeoutMs);
        // Posting to this object drops the callback if it is destroyed first.
        if (p_done)
            QMetaObject::invokeMethod(
                this, [p_done, result]() { p_done(result); }, Qt::QueuedConnection);
    });
}

void CommandQueue::waitForDone()
{
    m_pool.waitForDone();
}
