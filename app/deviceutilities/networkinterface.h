#ifndef NETWORKINTERFACE_H
#define NETWORKINTERFACE_H

#include "networkbackend.h"

#include <QObject>

// One network interface of the device: its name, kind, state, IPv4 address and whether it is
// switched on. Setting `powered` asks the system to switch it; until the system has answered, its
// reports do not overwrite the value asked for.
class NetworkInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(NetworkSettingsType::Types type READ type CONSTANT)
    Q_PROPERTY(NetworkSettingsState::States state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString ipv4Address READ ipv4Address NOTIFY ipv4AddressChanged)
    Q_PROPERTY(bool powered READ powered WRITE setPowered NOTIFY poweredChanged)

public:
    explicit NetworkInterface(const NetworkInterfaceInfo &p_info, QObject *p_parent = nullptr);

    QString name() const { return m_info.name; }
    NetworkSettingsType::Types type() const { return m_info.type; }
    NetworkSettingsState::States state() const { return m_info.state; }
    QString ipv4Address() const { return m_info.ipv4Address; }
    bool powered() const { return m_info.powered; }
    // Emits poweredChanged() and powerRequested() only when the value changes.
    void setPowered(bool p_powered);

    // Takes what the system reports now (the name and kind stay).
    void update(const NetworkInterfaceInfo &p_info);
    // The system has answered the last power request.
    void powerRequestEnded() { m_powerPending = false; }

signals:
    void stateChanged();
    void ipv4AddressChanged();
    void poweredChanged();
    void powerRequested(const QString &p_name, bool p_powered);

private:
    NetworkInterfaceInfo m_info;
    bool m_powerPending = false;
};

#endif // NETWORKINTERFACE_H
