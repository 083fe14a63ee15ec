#ifndef WINDOWDRIVER_H
#define WINDOWDRIVER_H

// Drives the device's root window as a person would: finds its items by objectName, clicks their
// middle with the mouse, types on the keyboard and answers dialogs by the text of their buttons.
// Shared by the tests that drive the whole window.

#include <QGuiApplication>
#include <QInputMethod>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QString>
#include <QTest>

inline QQuickItem *asItem(QObject *p_object)
{
    return qobject_cast<QQuickItem *>(p_object);
}

// Everything below an object: its children, the items in its visual tree and the contents of its
// popups (whose items have no object parent).
inline QList<QObject *> descendants(QObject *p_root)
{
    QList<QObject *> found;
    QSet<QObject *> seen;
    QList<QObject *> queue{p_root};
    while (!queue.isEmpty()) {
        QObject *object = queue.takeFirst();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        found << object;
        queue << object->children();
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            const QList<QQuickItem *> children = item->childItems();
            for (QQuickItem *child : children)
                queue << child;
        }
        if (object->inherits("QQuickPopup"))
            for (const char *part : {"contentItem", "header", "footer", "background"})
                queue << object->property(part).value<QObject *>();
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            queue << window->contentItem();
    }
    return found;
}

// A QML warning names the document it comes from.
inline bool isQmlWarning(QtMsgType p_type, const QString &p_message)
{
    return p_type != QtDebugMsg && p_type != QtInfoMsg &&
           (p_message.contains(QLatin1String(".qml:")) || p_message.startsWith("qrc:") ||
            p_message.contains(QLatin1String("QML ")) ||
            p_message.contains(QLatin1String("Hunspell")));
}

class WindowDriver
{
public:
    explicit WindowDriver(QQuickWindow *p_window = nullptr) : m_window(p_window) {}

    void setWindow(QQuickWindow *p_window) { m_window = p_window; }
    QQuickWindow *window() const { return m_window; }

    // The last object of that name below the window (a warning when there is none).
    QObject *find(const char *p_name) const
    {
        QObject *object = nullptr;
        const QList<QObject *> all = descendants(m_window);
        for (QObject *candidate : all)
            if (candidate->objectName() == QLatin1String(p_name))
                object = candidate;
        if (!object)
            qWarning("no object named %s", p_name);
        return object;
    }

    QQuickItem *item(const char *p_name) const { return asItem(find(p_name)); }

    // A shown button below p_root, by its text (without its mnemonic's mark).
    static QQuickItem *buttonWithText(QObject *p_root, const QString &p_text)
    {
        const QList<QObject *> all = descendants(p_root);
        for (QObject *object : all)
            if (QQuickItem *item = asItem(object);
                item && item->inherits("QQuickAbstractButton") &&
                item->property("text").toString().remove('&') == p_text && item->isVisible())
                return item;
        return nullptr;
    }

    // Two clicks in a row land 12 pixels apart, so that they never make a double click.
    bool click(QQuickItem *p_item)
    {
        if (!p_item || !p_item->isVisible() || !p_item->isEnabled())
            return false;
        m_clickShift = -m_clickShift;
        const QPointF centre =
            p_item->mapToScene(QPointF(p_item->width() / 2 + m_clickShift, p_item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }

    bool click(const char *p_name) { return click(item(p_name)); }

    // Clicks a button of an open dialog (its footer lives outside the dialog's own children). The
    // full-screen keyboard, when shown, is put away first, as its own key would.
    bool clickDialogButton(QObject *p_dialog, const QString &p_text)
    {
        QGuiApplication::inputMethod()->hide();
        if (!QTest::qWaitFor([&] { return !item("virtualKeyboard")->isVisible(); }, 3000))
            return false;
        QObject *footer = p_dialog->property("footer").value<QObject *>();
        return footer && click(buttonWithText(footer, p_text));
    }

    // Types Latin-1 text into the focused item.
    void typeText(const QString &p_text)
    {
        for (const QChar c : p_text) {
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, m_window, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, m_window, key, QString(c), Qt::NoModifier);
        }
    }

    static bool isOpen(QObject *p_popup) { return p_popup->property("opened").toBool(); }
    static bool isShown(QObject *p_popup) { return p_popup->property("visible").toBool(); }

private:
    QQuickWindow *m_window;
    int m_clickShift = 6;
};

#endif // WINDOWDRIVER_H
