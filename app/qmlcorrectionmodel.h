#ifndef QMLCORRECTIONMODEL_H
#define QMLCORRECTIONMODEL_H

#include "charttablemodel.h"

#include <QVector>

// One record of a room calibration series: one dBA/dBC pair a second.
struct CorrectionValues {
    int index = 0; // number of records the model held when this one was appended
    double lAeq = 0.0;
    double lCeq = 0.0;
};

// The series of a room calibration for the correction chart. Every record is kept; at most about
// 600 rows are shown: consecutive records are grouped in buckets of `m_decimation` records and a
// row shows the maxima of its bucket. A last, incomplete bucket is not shown.
//
// Columns: 0 index of the bucket's first record, 1 dBA, 2 dBC.
class QMLCorrectionModel : public ChartTableModel
{
    Q_OBJECT

public:
    explicit QMLCorrectionModel(QObject *p_parent = nullptr);

    // Index of the first and of the last record; 0 when empty.
    int xMin() const override;
    int xMax() const override;

    // Appends one record per pair; vectors of unequal length are read to the shorter one.
    void appendRows(const QVector<double> &p_dBAs, const QVector<double> &p_dBCs);

private:
    int shownRows() const override { return m_rows.rowCount(); }
    QVariant cell(int p_row, int p_column) const override;
    void clearRecords() override { m_rows.clear(); }

    DecimatedRows<CorrectionValues> m_rows{600};
};

#endif // QMLCORRECTIONMODEL_H
