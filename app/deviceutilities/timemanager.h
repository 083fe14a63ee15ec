#ifndef TIMEMANAGER_H
#define TIMEMANAGER_H

#include "commandqueue.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

// The system clock: network time on or off, the current time and the system time zone. Changes go
// to systemd's "timedatectl" (with a list of arguments, on a worker thread); a time zone is taken
// only when Qt knows its identifier.
class TimeManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ntp READ ntp WRITE setNtp NOTIFY ntpChanged)
    Q_PROPERTY(QDateTime time READ time NOTIFY timeChanged)
    Q_PROPERTY(QString timeZone READ timeZone WRITE setTimeZone NOTIFY timeZoneChanged)

public:
    // How long one run of timedatectl may take.
    static constexpr int commandTimeoutMs = 10000;

    // Reads whether network time is on (in the background: false until known).
    explicit TimeManager(QObject *p_parent = nullptr);

    bool ntp() const { return m_ntp; }
    // Shows the new value at once and runs "timedatectl set-ntp true|false"; a run that fails
    // brings the previous value back.
    void setNtp(bool p_ntp);

    // The current local date and time (timeChanged() comes every second).
    QDateTime time() const { return QDateTime::currentDateTime(); }

    QString timeZone() const { return m_timeZone; }
    // Runs "timedatectl set-timezone <id>" for a time zone Qt knows and takes it once the run
    // succeeded; an unknown identifier is refused (logged, nothing run).
    void setTimeZone(const QString &p_timeZone);

    static bool isKnownTimeZone(const QString &p_timeZone);

    // Waits until every command asked for has ended (tests).
    void waitForCommands() { m_commands.waitForDone(); }

signals:
    void ntpChanged();
    void timeChanged();
    void timeZoneChanged();

private:
    void readNtp();

    CommandQueue m_commands;
    QTimer m_clock;
    bool m_ntp = false;
    bool m_ntpRequested = false; // a change asked for outranks the first reading
    QString m_timeZone;
};

#endif // TIMEMANAGER_H
