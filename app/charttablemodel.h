#ifndef CHARTTABLEMODEL_H
#define CHARTTABLEMODEL_H

#include "decimatedrows.h"

#include <QAbstractTableModel>

// What the chart models share: a table of a fixed number of columns over a decimated series
// (decimatedrows.h), whose rows appear only once their bucket is complete, and the first and last
// x of the series as properties.
class ChartTableModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_PROPERTY(int xMin READ xMin NOTIFY xMinChanged)
    Q_PROPERTY(int xMax READ xMax NOTIFY xMaxChanged)

public:
    // A table: cells have no children (views would otherwise descend into every cell).
    int rowCount(const QModelIndex &p_parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &p_parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &p_index, int p_role = Qt::DisplayRole) const override;

    // The x of the first and of the last record; 0 when empty.
    virtual int xMin() const = 0;
    virtual int xMax() const = 0;

public slots:
    void clear();

signals:
    void xMinChanged();
    void xMaxChanged();

protected:
    ChartTableModel(int p_columns, QObject *p_parent);

    // The rows shown, and the value of a shown cell (an invalid value for an unused column).
    virtual int shownRows() const = 0;
    virtual QVariant cell(int p_row, int p_column) const = 0;
    // Drops every record.
    virtual void clearRecords() = 0;

    // Appends p_count records to p_rows, each made by p_make from its position in the series: a
    // widening of the buckets is announced as a reset, and only the rows that the new records
    // complete are announced as inserted (a row announced before it exists would make views and
    // chart mappers read cells that are not there).
    template <typename Record, typename Make>
    void appendRecords(DecimatedRows<Record> &p_rows, int p_count, Make p_make)
    {
        if (p_rows.isOverfull()) {
            beginResetModel();
            p_rows.widen();
            endResetModel();
        }
        const int oldRows = p_rows.rowCount();
        const int newRows = p_rows.rowCountAfter(p_count);
        if (newRows > oldRows)
            beginInsertRows(QModelIndex(), oldRows, newRows - 1);
        for (int i = 0; i < p_count; ++i)
            p_rows.append(p_make(i));
        if (newRows > oldRows)
            endInsertRows();
    }

private:
    const int m_columns;
};

#endif // CHARTTABLEMODEL_H
