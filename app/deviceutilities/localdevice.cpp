/*
 * Each request becomes one systemctl run with its verb as the sole argument; success stays silent
 * and anything else emits failed().
 */
#include "localdevice.h"

void LocalDevice::reboot()
{
    run(QStringLiteral("reboot"));
}

void LocalDevice::powerOff()
{
    run(QStringLiteral("poweroff"));
}

void LocalDevice::run(const QString &p_verb)
{
    m_commands.run(SystemCommand::systemctl(), {p_verb}, commandTimeoutMs,
                   [this](const SystemCommand::Result &p_result) {
                       if (!p_result.succeeded())
                           emit failed();
                   });
}
