/*
 * Polls the machine's interfaces and reports a change only when a fresh reading differs from the
 * stored one. The stored reading is what interfaces() returns, and poll() is the one place that
 * renews it after construction. setPowered() checks the name, runs the ip program and answers with
 * powerRequestEnded() on both paths, then polls at once after a run so that the result need not
 * wait for the timer.
 */
#include "systemnetworkbackend.h"

#include "deviceprograms.h"
#include "app/mainapplogger.h"

#include <QFileInfo>
#include <QNetworkInterface>
#include <QRegularExpression>

namespace
{

NetworkSettingsType::Types typeOf(const QNetworkInterface &p_interface)
{
    switch (p_interface.type()) {
    case QNetworkInterface::Wifi:
        return NetworkSettingsType::Wifi;
    case QNetworkInterface::Ethernet:
        // Linux reports many wireless cards as Ethernet; the kernel knows better.
        return QFileInfo::exists(
                   QStringLiteral("/sys/class/net/%1/wireless").arg(p_interface.name()))
                   ? NetworkSettingsType::Wifi
                   : NetworkSettingsType::Wired;
    default:
        return NetworkSettingsType::Unknown;
    }
}

} // namespace

SystemNetworkBackend::SystemNetworkBackend(QObject *p_parent)
    : NetworkBackend(p_parent), m_interfaces(readInterfaces())
{
    m_pollTimer.setInterval(pollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &SystemNetworkBackend::poll);
    m_pollTimer.start();
}

QVector<NetworkInterfaceInfo> SystemNetworkBackend::readInterfaces()
{
    QVector<NetworkInterfaceInfo> result;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        NetworkInterfaceInfo info;
        info.name = interface.name();
        info.type = typeOf(interface);
        info.powered = flags.testFlag(QNetworkInterface::IsUp);
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                info.ipv4Address = entry.ip().toString();
                info.ipv4Mask = entry.netmask().toString();
                break;
            }
        }
        // The checks go from the weakest condition up: switched off is Idle, up but not running is
        // Disconnect, running without an IPv4 address is Ready, and running with one is Online.
        if (!info.powered)
            info.state = NetworkSettingsState::Idle;
        else if (!flags.testFlag(QNetworkInterface::IsRunning))
            info.state = NetworkSettingsState::Disconnect;
        else
            info.state = info.ipv4Address.isEmpty() ? NetworkSettingsState::Ready
                                                    : NetworkSettingsState::Online;
        result << info;
    }
    return result;
}

bool SystemNetworkBackend::isPlainInterfaceName(const QString &p_name)
{
    // The first character must be a letter or digit, so a name such as -eth0 cannot be read as an
    // option; a slash is in neither set.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.:@-]{0,14}$"));
    return plain.match(p_name).hasMatch();
}

void SystemNetworkBackend::poll()
{
    const QVector<NetworkInterfaceInfo> now = readInterfaces();
    if (now == m_interfaces)
        return;
    // Stored before the signal, because handlers of changed() call interfaces() and would
    // otherwise get the old reading.
    m_interfaces = now;
    emit changed();
}

void SystemNetworkBackend::setPowered(const QString &p_name, bool p_powered)
{
    if (!isPlainInterfaceName(p_name)) {
        qCWarning(MainAppLogger).noquote() << "Refused to switch the interface" << p_name;
        // A refusal is answered too; without it the interface would go on waiting and ignore
        // reported power states.
        emit powerRequestEnded(p_name);
        return;
    }
    m_commands.run(DevicePrograms::ip(),
                   {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("dev"), p_name,
                    p_powered ? QStringLiteral("up") : QStringLiteral("down")},
                   commandTimeoutMs, [this, p_name](const SystemCommand::Result &) {
                       // The answer comes first: it lifts the interface's hold, so that a change
                       // found by poll() can reach its powered value.
                       emit powerRequestEnded(p_name);
                       poll();
                   });
}
