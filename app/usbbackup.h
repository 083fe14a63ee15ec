#ifndef USBBACKUP_H
#define USBBACKUP_H

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QThread;

// The copy of the data to the USB stick: one copy at a time, run by "rsync" beside the GUI thread
// (which goes on capturing), stopped when it outlasts its time limit. What must not cut a copy
// short, such as a restart of the program, waits for its end with whenIdle().
class UsbBackup : public QObject
{
    Q_OBJECT

public:
    // Longest time a copy may take before it is stopped.
    static constexpr int defaultTimeLimitMs = 600000;

    static UsbBackup *instance();

    explicit UsbBackup(QObject *p_parent = nullptr);
    // Waits for a running copy.
    ~UsbBackup() override;

    enum CopyStart { Started, AlreadyRunning, NoStick };
    // Copies the data folder and then the settings folder onto the USB stick, only onto a stick
    // that is mounted, one copy at a time.
    CopyStart startCopy(const QString &p_dataFolder, const QString &p_settingsFolder);

    // Starts a copy with these arguments for "rsync". False, and nothing started, while a copy
    // runs.
    bool start(const QStringList &p_arguments);
    bool isRunning() const { return !m_thread.isNull(); }

    int timeLimitMs() const { return m_timeLimitMs; }
    // For the copies started afterwards.
    void setTimeLimitMs(int p_ms) { m_timeLimitMs = p_ms; }

    // Runs p_action on this thread once no copy runs: at once when none runs, otherwise when the
    // running copy ends, and at the latest once its time limit has passed. Nothing runs when
    // p_context is destroyed first.
    void whenIdle(QObject *p_context, std::function<void()> p_action);

signals:
    // A copy ended: succeeded, or failed or stopped at its time limit.
    void finished(bool p_succeeded);

private:
    void onThreadFinished(QThread *p_thread, bool p_succeeded);

    QPointer<QThread> m_thread;
    QDeadlineTimer m_deadline;
    int m_timeLimitMs = defaultTimeLimitMs;
};

#endif // USBBACKUP_H
