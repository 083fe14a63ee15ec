/*
 * Keeps the room names and the current room in the settings, with a model that mirrors the stored
 * list and a sorted, filtered view over it. Callers' view rows are mapped to source rows before
 * storing and back before announcing. The current room is re-read from the settings for each use,
 * while changes to rooms go to both the model and the stored list, whose rows must stay aligned.
 */
#include "roomlist.h"

#include "names.h"
#include "roommodel.h"
#include "settingstable.h"

#include <QSettings>

#include <utility>

RoomList::RoomList(const QSettings *p_settings, Write p_write, QObject *p_viewParent,
                   Announce p_announce)
    : m_settings(p_settings), m_write(std::move(p_write)), m_announce(std::move(p_announce))
{
    m_view = new FilterProxyModel(p_viewParent);
    m_view->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_model = new RoomModel(storedNames(), p_viewParent);
    m_view->setSourceModel(m_model);
    // With dynamic sorting off, the view reorders only where sort is called, after a change to the
    // model is complete.
    m_view->setDynamicSortFilter(false);
    m_view->sort(0, Qt::AscendingOrder);
}

// The row mappings hand m_model's indexes to the view, so a new view needs m_model as its source.
bool RoomList::setView(FilterProxyModel *p_view)
{
    if (!p_view)
        return false;
    m_view = p_view;
    return true;
}

QStringList RoomList::storedNames() const
{
    return m_settings->value(settingKey(Setting::Rooms)).toStringList();
}

int RoomList::storedCurrent() const
{
    // A missing key reads as 0, the first stored room; with no rooms stored that is out of range
    // and counts as none.
    return m_settings->value(settingKey(Setting::RoomIndex)).toInt();
}

// currentRow and storedCurrent read back through m_settings right after a write, so m_write has to
// make the value visible there at once.
void RoomList::write(const QString &p_key, const QVariant &p_value)
{
    m_write(p_key, p_value);
}

int RoomList::currentRow() const
{
    const int sourceRow = storedCurrent();
    if (sourceRow < 0 || sourceRow >= m_model->rowCount())
        return -1;
    // With Studio and Bar stored in that order and 0 current, the sorted view lists Bar first, so
    // the result is 1.
    return m_view->mapFromSource(m_model->index(sourceRow, 0)).row();
}

void RoomList::setCurrentRow(int p_row)
{
    if (p_row < 0) {
        write(settingKey(Setting::RoomIndex), p_row);
        return;
    }
    // A row past the end gives an invalid index whose row is -1, so "no room" is both stored and
    // announced.
    const QModelIndex viewIndex = m_view->index(p_row, 0);
    write(settingKey(Setting::RoomIndex), m_view->mapToSource(viewIndex).row());
    m_announce.currentRoomChanged(viewIndex.row());
}

QString RoomList::currentName() const
{
    const QStringList rooms = storedNames();
    const int sourceRow = storedCurrent();
    if (sourceRow < 0 || sourceRow >= rooms.size())
        return QString();
    return rooms.at(sourceRow);
}

void RoomList::filter(const QString &p_text)
{
    m_view->setFilterFixedString(p_text);
    m_view->sort(0, Qt::AscendingOrder);
}

RoomList::AddResult RoomList::add(const QString &p_name)
{
    QStringList rooms = storedNames();
    // Cleaned before the checks, so " Bar " is reported as AlreadyThere when Bar is stored.
    const QString name = foldDiacritics(p_name).trimmed();

    // The name ends up in the calibration files' one-line fields: an empty name or one that would
    // break a line is not a room.
    if (name.isEmpty() || hasControlCharacter(name))
        return Refused;
    if (rooms.contains(name))
        return AlreadyThere;

    // Appended at the end of the model, as in the stored list, so a room's source row equals its
    // stored position.
    const int row = m_model->rowCount();
    m_model->insertRows(row, 1);
    m_model->setData(m_model->index(row, 0), name, Qt::EditRole);
    rooms.append(name);
    write(settingKey(Setting::Rooms), rooms);
    m_view->sort(0, Qt::AscendingOrder);

    // Appending moves no stored row, but the current room may have moved in the view.
    if (storedCurrent() >= 0)
        m_announce.currentRoomChanged(currentRow());
    m_announce.listChanged();
    return Added;
}

void RoomList::remove(int p_row)
{
    // Both rows are taken before the removal; afterwards p_row names the following room or none.
    const QModelIndex viewIndex = m_view->index(p_row, 0);
    const int viewRow = viewIndex.row();
    const int sourceRow = m_view->mapToSource(viewIndex).row();
    const int currentSourceRow = storedCurrent();
    const int roomCountBefore = m_model->rowCount();

    if (!m_view->removeRows(p_row, 1))
        return;

    QStringList rooms = storedNames();
    if (sourceRow >= 0 && sourceRow < rooms.size())
        rooms.removeAt(sourceRow);
    write(settingKey(Setting::Rooms), rooms);

    // Stored C, A, B with B current (2): removing A, source row 1, stores 1, which is B's new
    // place. If the current room was last in the view, viewRow is now past the end and
    // setCurrentRow stores -1.
    if (currentSourceRow == sourceRow) {
        // The room that now takes the removed room's place in the view becomes current.
        setCurrentRow(viewRow);
    } else if (currentSourceRow >= 0 && currentSourceRow < roomCountBefore) {
        // Another room was removed: the current room stays current, its stored row follows it.
        write(settingKey(Setting::RoomIndex),
              currentSourceRow > sourceRow ? currentSourceRow - 1 : currentSourceRow);
        m_announce.currentRoomChanged(currentRow());
    }
    m_announce.listChanged();
}

void RoomList::clear()
{
    m_model->setStringList({});
}
