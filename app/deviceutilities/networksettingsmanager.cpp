/*
 * Turns each report of the back end into changes to two lists of long-lived objects, interfaces
 * and services. A changed() signal leads to synchronise(), which first matches the interfaces,
 * then the services, and last picks the current Wi-Fi and wired connection from the services.
 * Power requests travel the other way: from a NetworkInterface through the connection made here to
 * the back end, whose powerRequestEnded() is passed back to the interface of that name. The
 * manager is the parent of the objects, while the models merely list them.
 */
#include "networksettingsmanager.h"

#include "systemnetworkbackend.h"

#include <QQmlEngine>

#include <algorithm>

namespace
{

// Objects handed to the documents stay the manager's: the documents' garbage collector must
// never delete them.
template <typename T> T *keptByCpp(T *p_object)
{
    QQmlEngine::setObjectOwnership(p_object, QQmlEngine::CppOwnership);
    return p_object;
}

} // namespace

NetworkSettingsManager::NetworkSettingsManager(std::unique_ptr<NetworkBackend> p_backend,
                                               QObject *p_parent)
    : QObject(p_parent), m_interfaces(keptByCpp(new ObjectListModel(
                             {"name", "type", "state", "powered", "ipv4Address"}, this))),
      m_services(keptByCpp(new ObjectListModel({"name", "type", "state"}, this)))
{
    setBackend(p_backend ? std::move(p_backend) : std::make_unique<SystemNetworkBackend>());
}

NetworkSettingsManager::~NetworkSettingsManager() = default;

void NetworkSettingsManager::setBackend(std::unique_ptr<NetworkBackend> p_backend)
{
    // Assigning destroys the previous back end, and its connections go with it, so just the new
    // one is listened to.
    m_backend = std::move(p_backend);
    connect(m_backend.get(), &NetworkBackend::changed, this, &NetworkSettingsManager::synchronise);
    connect(m_backend.get(), &NetworkBackend::powerRequestEnded, this,
            [this](const QString &p_name) {
                if (NetworkInterface *interface = findInterface(p_name))
                    interface->powerRequestEnded();
            });
    synchronise();
}

NetworkInterface *NetworkSettingsManager::interface(int p_type, int p_instance) const
{
    int found = 0;
    for (QObject *object : m_interfaces->objects()) {
        auto *interface = static_cast<NetworkInterface *>(object);
        // found++ runs only when the kind matches, so it counts interfaces of that kind: with
        // eth0, wlan0, eth1 listed, (Wired, 1) skips eth0 and returns eth1.
        if (interface->type() == p_type && found++ == p_instance)
            return interface;
    }
    return nullptr;
}

NetworkService *NetworkSettingsManager::service(const QString &p_name, int p_type) const
{
    for (QObject *object : m_services->objects()) {
        auto *service = static_cast<NetworkService *>(object);
        if (service->name() == p_name && service->type() == p_type)
            return service;
    }
    return nullptr;
}

NetworkInterface *NetworkSettingsManager::findInterface(const QString &p_name) const
{
    for (QObject *object : m_interfaces->objects()) {
        if (static_cast<NetworkInterface *>(object)->name() == p_name)
            return static_cast<NetworkInterface *>(object);
    }
    return nullptr;
}

void NetworkSettingsManager::synchronise()
{
    const QVector<NetworkInterfaceInfo> infos = m_backend->interfaces();
    if (synchroniseInterfaces(infos))
        emit interfacesChanged();
    const bool servicesChanged = synchroniseServices(infos);
    // The current connections are settled before servicesChanged() goes out, so its handlers do
    // not read a pointer to a service that was just removed.
    updateCurrentConnections();
    if (servicesChanged)
        emit this->servicesChanged();
}

bool NetworkSettingsManager::synchroniseInterfaces(const QVector<NetworkInterfaceInfo> &p_infos)
{
    bool changed = false;
    for (QObject *object : m_interfaces->objects()) {
        auto *interface = static_cast<NetworkInterface *>(object);
        // Name and kind must both match, since update() leaves the kind alone: an interface that
        // returns under its name with another kind is removed here and created anew below.
        const bool present = std::any_of(p_infos.begin(), p_infos.end(), [&](const auto &p_info) {
            return p_info.name == interface->name() && p_info.type == interface->type();
        });
        if (!present) {
            // objects() returned a copy of the list, so removing a row does not disturb the loop.
            m_interfaces->remove(interface);
            interface->deleteLater();
            changed = true;
        }
    }
    for (const NetworkInterfaceInfo &info : p_infos) {
        if (NetworkInterface *interface = findInterface(info.name)) {
            interface->update(info);
            continue;
        }
        auto *interface = keptByCpp(new NetworkInterface(info, this));
        connect(interface, &NetworkInterface::powerRequested, this,
                [this](const QString &p_name, bool p_powered) {
                    // m_backend is read when the request comes, so interfaces that outlive a
                    // setBackend() call reach the new back end.
                    m_backend->setPowered(p_name, p_powered);
                });
        m_interfaces->append(interface);
        changed = true;
    }
    return changed;
}

bool NetworkSettingsManager::synchroniseServices(const QVector<NetworkInterfaceInfo> &p_infos)
{
    auto connected = [&p_infos](const NetworkService *p_service) {
        return std::any_of(p_infos.begin(), p_infos.end(), [&](const auto &p_info) {
            return p_info.name == p_service->name() && p_info.type == p_service->type() &&
                   p_info.ipv4Address == p_service->ipv4()->address() &&
                   p_info.state == NetworkSettingsState::Online;
        });
    };
    bool changed = false;
    for (QObject *object : m_services->objects()) {
        auto *service = static_cast<NetworkService *>(object);
        // When eth0 gets a new IPv4 address, its old service fails this test and goes here, and
        // the loop below makes a new one.
        if (!connected(service)) {
            m_services->remove(service);
            // deleteLater() also keeps the old object's memory occupied for now, so a replacement
            // cannot share its pointer and the comparison in updateCurrentConnections() sees the
            // change.
            service->deleteLater();
            changed = true;
        }
    }
    for (const NetworkInterfaceInfo &info : p_infos) {
        if (info.state != NetworkSettingsState::Online || info.ipv4Address.isEmpty())
            continue;
        const NetworkService *existing = service(info.name, info.type);
        if (existing && existing->ipv4()->address() == info.ipv4Address)
            continue;
        auto *service =
            new NetworkService(info.name, info.type, info.ipv4Address, info.ipv4Mask, this);
        keptByCpp(service);
        keptByCpp(service->ipv4());
        m_services->append(service);
        changed = true;
    }
    return changed;
}

void NetworkSettingsManager::updateCurrentConnections()
{
    NetworkService *wifi = nullptr;
    NetworkService *wired = nullptr;
    for (QObject *object : m_services->objects()) {
        auto *service = static_cast<NetworkService *>(object);
        if (!wifi && service->type() == NetworkSettingsType::Wifi)
            wifi = service;
        if (!wired && service->type() == NetworkSettingsType::Wired)
            wired = service;
    }
    if (wifi != m_currentWifi) {
        m_currentWifi = wifi;
        emit currentWifiConnectionChanged();
    }
    if (wired != m_currentWired) {
        m_currentWired = wired;
        emit currentWiredConnectionChanged();
    }
}
