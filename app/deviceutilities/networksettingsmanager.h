#ifndef NETWORKSETTINGSMANAGER_H
#define NETWORKSETTINGSMANAGER_H

#include "networkbackend.h"
#include "networkinterface.h"
#include "networkservice.h"
#include "objectlistmodel.h"

#include <QObject>

#include <memory>

// The device's network interfaces and connections, kept in step with a back end (the system's,
// unless another is given). The objects stay the same while their interface or connection
// exists, so views may hold them.
//
// interfacesChanged() and servicesChanged() come when an interface or a connection appears or
// goes, not for changes inside one (those have the object's own signals); switching an interface
// on therefore never announces new interfaces. currentWifiConnectionChanged() comes when the
// first Wi-Fi connection is another one (or none), likewise for the wired one.
class NetworkSettingsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ObjectListModel *interfaces READ interfaces NOTIFY interfacesChanged)
    Q_PROPERTY(ObjectListModel *services READ services NOTIFY servicesChanged)
    Q_PROPERTY(NetworkService *currentWifiConnection READ currentWifiConnection NOTIFY
                   currentWifiConnectionChanged)
    Q_PROPERTY(NetworkService *currentWiredConnection READ currentWiredConnection NOTIFY
                   currentWiredConnectionChanged)

public:
    // With no back end, the system's.
    explicit NetworkSettingsManager(std::unique_ptr<NetworkBackend> p_backend = {},
                                    QObject *p_parent = nullptr);
    ~NetworkSettingsManager() override;

    // Replaces the back end (tests hand the documents' instance a stand-in) and takes its view.
    void setBackend(std::unique_ptr<NetworkBackend> p_backend);
    NetworkBackend *backend() const { return m_backend.get(); }

    ObjectListModel *interfaces() const { return m_interfaces; }
    ObjectListModel *services() const { return m_services; }
    NetworkService *currentWifiConnection() const { return m_currentWifi; }
    NetworkService *currentWiredConnection() const { return m_currentWired; }

    // The p_instance-th interface (from 0) of the kind p_type, or null past the last one.
    Q_INVOKABLE NetworkInterface *interface(int p_type, int p_instance) const;
    // The connection of that interface name and kind, or null.
    Q_INVOKABLE NetworkService *service(const QString &p_name, int p_type) const;

signals:
    void interfacesChanged();
    void servicesChanged();
    void currentWifiConnectionChanged();
    void currentWiredConnectionChanged();

private:
    void synchronise();
    bool synchroniseInterfaces(const QVector<NetworkInterfaceInfo> &p_infos);
    bool synchroniseServices(const QVector<NetworkInterfaceInfo> &p_infos);
    void updateCurrentConnections();
    NetworkInterface *findInterface(const QString &p_name) const;

    std::unique_ptr<NetworkBackend> m_backend;
    ObjectListModel *m_interfaces;
    ObjectListModel *m_services;
    NetworkService *m_currentWifi = nullptr;
    NetworkService *m_currentWired = nullptr;
};

#endif // NETWORKSETTINGSMANAGER_H
