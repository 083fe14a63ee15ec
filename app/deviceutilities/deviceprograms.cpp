/*
 * Builds a new command at each call, so a changed environment variable takes effect with the next
 * one.
 */
#include "deviceprograms.h"

namespace
{

SystemCommand program(const char *p_variable, const QString &p_defaultPath)
{
    // A variable set to nothing counts as unset.
    const QString overridden = qEnvironmentVariable(p_variable);
    return SystemCommand(overridden.isEmpty() ? p_defaultPath : overridden);
}

} // namespace

SystemCommand DevicePrograms::timedatectl()
{
    return program("KESTRALUM_TIMEDATECTL", QStringLiteral("/usr/bin/timedatectl"));
}

SystemCommand DevicePrograms::ip()
{
    return program("KESTRALUM_IP", QStringLiteral("/sbin/ip"));
}
