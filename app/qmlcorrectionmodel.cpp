#include "qmlcorrectionmodel.h"

#include <algorithm>

QMLCorrectionModel::QMLCorrectionModel(QObject *p_parent) : QAbstractTableModel(p_parent) {}

// A table: cells have no children (views would otherwise descend into every cell).
int QMLCorrectionModel::rowCount(const QModelIndex &p_parent) const
{
    return p_parent.isValid() ? 0 : m_rows.rowCount();
}

int QMLCorrectionModel::columnCount(const QModelIndex &p_parent) const
{
    return p_parent.isValid() ? 0 : 3;
}

QVariant QMLCorrectionModel::data(const QModelIndex &p_index, int p_role) const
{
    if (!p_index.isValid() || p_role != Qt::DisplayRole || p_index.row() < 0 ||
        p_index.row() >= rowCount() || p_index.column() < 0)
        return QVariant();

    const int row = p_index.row();
    switch (p_index.column()) {
    case 0:
        return m_rows.first(row).index;
    case 1:
        return m_rows.maximum(row, &CorrectionValues::lAeq);
    case 2:
        return m_rows.maximum(row, &CorrectionValues::lCeq);
    default:
        return QVariant();
    }
}

int QMLCorrectionModel::xMin() const
{
    return m_rows.records().isEmpty() ? 0 : m_rows.records().first().index;
}

int QMLCorrectionModel::xMax() const
{
    return m_rows.records().isEmpty() ? 0 : m_rows.records().last().index;
}

void QMLCorrectionModel::appendRows(const QVector<double> &p_dBAs, const QVector<double> &p_dBCs)
{
    if (m_rows.isOverfull()) {
        beginResetModel();
        m_rows.widen();
        endResetModel();
    }

    const int count = std::min(p_dBAs.size(), p_dBCs.size());
    // Only the rows that the new records complete are announced.
    const int oldRows = rowCount();
    const int newRows = m_rows.rowCountAfter(count);
    if (newRows > oldRows)
        beginInsertRows(QModelIndex(), oldRows, newRows - 1);
    for (int i = 0; i < count; ++i)
        m_rows.append(CorrectionValues{m_rows.records().size(), p_dBAs.at(i), p_dBCs.at(i)});
    if (newRows > oldRows)
        endInsertRows();

    emit xMaxChanged();
}

void QMLCorrectionModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
    emit xMinChanged();
    emit xMaxChanged();
}
