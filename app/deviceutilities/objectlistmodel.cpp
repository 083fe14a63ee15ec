/*
 * Presents a list of QObjects as model rows whose roles read the objects' properties by name.
 * append() connects the change signals of the listed properties to onObjectChanged(), which finds
 * the row of the sender and announces it; remove() undoes those connections before the row goes.
 * The place of a name in m_properties fixes its role number, which roleNames() and data() must
 * compute alike.
 */
#include "objectlistmodel.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace
{

enum { ObjectRole = Qt::UserRole + 1, EntryRole, FirstPropertyRole };

} // namespace

ObjectListModel::ObjectListModel(const QList<QByteArray> &p_properties, QObject *p_parent)
    : QAbstractListModel(p_parent), m_properties(p_properties)
{
}

void ObjectListModel::append(QObject *p_object)
{
    beginInsertRows(QModelIndex(), m_objects.size(), m_objects.size());
    m_objects.append(p_object);
    endInsertRows();

    // Notify signals are known at run time only as QMetaMethod, so the slot is looked up in that
    // form too; its name in the string must follow any renaming.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("onObjectChanged()"));
    const QMetaObject *type = p_object->metaObject();
    for (const QByteArray &name : qAsConst(m_properties)) {
        const QMetaProperty property = type->property(type->indexOfProperty(name.constData()));
        // Constant properties have no signal. Where two properties share one, the unique
        // connection keeps a change from being announced twice.
        if (property.hasNotifySignal())
            connect(p_object, property.notifySignal(), this, slot, Qt::UniqueConnection);
    }
    emit countChanged();
}

void ObjectListModel::remove(QObject *p_object)
{
    const int row = m_objects.indexOf(p_object);
    if (row < 0)
        return;
    disconnect(p_object, nullptr, this, nullptr);
    beginRemoveRows(QModelIndex(), row, row);
    m_objects.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

QObject *ObjectListModel::itemFromRow(int p_row) const
{
    return p_row >= 0 && p_row < m_objects.size() ? m_objects.at(p_row) : nullptr;
}

int ObjectListModel::rowCount(const QModelIndex &p_parent) const
{
    return p_parent.isValid() ? 0 : m_objects.size();
}

QVariant ObjectListModel::data(const QModelIndex &p_index, int p_role) const
{
    if (!checkIndex(p_index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    QObject *object = m_objects.at(p_index.row());
    if (p_role == ObjectRole || p_role == EntryRole)
        return QVariant::fromValue(object);
    const int property = p_role - FirstPropertyRole;
    if (property < 0 || property >= m_properties.size())
        return {};
    return object->property(m_properties.at(property).constData());
}

QHash<int, QByteArray> ObjectListModel::roleNames() const
{
    QHash<int, QByteArray> roles{{ObjectRole, "dataModel"}, {EntryRole, "entry"}};
    for (int i = 0; i < m_properties.size(); ++i)
        roles.insert(FirstPropertyRole + i, m_properties.at(i));
    return roles;
}

void ObjectListModel::onObjectChanged()
{
    // The signal does not tell which property changed, so the whole row is announced without
    // naming roles.
    const int row = m_objects.indexOf(sender());
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}
