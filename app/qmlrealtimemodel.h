#ifndef QMLREALTIMEMODEL_H
#define QMLREALTIMEMODEL_H

#include "charttablemodel.h"

// One record of the level history: the levels of one result, one a minute.
struct MeasureValues {
    qint64 time = 0; // milliseconds since the epoch
    double recordLAeq = 0.0;
    double recordLCeq = 0.0;
    double slowLAeq = 0.0;
    double slowLCeq = 0.0;
};

// The level history of a measurement for the real-time charts. Every record is kept; at most
// about 600 rows are shown: consecutive records are grouped in buckets of `m_decimation` records
// and a row shows the maxima of its bucket, so that peaks survive the thinning. A last,
// incomplete bucket is not shown.
//
// Columns: 0 time of the bucket's first record, 1 fifteen-minute LAeq, 2 fifteen-minute LCeq,
// 3 and 4 unused, 5 one-minute LAeq, 6 one-minute LCeq.
class QMLRealTimeModel : public ChartTableModel
{
    Q_OBJECT

public:
    explicit QMLRealTimeModel(QObject *p_parent = nullptr);

    // Low 32 bits of the time of the first and of the last record; 0 when empty.
    int xMin() const override;
    int xMax() const override;

    void appendData(qint64 p_time, double p_slowLAeq, double p_slowLCeq, double p_recordLAeq,
                    double p_recordLCeq);

private:
    int shownRows() const override { return m_rows.rowCount(); }
    QVariant cell(int p_row, int p_column) const override;
    void clearRecords() override { m_rows.clear(); }

    DecimatedRows<MeasureValues> m_rows{600};
};

#endif // QMLREALTIMEMODEL_H
