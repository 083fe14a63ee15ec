#include "qmlrealtimemodel.h"

QMLRealTimeModel::QMLRealTimeModel(QObject *p_parent) : QAbstractTableModel(p_parent) {}

// A table: cells have no children (views would otherwise descend into every cell).
int QMLRealTimeModel::rowCount(const QModelIndex &p_parent) const
{
    return p_parent.isValid() ? 0 : m_rows.rowCount();
}

int QMLRealTimeModel::columnCount(const QModelIndex &p_parent) const
{
    return p_parent.isValid() ? 0 : 7;
}

QVariant QMLRealTimeModel::data(const QModelIndex &p_index, int p_role) const
{
    if (!p_index.isValid() || p_role != Qt::DisplayRole || p_index.row() < 0 ||
        p_index.row() >= rowCount() || p_index.column() < 0)
        return QVariant();

    const int row = p_index.row();
    switch (p_index.column()) {
    case 0:
        return QVariant::fromValue<qlonglong>(m_rows.first(row).time);
    case 1:
        return m_rows.maximum(row, &MeasureValues::slowLAeq);
    case 2:
        return m_rows.maximum(row, &MeasureValues::slowLCeq);
    case 5:
        return m_rows.maximum(row, &MeasureValues::recordLAeq);
    case 6:
        return m_rows.maximum(row, &MeasureValues::recordLCeq);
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

void QMLRealTimeModel::appendData(qint64 p_time, double p_slowLAeq, double p_slowLCeq,
                                  double p_recordLAeq, double p_recordLCeq)
{
    if (m_rows.isOverfull()) {
        beginResetModel();
        m_rows.widen();
        endResetModel();
    }

    const bool wasEmpty = m_rows.records().isEmpty();
    // A row appears only when the record completes its bucket; announcing a row that does not
    // exist yet would make views and chart mappers read cells that are not there.
    const int oldRows = rowCount();
    const int newRows = m_rows.rowCountAfter(1);
    if (newRows > oldRows)
        beginInsertRows(QModelIndex(), oldRows, newRows - 1);
    m_rows.append(MeasureValues{p_time, p_recordLAeq, p_recordLCeq, p_slowLAeq, p_slowLCeq});
    if (newRows > oldRows)
        endInsertRows();

    if (wasEmpty)
        emit xMinChanged();
    emit xMaxChanged();
}

void QMLRealTimeModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
    emit xMinChanged();
    emit xMaxChanged();
}
