#ifndef OBJECTLISTMODEL_H
#define OBJECTLISTMODEL_H

#include <QAbstractListModel>
#include <QList>

// A list of objects for views: one role per property named at construction, read from the
// object and refreshed when the property's change signal comes, and the object itself under the
// roles "dataModel" and "entry". The objects are not owned.
class ObjectListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    ObjectListModel(const QList<QByteArray> &p_properties, QObject *p_parent = nullptr);

    int count() const { return m_objects.size(); }
    QList<QObject *> objects() const { return m_objects; }
    void append(QObject *p_object);
    void remove(QObject *p_object);

    // The object of the row, or null outside the rows.
    Q_INVOKABLE QObject *itemFromRow(int p_row) const;

    int rowCount(const QModelIndex &p_parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &p_index, int p_role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private slots:
    void onObjectChanged();

private:
    QList<QByteArray> m_properties;
    QList<QObject *> m_objects;
};

#endif // OBJECTLISTMODEL_H
