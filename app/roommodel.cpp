/*
 * Exposes a list of room names to views and sorts them through a proxy by comparing display texts.
 */
#include "roommodel.h"

RoomModel::RoomModel(const QStringList &p_rooms, QObject *p_parent)
    : QStringListModel(p_rooms, p_parent)
{
}

QHash<int, QByteArray> RoomModel::roleNames() const
{
    return {{Qt::DisplayRole, QByteArrayLiteral("display")}};
}

FilterProxyModel::FilterProxyModel(QObject *p_parent) : QSortFilterProxyModel(p_parent) {}

bool FilterProxyModel::lessThan(const QModelIndex &p_left, const QModelIndex &p_right) const
{
    // Both indexes belong to the source model, so they are read there, not through the proxy.
    const QString left = sourceModel()->data(p_left, Qt::DisplayRole).toString().toLower();
    const QString right = sourceModel()->data(p_right, Qt::DisplayRole).toString().toLower();
    return QString::localeAwareCompare(left, right) < 0;
}
