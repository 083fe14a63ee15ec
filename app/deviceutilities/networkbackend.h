#ifndef NETWORKBACKEND_H
#define NETWORKBACKEND_H

#include "networksettingstypes.h"

#include <QObject>
#include <QString>
#include <QVector>

// What the system tells of one network interface.
struct NetworkInterfaceInfo {
    QString name;
    NetworkSettingsType::Types type = NetworkSettingsType::Unknown;
    NetworkSettingsState::States state = NetworkSettingsState::Undefined;
    QString ipv4Address; // empty while it has none
    QString ipv4Mask;
    bool powered = false;

    bool operator==(const NetworkInterfaceInfo &p_other) const
    {
        return name == p_other.name && type == p_other.type && state == p_other.state &&
               ipv4Address == p_other.ipv4Address && ipv4Mask == p_other.ipv4Mask &&
               powered == p_other.powered;
    }
    bool operator!=(const NetworkInterfaceInfo &p_other) const { return !(*this == p_other); }
};

// Where the network settings come from and where their changes go: the system, or a stand-in in
// tests.
class NetworkBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The interfaces as they are now, in a stable order.
    virtual QVector<NetworkInterfaceInfo> interfaces() const = 0;
    // Switches an interface on or off; powerRequestEnded() follows, whatever the outcome.
    virtual void setPowered(const QString &p_name, bool p_powered) = 0;

signals:
    // The interfaces, or something of them, may have changed.
    void changed();
    void powerRequestEnded(const QString &p_name);
};

#endif // NETWORKBACKEND_H
