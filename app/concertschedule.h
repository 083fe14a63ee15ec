#ifndef CONCERTSCHEDULE_H
#define CONCERTSCHEDULE_H

#include <QDateTime>
#include <QString>
#include <QTime>

// When a timed concert starts and ends, seen from a given moment. The times of day are "hh:mm"
// texts; an end time not after the start time lies on the next day.
struct ConcertSchedule {
    bool valid = false;   // both texts are times of day
    qint64 startInMs = 0; // 0 when the concert window is already open
    qint64 endInMs = 0;   // always after the start
};

// A time of day read from the settings' "hh:mm" text (a null time when the text is not one).
QTime concertTimeOfDay(const QString &p_text);

// The next concert window that has not ended yet: the one running at p_now (started today or the
// day before) or else the next one to come (today, or tomorrow when today's start has passed).
ConcertSchedule concertSchedule(const QDateTime &p_now, const QString &p_startText,
                                const QString &p_endText);

#endif // CONCERTSCHEDULE_H
