#ifndef ROOMMODEL_H
#define ROOMMODEL_H

#include <QSortFilterProxyModel>
#include <QStringListModel>

// The venue's room names, one per row, in the order in which they were added. A single role,
// "display", so that a QML view reads each name as modelData.
class RoomModel : public QStringListModel
{
    Q_OBJECT

public:
    explicit RoomModel(const QStringList &p_rooms = {}, QObject *p_parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
};

// The sorted, searchable view of the rooms: case-insensitive, in the locale's collation order.
class FilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FilterProxyModel(QObject *p_parent = nullptr);

protected:
    bool lessThan(const QModelIndex &p_left, const QModelIndex &p_right) const override;
};

#endif // ROOMMODEL_H
