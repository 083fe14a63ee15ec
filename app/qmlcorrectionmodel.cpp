/*
 * Serves the calibration chart from the stored records: cells come from the shown buckets, while
 * the x range is read from the records themselves and so also covers a last bucket that is still
 * incomplete.
 */
#include "qmlcorrectionmodel.h"

#include <algorithm>

QMLCorrectionModel::QMLCorrectionModel(QObject *p_parent) : ChartTableModel(3, p_parent) {}

QVariant QMLCorrectionModel::cell(int p_row, int p_column) const
{
    switch (p_column) {
    case 0:
        return m_rows.first(p_row).index;
    case 1:
        return m_rows.maximum(p_row, &CorrectionValues::lAeq);
    case 2:
        return m_rows.maximum(p_row, &CorrectionValues::lCeq);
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
    const int count = std::min(p_dBAs.size(), p_dBCs.size());
    // Read before the append, so numbering continues: with 60 records held, three new pairs get
    // 60, 61 and 62.
    const int first = m_rows.records().size();
    appendRecords(m_rows, count, [&](int p_i) {
        return CorrectionValues{first + p_i, p_dBAs.at(p_i), p_dBCs.at(p_i)};
    });
    emit xMaxChanged();
}
