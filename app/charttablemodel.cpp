/*
 * Answers the view's questions from the subclass's shownRows() and cell(), so records still
 * waiting in an incomplete bucket stay invisible.
 */
#include "charttablemodel.h"

ChartTableModel::ChartTableModel(int p_columns, QObject *p_parent)
    : QAbstractTableModel(p_parent), m_columns(p_columns)
{
}

int ChartTableModel::rowCount(const QModelIndex &p_parent) const
{
    return p_parent.isValid() ? 0 : shownRows();
}

int ChartTableModel::columnCount(const QModelIndex &p_parent) const
{
    return p_parent.isValid() ? 0 : m_columns;
}

QVariant ChartTableModel::data(const QModelIndex &p_index, int p_role) const
{
    // Only the lower column bound is tested here; cell() handles unused columns.
    if (!p_index.isValid() || p_role != Qt::DisplayRole || p_index.row() < 0 ||
        p_index.row() >= rowCount() || p_index.column() < 0)
        return QVariant();
    return cell(p_index.row(), p_index.column());
}

void ChartTableModel::clear()
{
    beginResetModel();
    clearRecords();
    endResetModel();
    // Sent after the reset, so that handlers read the emptied series.
    emit xMinChanged();
    emit xMaxChanged();
}
