#ifndef ROOMLIST_H
#define ROOMLIST_H

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class FilterProxyModel;
class QObject;
class QSettings;
class RoomModel;

// The venue's rooms (the pages also call them configurations). The names are stored in the
// settings file in the order they were added; the room model mirrors that list row for row
// (source rows) and the sorted, searchable view is what the pages list (view rows). The current
// room is stored as a source row. Every row given to or returned by this class is a view row.
class RoomList
{
public:
    enum AddResult { Added, Refused, AlreadyThere };

    // How changes are announced: the current room's view row (or -1) when the current room
    // changes or moves in the view, and the list after a room was added or removed.
    struct Announce {
        std::function<void(int)> currentRoomChanged;
        std::function<void()> listChanged;
    };

    // Writes one key of the settings file through to it.
    using Write = std::function<void(const QString &p_key, const QVariant &p_value)>;

    // Reads the keys from p_settings and writes them with p_write. The view and the room model
    // become children of p_viewParent.
    RoomList(const QSettings *p_settings, Write p_write, QObject *p_viewParent,
             Announce p_announce);

    FilterProxyModel *view() const { return m_view; }
    // False for a null view: every operation goes through the view, there must always be one.
    bool setView(FilterProxyModel *p_view);

    // The current room's view row; -1 for none or when the search hides it.
    int currentRow() const;
    // A negative row stores "no room" and announces nothing.
    void setCurrentRow(int p_row);
    // The current room's name, also while the search hides it; empty for none.
    QString currentName() const;

    // Shows the rooms whose name holds the text (any case); empty shows every room.
    void filter(const QString &p_text);
    // Adds a room under its name folded and trimmed; a name that cannot be a room is refused.
    AddResult add(const QString &p_name);
    // Removes the room at a view row; the room then at its place becomes current when it was.
    void remove(int p_row);
    // Forgets every name (the stored list is written by the caller).
    void clear();

private:
    QStringList storedNames() const;
    int storedCurrent() const;
    void write(const QString &p_key, const QVariant &p_value);

    const QSettings *m_settings;
    Write m_write;
    Announce m_announce;
    FilterProxyModel *m_view = nullptr;
    RoomModel *m_model = nullptr;
};

#endif // ROOMLIST_H
