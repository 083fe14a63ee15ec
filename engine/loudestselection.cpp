/*
 * Keeps levels in ascending order with their band vectors in a parallel list; both lists change at
 * the same index, so entry i of one belongs to entry i of the other.
 */
#include "loudestselection.h"

#include "signalprocessingtoolbox.h"

#include <algorithm>

void LoudestSelection::offer(double p_value, const QVector<double> &p_bands)
{
    // With m_keep 2 and 80 and 90 kept, 85 goes in at index 1 and the loop below then drops 80
    // from the front.
    if (m_values.size() < m_keep || p_value > m_values.first()) {
        const int at =
            int(std::lower_bound(m_values.cbegin(), m_values.cend(), p_value) - m_values.cbegin());
        m_values.insert(at, p_value);
        m_bands.insert(at, p_bands);
    }
    while (m_values.size() > m_keep) {
        m_values.removeFirst();
        m_bands.removeFirst();
    }
}

QVector<double> LoudestSelection::bandLevels() const
{
    return SignalProcessingToolbox::meanLog(m_bands);
}
