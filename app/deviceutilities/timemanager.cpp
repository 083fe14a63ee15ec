/*
 * Mirrors the system's time settings and changes them by running timedatectl. The two settings
 * differ in order: setNtp() shows the new value first and takes it back on failure, whereas
 * setTimeZone() keeps the old value until the run has succeeded. The first reading of network time
 * runs in the background and is dropped once setNtp() has been called. A one-second timer drives
 * timeChanged(), since time() is read afresh on each call.
 */
#include "timemanager.h"

#include "deviceprograms.h"
#include "app/mainapplogger.h"
#include "timezones.h"

#include <QTimeZone>

TimeManager::TimeManager(QObject *p_parent)
    : QObject(p_parent), m_timeZone(QString::fromUtf8(QTimeZone::systemTimeZoneId()))
{
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &TimeManager::timeChanged);
    m_clock.start();
    readNtp();
}

void TimeManager::readNtp()
{
    m_commands.run(
        DevicePrograms::timedatectl(),
        {QStringLiteral("show"), QStringLiteral("--property=NTP"), QStringLiteral("--value")},
        commandTimeoutMs, [this](const SystemCommand::Result &p_result) {
            if (m_ntpRequested || !p_result.succeeded())
                return;
            // The output is trimmed because the printed value ends in a line break; anything but
            // yes counts as off.
            const bool ntp = p_result.output.trimmed() == "yes";
            if (ntp != m_ntp) {
                m_ntp = ntp;
                emit ntpChanged();
            }
        });
}

void TimeManager::setNtp(bool p_ntp)
{
    m_ntpRequested = true;
    if (p_ntp == m_ntp)
        return;
    const bool previous = m_ntp;
    m_ntp = p_ntp;
    emit ntpChanged();
    m_commands.run(
        DevicePrograms::timedatectl(),
        {QStringLiteral("set-ntp"), p_ntp ? QStringLiteral("true") : QStringLiteral("false")},
        commandTimeoutMs, [this, p_ntp, previous](const SystemCommand::Result &p_result) {
            // A later request has its own run and outcome.
            if (p_result.succeeded() || m_ntp != p_ntp)
                return;
            m_ntp = previous;
            emit ntpChanged();
        });
}

bool TimeManager::isKnownTimeZone(const QString &p_timeZone)
{
    return TimeZones::ids().contains(p_timeZone);
}

void TimeManager::setTimeZone(const QString &p_timeZone)
{
    if (!isKnownTimeZone(p_timeZone)) {
        qCWarning(MainAppLogger).noquote() << "Refused the unknown time zone" << p_timeZone;
        return;
    }
    if (p_timeZone == m_timeZone)
        return;
    m_commands.run(DevicePrograms::timedatectl(), {QStringLiteral("set-timezone"), p_timeZone},
                   commandTimeoutMs, [this, p_timeZone](const SystemCommand::Result &p_result) {
                       // Two quick requests for one zone both run, as m_timeZone still holds the
                       // old one; the second finds the zone already taken and emits nothing.
                       if (!p_result.succeeded() || p_timeZone == m_timeZone)
                           return;
                       m_timeZone = p_timeZone;
                       emit timeZoneChanged();
                   });
}
