/*
 * Reads Qt's time-zone identifiers once, at the first call, and returns the same sorted list from
 * then on; plain "UTC" passes the offset check.
 */
#include "timezones.h"

#include <QTimeZone>

namespace
{

QStringList systemTimeZoneIds()
{
    QStringList ids;
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
        if (id.startsWith("UTC+") || id.startsWith("UTC-"))
            continue;
        ids << QString::fromUtf8(id);
    }
    ids.sort();
    return ids;
}

} // namespace

const QStringList &TimeZones::ids()
{
    static const QStringList ids = systemTimeZoneIds();
    return ids;
}
