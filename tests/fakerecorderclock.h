#ifndef FAKERECORDERCLOCK_H
#define FAKERECORDERCLOCK_H

#include "engine/recorderclock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// A recorder clock that moves only when told: the wall clock starts at 7 March 2026, 20:00, the
// monotonic clock at one million milliseconds. advance() moves both; setting now alone steps the
// wall clock as a time correction would.
class FakeRecorderClock : public RecorderClock
{
public:
    QDateTime now = QDateTime(QDate(2026, 3, 7), QTime(20, 0));
    qint64 mono = 1000000;

    QDateTime currentDateTime() const override { return now; }
    qint64 monotonicMs() const override { return mono; }
    void advance(qint64 p_ms)
    {
        now = now.addMSecs(p_ms);
        mono += p_ms;
    }
};

#endif // FAKERECORDERCLOCK_H
