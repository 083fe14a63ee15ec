#include "concertschedule.h"

#include <QDate>

#include <algorithm>

QTime concertTimeOfDay(const QString &p_text)
{
    return QTime::fromString(p_text.trimmed(), QStringLiteral("hh:mm"));
}

ConcertSchedule concertSchedule(const QDateTime &p_now, const QString &p_startText,
                                const QString &p_endText)
{
    ConcertSchedule schedule;
    const QTime start = concertTimeOfDay(p_startText);
    const QTime end = concertTimeOfDay(p_endText);
    if (!start.isValid() || !end.isValid() || !p_now.isValid())
        return schedule;

    // The windows that began yesterday, today and tomorrow, in this order: the first that has not
    // ended yet is the one to arm.
    for (int day = -1; day <= 1; ++day) {
        const QDate startDate = p_now.date().addDays(day);
        const QDateTime windowStart(startDate, start, p_now.timeSpec());
        const QDateTime windowEnd(end > start ? startDate : startDate.addDays(1), end,
                                  p_now.timeSpec());
        if (p_now < windowEnd) {
            schedule.valid = true;
            schedule.startInMs = std::max<qint64>(0, p_now.msecsTo(windowStart));
            schedule.endInMs = p_now.msecsTo(windowEnd);
            break;
        }
    }
    return schedule;
}
