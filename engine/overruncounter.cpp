/*
 * Counts runs of results above a limit and totals their duration; the stopwatch's valid flag
 * doubles as the mark that a run is open.
 */
#include "overruncounter.h"

OverrunCounter::OverrunCounter(std::shared_ptr<const RecorderClock> p_clock)
    : m_run(std::move(p_clock))
{
}

OverrunCounter::Step OverrunCounter::offer(bool p_over, qint64 p_resultMs)
{
    if (p_over) {
        if (m_run.isValid())
            return Running;
        ++m_count;
        m_run.start();
        return Started;
    }
    if (m_run.isValid()) {
        // Has to precede invalidate(): an invalid stopwatch reports 0, and the run's time would be
        // lost.
        m_finishedMs += m_run.elapsedUntil(p_resultMs);
        m_run.invalidate();
    }
    return Under;
}

void OverrunCounter::reset()
{
    m_count = 0;
    m_finishedMs = 0;
    m_run.invalidate();
}

qint64 OverrunCounter::elapsedUntil(qint64 p_lastResultMs) const
{
    return m_finishedMs + m_run.elapsedUntil(p_lastResultMs);
}
