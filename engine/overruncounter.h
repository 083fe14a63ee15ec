#ifndef OVERRUNCOUNTER_H
#define OVERRUNCOUNTER_H

#include "recorderclock.h"

#include <QtGlobal>

#include <memory>

// The overruns of one level: how many runs of results above its limit, and how long they lasted
// on the monotonic clock. A run starts at its first result above the limit and ends at the first
// result below it; a run still going on lasts until the latest result.
class OverrunCounter
{
public:
    // What a result did to the count.
    enum Step {
        Under,   // below the limit: no run, or the run ended
        Started, // a new run, counted
        Running, // above the limit within the run already counted
    };

    explicit OverrunCounter(std::shared_ptr<const RecorderClock> p_clock);

    // One result, above the limit or not, that arrived at p_resultMs on the monotonic clock.
    Step offer(bool p_over, qint64 p_resultMs);
    // Forgets every run, a running one included.
    void reset();

    int count() const { return m_count; }
    // The finished runs, plus a running one up to p_lastResultMs.
    qint64 elapsedUntil(qint64 p_lastResultMs) const;

private:
    int m_count = 0;
    RecorderStopwatch m_run;
    qint64 m_finishedMs = 0;
};

#endif // OVERRUNCOUNTER_H
