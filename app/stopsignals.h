#ifndef STOPSIGNALS_H
#define STOPSIGNALS_H

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Ends the program through its normal quit path when the process is asked to stop: SIGTERM (the
// service manager's stop and restart), SIGINT and SIGHUP make the event loop quit, so that the
// handlers of aboutToQuit run (an open measurement file gets its results) and main returns.
//
// The signal handler does nothing but write the signal's number to a socket pair, the one thing
// it may safely do; the event loop reads it there and quits. One object per process; while it
// lives, it replaces the handlers of the three signals, and puts the previous ones back when it
// goes.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject *p_parent = nullptr);
    ~StopSignals() override;

    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Whether the handlers are installed (the socket pair could be made).
    bool isActive() const { return m_notifier != nullptr; }

signals:
    // A stop signal arrived; the event loop is told to quit right after.
    void received(int p_signal);

private:
    static constexpr int signalCount = 3;
    static const int handledSignals[signalCount];

    static void handle(int p_signal);
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[signalCount];
};

#endif // STOPSIGNALS_H
