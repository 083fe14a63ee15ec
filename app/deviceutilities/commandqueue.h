#ifndef COMMANDQUEUE_H
#define COMMANDQUEUE_H

#include "app/systemcommand.h"

#include <QObject>
#include <QThreadPool>

#include <functional>

// Runs system programs one after the other on a worker thread of its own, so that a slow or
// hanging program never blocks the user interface. Each run's outcome is handed to its callback on
// the queue's own thread, in the order of the requests; a callback still pending when the queue is
// destroyed is dropped.
class CommandQueue : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(const SystemCommand::Result &)>;

    explicit CommandQueue(QObject *p_parent = nullptr);
    // Waits for the program being run (at most its time-out) before going.
    ~CommandQueue() override;

    void run(const SystemCommand &p_command, const QStringList &p_arguments, int p_timeoutMs,
             Callback p_done = Callback());

    // Waits until every queued program has ended (tests).
    void waitForDone();

private:
    QThreadPool m_pool;
};

#endif // COMMANDQUEUE_H
