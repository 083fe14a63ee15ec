/*
 * Reads the wall clock and the steady clock, and times durations on the latter, so that setting
 * the system time does not distort them.
 */
#include "recorderclock.h"

#include <chrono>

QDateTime RecorderClock::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

qint64 RecorderClock::monotonicMs() const
{
    using namespace std::chrono;
    // The epoch of steady_clock is arbitrary: only differences between readings have a meaning.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

RecorderStopwatch::RecorderStopwatch(std::shared_ptr<const RecorderClock> p_clock)
    : m_clock(std::move(p_clock))
{
}

void RecorderStopwatch::start()
{
    m_startMs = m_clock->monotonicMs();
    m_valid = true;
}

void RecorderStopwatch::invalidate()
{
    m_valid = false;
}

qint64 RecorderStopwatch::elapsed() const
{
    return m_valid ? m_clock->monotonicMs() - m_startMs : 0;
}

qint64 RecorderStopwatch::elapsedUntil(qint64 p_monotonicMs) const
{
    return m_valid ? p_monotonicMs - m_startMs : 0;
}
