#ifndef FAKENETWORKBACKEND_H
#define FAKENETWORKBACKEND_H

#include "app/deviceutilities/networkbackend.h"

#include <QStringList>

// A network back end whose interfaces the test sets. Power requests are recorded ("wlan0 up");
// each is answered at once (the interface switched, then powerRequestEnded() and changed()),
// unless answering is held back, in which case answer() does it later.
class FakeNetworkBackend : public NetworkBackend
{
    Q_OBJECT

public:
    explicit FakeNetworkBackend(QVector<NetworkInterfaceInfo> p_interfaces = {},
                                QObject *p_parent = nullptr)
        : NetworkBackend(p_parent), m_interfaces(std::move(p_interfaces))
    {
    }

    QVector<NetworkInterfaceInfo> interfaces() const override { return m_interfaces; }

    void setPowered(const QString &p_name, bool p_powered) override
    {
        requests << p_name + (p_powered ? QStringLiteral(" up") : QStringLiteral(" down"));
        m_pending << qMakePair(p_name, p_powered);
        if (answerAtOnce)
            answer();
    }

    // Replaces the interfaces and announces it.
    void set(const QVector<NetworkInterfaceInfo> &p_interfaces)
    {
        m_interfaces = p_interfaces;
        emit changed();
    }

    // Carries out the power requests held back.
    void answer()
    {
        const auto pending = m_pending;
        m_pending.clear();
        for (const auto &request : pending) {
            for (NetworkInterfaceInfo &info : m_interfaces) {
                if (info.name == request.first)
                    info.powered = request.second;
            }
            emit powerRequestEnded(request.first);
        }
        emit changed();
    }

    bool answerAtOnce = true;
    QStringList requests;

private:
    QVector<NetworkInterfaceInfo> m_interfaces;
    QVector<QPair<QString, bool>> m_pending;
};

inline NetworkInterfaceInfo interfaceInfo(const QString &p_name, NetworkSettingsType::Types p_type,
                                          bool p_powered = true, const QString &p_address = {})
{
    NetworkInterfaceInfo info;
    info.name = p_name;
    info.type = p_type;
    info.powered = p_powered;
    info.ipv4Address = p_address;
    info.ipv4Mask = p_address.isEmpty() ? QString() : QStringLiteral("255.255.255.0");
    info.state = !p_powered            ? NetworkSettingsState::Idle
                 : p_address.isEmpty() ? NetworkSettingsState::Ready
                                       : NetworkSettingsState::Online;
    return info;
}

#endif // FAKENETWORKBACKEND_H
