#ifndef TIMEZONES_H
#define TIMEZONES_H

#include <QStringList>

namespace TimeZones
{

// The identifiers of the time zones Qt knows from the system's time-zone database, sorted; Qt's
// own fixed-offset names ("UTC+01:00"), which the system cannot be set to, are left out.
const QStringList &ids();

} // namespace TimeZones

#endif // TIMEZONES_H
