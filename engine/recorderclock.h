#ifndef RECORDERCLOCK_H
#define RECORDERCLOCK_H

#include <QDateTime>
#include <QtGlobal>

#include <memory>

// The time sources of the measurement recorder: the local wall clock, which dates recordings and
// names their files, and a monotonic clock in milliseconds, which times durations.
class RecorderClock
{
public:
    virtual ~RecorderClock() = default;

    virtual QDateTime currentDateTime() const;
    virtual qint64 monotonicMs() const;
};

// A stopwatch on a recorder clock, with the operations of QElapsedTimer that the recorder and its
// readers use. elapsed() is 0 while the stopwatch is invalid.
class RecorderStopwatch
{
public:
    explicit RecorderStopwatch(std::shared_ptr<const RecorderClock> p_clock);

    void start();
    void invalidate();
    bool isValid() const { return m_valid; }
    qint64 elapsed() const;
    // Milliseconds from the start to the given reading of the monotonic clock; 0 while invalid.
    qint64 elapsedUntil(qint64 p_monotonicMs) const;

private:
    std::shared_ptr<const RecorderClock> m_clock;
    qint64 m_startMs = 0;
    bool m_valid = false;
};

#endif // RECORDERCLOCK_H
