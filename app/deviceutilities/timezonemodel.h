#ifndef TIMEZONEMODEL_H
#define TIMEZONEMODEL_H

#include <QAbstractListModel>
#include <QVector>

// The time zones the system can be set to, one row each with its display name in the
// application's locale, its country and its identifier (roles "name", "country" and "id").
//
// The display names take a while to build (a tenth of a second on a desktop machine): they are
// built on a worker thread and arrive with namesReady(); until then the names are empty.
class TimezoneModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles { NameRole = Qt::UserRole + 1, CountryRole, IdRole };

    explicit TimezoneModel(QObject *p_parent = nullptr);

    bool hasNames() const { return m_hasNames; }

    int rowCount(const QModelIndex &p_parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &p_index, int p_role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void namesReady();

private:
    void setNames(const QStringList &p_names);

    struct Zone {
        QString name;
        QString country;
        QString id;
    };
    QVector<Zone> m_zones;
    bool m_hasNames = false;
};

#endif // TIMEZONEMODEL_H
