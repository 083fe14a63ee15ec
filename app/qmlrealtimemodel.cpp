/*
 * Feeds the real-time charts from a decimated list of level records. appendData puts each new
 * record into m_rows through the base class, and cell answers a chart's request for one cell from
 * the bucket behind that row.
 */
#include "qmlrealtimemodel.h"

QMLRealTimeModel::QMLRealTimeModel(QObject *p_parent) : ChartTableModel(7, p_parent) {}

QVariant QMLRealTimeModel::cell(int p_row, int p_column) const
{
    switch (p_column) {
    case 0:
        return QVariant::fromValue<qlonglong>(m_rows.first(p_row).time);
    case 1:
        return m_rows.maximum(p_row, &MeasureValues::slowLAeq);
    case 2:
        return m_rows.maximum(p_row, &MeasureValues::slowLCeq);
    case 5:
        return m_rows.maximum(p_row, &MeasureValues::recordLAeq);
    case 6:
        return m_rows.maximum(p_row, &MeasureValues::recordLCeq);
    default:
        return QVariant();
    }
}

int QMLRealTimeModel::xMin() const
{
    return m_rows.records().isEmpty() ? 0 : static_cast<int>(m_rows.records().first().time);
}

int QMLRealTimeModel::xMax() const
{
    return m_rows.records().isEmpty() ? 0 : static_cast<int>(m_rows.records().last().time);
}

// The record members are filled by position, one-minute levels before fifteen-minute ones, the
// reverse of the parameter order.
void QMLRealTimeModel::appendData(qint64 p_time, double p_slowLAeq, double p_slowLCeq,
                                  double p_recordLAeq, double p_recordLCeq)
{
    // Read before the append, which ends the emptiness: the first time changes only with the first
    // record, the last time with each one.
    const bool wasEmpty = m_rows.records().isEmpty();
    appendRecords(m_rows, 1, [&](int) {
        return MeasureValues{p_time, p_recordLAeq, p_recordLCeq, p_slowLAeq, p_slowLCeq};
    });
    if (wasEmpty)
        emit xMinChanged();
    emit xMaxChanged();
}
