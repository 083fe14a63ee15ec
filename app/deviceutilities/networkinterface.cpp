/*
 * Holds the last known facts of one interface, merges each report into them and signals the
 * visible changes, while a pending power request shields the value asked for.
 */
#include "networkinterface.h"

NetworkInterface::NetworkInterface(const NetworkInterfaceInfo &p_info, QObject *p_parent)
    : QObject(p_parent), m_info(p_info)
{
}

void NetworkInterface::setPowered(bool p_powered)
{
    if (p_powered == m_info.powered)
        return;
    m_info.powered = p_powered;
    // Set before powerRequested() goes out, because a back end may answer inside that emission;
    // set later, the answer would be lost.
    m_powerPending = true;
    emit poweredChanged();
    emit powerRequested(m_info.name, p_powered);
}

void NetworkInterface::update(const NetworkInterfaceInfo &p_info)
{
    if (p_info.state != m_info.state) {
        m_info.state = p_info.state;
        emit stateChanged();
    }
    if (p_info.ipv4Address != m_info.ipv4Address) {
        m_info.ipv4Address = p_info.ipv4Address;
        emit ipv4AddressChanged();
    }
    m_info.ipv4Mask = p_info.ipv4Mask;
    if (!m_powerPending && p_info.powered != m_info.powered) {
        m_info.powered = p_info.powered;
        emit poweredChanged();
    }
}
