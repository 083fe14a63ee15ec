/*
 * Holds the last published levels with their colour classes and tells the owner through one
 * callback which value was set. The four recorded levels go through publishLevel() or the clear
 * methods, the two uncorrected ones are set directly. The callback runs inside each call, so it
 * reads whatever has been stored up to that point.
 */
#include "livelevels.h"

#include "engine/musiclevelresults.h"

#include <utility>

LiveLevels::LiveLevels(Announce p_announce) : m_announce(std::move(p_announce)) {}

int LiveLevels::themeIndex(double p_value, double p_limit, int p_previous)
{
    // For a limit of 102.7 the bounds are 102 and 99: 98.9 gives 1, 100 gives 2, 102.5 gives 3,
    // and exactly 99 or 102 keeps p_previous.
    const int limit = int(p_limit);
    const int low = limit - 3;
    if (p_value < low)
        return 1;
    if (p_value > low && p_value < limit)
        return 2;
    if (p_value > limit)
        return 3;
    return p_previous;
}

void LiveLevels::setOriginal(double p_laeq, double p_lceq)
{
    m_origLAeq = p_laeq;
    m_announce(OrigLAeq);
    m_origLCeq = p_lceq;
    m_announce(OrigLCeq);
}

void LiveLevels::publish(const MusicLevelResults &p_results, double p_limitA, double p_limitC)
{
    publishLevel(m_fastLAeq, p_results.laeqFast, p_limitA);
    publishLevel(m_slowLAeq, p_results.laeqSlow, p_limitA);
    publishLevel(m_fastLCeq, p_results.lceqFast, p_limitC);
    publishLevel(m_slowLCeq, p_results.lceqSlow, p_limitC);
}

void LiveLevels::clearRecorded()
{
    for (Level *level : {&m_fastLAeq, &m_slowLAeq, &m_fastLCeq, &m_slowLCeq})
        clearLevel(*level);
}

void LiveLevels::reset()
{
    for (Level *level : {&m_slowLAeq, &m_slowLCeq, &m_fastLAeq, &m_fastLCeq})
        clearIndex(*level);
    m_origLCeq = 0.0;
    m_announce(OrigLCeq);
    m_origLAeq = 0.0;
    m_announce(OrigLAeq);
    for (Level *level : {&m_fastLCeq, &m_fastLAeq, &m_slowLCeq, &m_slowLAeq})
        clearValue(*level);
}

void LiveLevels::publishLevel(Level &p_level, double p_value, double p_limit)
{
    if (p_value == p_level.value)
        return;
    // Level and class are both stored before the first announcement, so a listener to either reads
    // a matching pair.
    p_level.value = p_value;
    p_level.index = themeIndex(p_value, p_limit, p_level.index);
    m_announce(p_level.indexName);
    m_announce(p_level.valueName);
}

void LiveLevels::clearLevel(Level &p_level)
{
    clearIndex(p_level);
    clearValue(p_level);
}

void LiveLevels::clearIndex(Level &p_level)
{
    p_level.index = 0;
    m_announce(p_level.indexName);
}

void LiveLevels::clearValue(Level &p_level)
{
    p_level.value = 0.0;
    m_announce(p_level.valueName);
}
