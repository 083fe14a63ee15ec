#ifndef LOCALDEVICE_H
#define LOCALDEVICE_H

#include "commandqueue.h"

#include <QObject>

// Restarts or switches off the device through systemd's "systemctl" (KESTRALUM_SYSTEMCTL).
class LocalDevice : public QObject
{
    Q_OBJECT

public:
    static constexpr int commandTimeoutMs = 30000;

    using QObject::QObject;

    Q_INVOKABLE void reboot();
    Q_INVOKABLE void powerOff();

    // Waits until every command asked for has ended (tests).
    void waitForCommands() { m_commands.waitForDone(); }

signals:
    // The system refused or could not carry out the request.
    void failed();

private:
    void run(const QString &p_verb);

    CommandQueue m_commands;
};

#endif // LOCALDEVICE_H
