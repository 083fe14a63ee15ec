#ifndef AUTOMATICTRIGGER_H
#define AUTOMATICTRIGGER_H

#include "engine/recorderclock.h"

#include <QtGlobal>

#include <memory>

// The decision of automatic recording: the recorder starts once the fast LAeq has stayed above
// the trigger level, and stops once it has stayed at or below it, for longer than the hold time.
// One result on the other side ends a run. The hold times run on the given clock, so the decision
// depends on nothing else.
class AutomaticTrigger
{
public:
    enum Action { None, StartRecording, StopRecording };

    explicit AutomaticTrigger(std::shared_ptr<const RecorderClock> p_clock);

    // Forgets both runs and a failed start: the next result begins a new run.
    void reset();

    // One result: its fast LAeq against the trigger level (dB; equal counts as below) and the
    // hold time (ms), knowing whether the recorder runs.
    Action update(double p_laeqFast, int p_triggerLevel, qint64 p_holdMs, bool p_recording);

    // The recorder could not start: no new attempt before the next run above the trigger.
    void recordingFailed() { m_startFailed = true; }

private:
    RecorderStopwatch m_above;
    RecorderStopwatch m_below;
    bool m_startFailed = false;
};

#endif // AUTOMATICTRIGGER_H
