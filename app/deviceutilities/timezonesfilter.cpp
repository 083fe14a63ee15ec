/*
 * Narrows a time-zone list to the rows matching a search text and reports when their number
 * changes. The proxy owns its source model, and both a new text and the arrival of the names go
 * through refilter(), which has Qt ask filterAcceptsRow() again for the rows.
 */
#include "timezonesfilter.h"

#include "timezonemodel.h"

TimezonesFilter::TimezonesFilter(QObject *p_parent) : QSortFilterProxyModel(p_parent)
{
    auto *zones = new TimezoneModel(this);
    setSourceModel(zones);
    m_count = rowCount();
    // The names may match the filter too.
    connect(zones, &TimezoneModel::namesReady, this, [this]() { refilter(); });
}

bool TimezonesFilter::hasNames() const
{
    // The cast holds as long as the model set in the constructor stays the source.
    return static_cast<TimezoneModel *>(sourceModel())->hasNames();
}

void TimezonesFilter::setFilter(const QString &p_filter)
{
    if (p_filter == m_filter)
        return;
    m_filter = p_filter;
    refilter();
    emit filterChanged();
}

void TimezonesFilter::refilter()
{
    // Compared with the stored count, as count() reads the rows live and has no earlier value to
    // offer: 400 rows to 12 is announced, 12 to another 12 is not.
    const int before = m_count;
    invalidateFilter();
    m_count = rowCount();
    if (m_count != before)
        emit countChanged();
}

QVariantMap TimezonesFilter::itemFromRow(int p_row) const
{
    if (p_row < 0 || p_row >= rowCount())
        return {};
    const QModelIndex row = index(p_row, 0);
    return {{QStringLiteral("name"), row.data(TimezoneModel::NameRole)},
            {QStringLiteral("country"), row.data(TimezoneModel::CountryRole)},
            {QStringLiteral("id"), row.data(TimezoneModel::IdRole)}};
}

bool TimezonesFilter::filterAcceptsRow(int p_sourceRow, const QModelIndex &p_sourceParent) const
{
    if (m_filter.isEmpty())
        return true;
    const QModelIndex row = sourceModel()->index(p_sourceRow, 0, p_sourceParent);
    for (int role : {TimezoneModel::NameRole, TimezoneModel::CountryRole, TimezoneModel::IdRole}) {
        if (row.data(role).toString().contains(m_filter, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
