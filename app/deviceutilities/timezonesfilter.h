#ifndef TIMEZONESFILTER_H
#define TIMEZONESFILTER_H

#include <QSortFilterProxyModel>
#include <QVariantMap>

// The time zones whose display name, country or identifier contain the filter text (ignoring
// case); all of them while the filter is empty.
class TimezonesFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit TimezonesFilter(QObject *p_parent = nullptr);

    QString filter() const { return m_filter; }
    void setFilter(const QString &p_filter);

    int count() const { return rowCount(); }
    // Whether the display names have been built (see TimezoneModel).
    bool hasNames() const;

    // The row's "name", "country" and "id"; an empty map outside the rows.
    Q_INVOKABLE QVariantMap itemFromRow(int p_row) const;

signals:
    void filterChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int p_sourceRow, const QModelIndex &p_sourceParent) const override;

private:
    void refilter();

    QString m_filter;
    int m_count = 0;
};

#endif // TIMEZONESFILTER_H
