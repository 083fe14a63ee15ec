/*
 * Times how long the level has stayed on one side of the trigger with two stopwatches, at most one
 * of them running; an action is repeated with each further result until p_recording changes or a
 * failed start is reported.
 */
#include "automatictrigger.h"

AutomaticTrigger::AutomaticTrigger(std::shared_ptr<const RecorderClock> p_clock)
    : m_above(p_clock), m_below(p_clock)
{
}

void AutomaticTrigger::reset()
{
    m_above.invalidate();
    m_below.invalidate();
    m_startFailed = false;
}

AutomaticTrigger::Action AutomaticTrigger::update(double p_laeqFast, int p_triggerLevel,
                                                  qint64 p_holdMs, bool p_recording)
{
    if (p_laeqFast > p_triggerLevel) {
        m_below.invalidate();
        // The first result only starts the watch; with a 3000 ms hold, 3000 elapsed still gives
        // None, 3001 StartRecording.
        if (!m_above.isValid())
            m_above.start();
        else if (m_above.elapsed() > p_holdMs && !p_recording && !m_startFailed)
            return StartRecording;
    } else {
        m_above.invalidate();
        m_startFailed = false;
        if (!m_below.isValid())
            m_below.start();
        else if (m_below.elapsed() > p_holdMs && p_recording)
            return StopRecording;
    }
    return None;
}
