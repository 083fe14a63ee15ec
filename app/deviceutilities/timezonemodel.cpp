/*
 * Lists the known time zones with name, country and identifier. The constructor fills in
 * identifiers and countries at once and leaves the names to a worker thread, whose result
 * setNames() writes into the rows before it emits dataChanged() and namesReady(). Until then the
 * name and display roles give an empty string.
 */
#include "timezonemodel.h"

#include "timezones.h"

#include <QFutureWatcher>
#include <QLocale>
#include <QTimeZone>
#include <QtConcurrent>

namespace
{

// The names keep the order of p_ids, which is how setNames() pairs them with rows.
QStringList displayNames(const QStringList &p_ids, const QLocale &p_locale)
{
    QStringList names;
    names.reserve(p_ids.size());
    for (const QString &id : p_ids)
        names << QTimeZone(id.toUtf8())
                     .displayName(QTimeZone::GenericTime, QTimeZone::LongName, p_locale);
    return names;
}

} // namespace

TimezoneModel::TimezoneModel(QObject *p_parent) : QAbstractListModel(p_parent)
{
    const QStringList &ids = TimeZones::ids();
    m_zones.reserve(ids.size());
    for (const QString &id : ids) {
        const QLocale::Country country = QTimeZone(id.toUtf8()).country();
        m_zones.append(
            {QString(),
             country == QLocale::AnyCountry ? QString() : QLocale::countryToString(country), id});
    }

    // The watcher goes with the model; a result that comes later is dropped.
    auto *watcher = new QFutureWatcher<QStringList>(this);
    // Connected before setFuture(), so that a run that ends quickly cannot finish unheard.
    connect(watcher, &QFutureWatcher<QStringList>::finished, this,
            [this, watcher]() { setNames(watcher->result()); });
    watcher->setFuture(QtConcurrent::run(displayNames, ids, QLocale()));
}

void TimezoneModel::setNames(const QStringList &p_names)
{
    // Names are matched by position, so a list of another length is dropped whole.
    if (p_names.size() != m_zones.size())
        return;
    for (int row = 0; row < m_zones.size(); ++row)
        m_zones[row].name = p_names.at(row);
    m_hasNames = true;
    // An empty model has no first or last index to announce, but namesReady() still follows.
    if (!m_zones.isEmpty())
        emit dataChanged(index(0), index(m_zones.size() - 1), {NameRole, Qt::DisplayRole});
    emit namesReady();
}

int TimezoneModel::rowCount(const QModelIndex &p_parent) const
{
    return p_parent.isValid() ? 0 : m_zones.size();
}

QVariant TimezoneModel::data(const QModelIndex &p_index, int p_role) const
{
    if (!checkIndex(p_index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Zone &zone = m_zones.at(p_index.row());
    switch (p_role) {
    case Qt::DisplayRole:
    case NameRole:
        return zone.name;
    case CountryRole:
        return zone.country;
    case IdRole:
        return zone.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> TimezoneModel::roleNames() const
{
    return {{NameRole, "name"}, {CountryRole, "country"}, {IdRole, "id"}};
}
