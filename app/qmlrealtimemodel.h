#ifndef QMLREALTIMEMODEL_H
#define QMLREALTIMEMODEL_H

#include "decimatedrows.h"

#include <QAbstractTableModel>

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
class QMLRealTimeModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_PROPERTY(int xMin READ xMin NOTIFY xMinChanged)
    Q_PROPERTY(int xMax READ xMax NOTIFY xMaxChanged)

public:
    explicit QMLRealTimeModel(QObject *p_parent = nullptr);

    int rowCount(const QModelIndex &p_parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &p_parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &p_index, int p_role = Qt::DisplayRole) const override;

    // Low 32 bits of the time of the first and of the last record; 0 when empty.
    int xMin() const;
    int xMax() const;

    void appendData(qint64 p_time, double p_slowLAeq, double p_slowLCeq, double p_recordLAeq,
                    double p_recordLCeq);

public slots:
    void clear();

signals:
    void xMinChanged();
    void xMaxChanged();

private:
    DecimatedRows<MeasureValues> m_rows{600};
};

#endif // QMLREALTIMEMODEL_H
