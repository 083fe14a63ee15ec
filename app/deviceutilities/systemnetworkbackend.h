#ifndef SYSTEMNETWORKBACKEND_H
#define SYSTEMNETWORKBACKEND_H

#include "commandqueue.h"
#include "networkbackend.h"

#include <QTimer>

// The machine's network interfaces as Qt sees them (QNetworkInterface, the loopback left out),
// looked at again every few seconds since the system sends no notice. An interface is switched
// on or off with "ip link set dev <name> up|down".
class SystemNetworkBackend : public NetworkBackend
{
    Q_OBJECT

public:
    static constexpr int pollIntervalMs = 3000;
    static constexpr int commandTimeoutMs = 10000;

    explicit SystemNetworkBackend(QObject *p_parent = nullptr);

    QVector<NetworkInterfaceInfo> interfaces() const override { return m_interfaces; }
    void setPowered(const QString &p_name, bool p_powered) override;

    // The interfaces of the machine now.
    static QVector<NetworkInterfaceInfo> readInterfaces();
    // Whether p_name can be an interface name handed to a program (no option, no path).
    static bool isPlainInterfaceName(const QString &p_name);

private:
    void poll();

    CommandQueue m_commands;
    QTimer m_pollTimer;
    QVector<NetworkInterfaceInfo> m_interfaces;
};

#endif // SYSTEMNETWORKBACKEND_H
