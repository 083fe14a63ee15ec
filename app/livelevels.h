#ifndef LIVELEVELS_H
#define LIVELEVELS_H

#include <functional>

struct MusicLevelResults;

// The levels the pages show live: the uncorrected LAeq and LCeq of the last second, and a
// recording's fast and slow LAeq and LCeq, each with its colour class against the active limit:
// 0 no value, 1 below the limit minus 3 dB, 2 between, 3 above. Every change is announced to the
// owner, a class before its level.
class LiveLevels
{
public:
    // The published values, each announced on its own.
    enum Value {
        OrigLAeq,
        OrigLCeq,
        FastLAeq,
        SlowLAeq,
        SlowLAeqThemeIndex,
        FastLAeqThemeIndex,
        FastLCeq,
        SlowLCeq,
        SlowLCeqThemeIndex,
        FastLCeqThemeIndex
    };
    // Called with every value that is set, at once.
    using Announce = std::function<void(Value)>;

    explicit LiveLevels(Announce p_announce);

    // The colour class of a level against a limit (truncated toward zero to whole dB): 1 below
    // the limit minus 3 dB, 2 between, 3 above; on either bound the previous class stays.
    static int themeIndex(double p_value, double p_limit, int p_previous);

    double origLAeq() const { return m_origLAeq; }
    double origLCeq() const { return m_origLCeq; }
    double fastLAeq() const { return m_fastLAeq.value; }
    double slowLAeq() const { return m_slowLAeq.value; }
    int slowLAeqThemeIndex() const { return m_slowLAeq.index; }
    int fastLAeqThemeIndex() const { return m_fastLAeq.index; }
    double fastLCeq() const { return m_fastLCeq.value; }
    double slowLCeq() const { return m_slowLCeq.value; }
    int slowLCeqThemeIndex() const { return m_slowLCeq.index; }
    int fastLCeqThemeIndex() const { return m_fastLCeq.index; }

    // The uncorrected levels of the last second, announced even when unchanged.
    void setOriginal(double p_laeq, double p_lceq);
    // A recording's levels against the A and C limits: fast LAeq, slow LAeq, fast LCeq, slow
    // LCeq, in this order; a level equal to the one shown announces nothing.
    void publish(const MusicLevelResults &p_results, double p_limitA, double p_limitC);
    // Nothing is recorded: the four levels and their classes read 0, each announced.
    void clearRecorded();
    // Measuring started or stopped: every class, then every level, back to 0, each announced.
    void reset();

private:
    // One level of a recording with its class.
    struct Level {
        Value valueName;
        Value indexName;
        double value = 0.0;
        int index = 0;
    };

    void publishLevel(Level &p_level, double p_value, double p_limit);
    void clearLevel(Level &p_level);
    void clearIndex(Level &p_level);
    void clearValue(Level &p_level);

    Announce m_announce;
    double m_origLAeq = 0.0;
    double m_origLCeq = 0.0;
    Level m_fastLAeq{FastLAeq, FastLAeqThemeIndex};
    Level m_slowLAeq{SlowLAeq, SlowLAeqThemeIndex};
    Level m_fastLCeq{FastLCeq, FastLCeqThemeIndex};
    Level m_slowLCeq{SlowLCeq, SlowLCeqThemeIndex};
};

#endif // LIVELEVELS_H
