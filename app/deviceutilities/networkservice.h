/*
 * Holds an immutable snapshot of one connection: the values are given at construction, have no
 * setters and are exposed as CONSTANT properties. A NetworkService creates its NetworkSettingsIPv4
 * as a child, so both are destroyed together. A change of address therefore cannot be written into
 * an existing object; whoever keeps the list has to replace it.
 */
#ifndef NETWORKSERVICE_H
#define NETWORKSERVICE_H

#include "networksettingstypes.h"

#include <QObject>

// The IPv4 configuration of a connection.
class NetworkSettingsIPv4 : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString mask READ mask CONSTANT)

public:
    NetworkSettingsIPv4(const QString &p_address, const QString &p_mask, QObject *p_parent)
        : QObject(p_parent), m_address(p_address), m_mask(p_mask)
    {
    }

    QString address() const { return m_address; }
    QString mask() const { return m_mask; }

private:
    QString m_address;
    QString m_mask;
};

// A connection of the device: an interface that is up with an IPv4 address. A new address makes
// a new connection.
class NetworkService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(NetworkSettingsType::Types type READ type CONSTANT)
    Q_PROPERTY(NetworkSettingsState::States state READ state CONSTANT)
    Q_PROPERTY(NetworkSettingsIPv4 *ipv4 READ ipv4 CONSTANT)

public:
    NetworkService(const QString &p_name, NetworkSettingsType::Types p_type,
                   const QString &p_address, const QString &p_mask, QObject *p_parent = nullptr)
        : QObject(p_parent), m_name(p_name), m_type(p_type),
          m_ipv4(new NetworkSettingsIPv4(p_address, p_mask, this))
    {
    }

    QString name() const { return m_name; }
    NetworkSettingsType::Types type() const { return m_type; }
    // NetworkSettingsManager makes a connection only for an interface that is Online and drops it
    // when that ends, so the state is a constant.
    NetworkSettingsState::States state() const { return NetworkSettingsState::Online; }
    NetworkSettingsIPv4 *ipv4() const { return m_ipv4; }

private:
    QString m_name;
    NetworkSettingsType::Types m_type;
    NetworkSettingsIPv4 *m_ipv4;
};

#endif // NETWORKSERVICE_H
