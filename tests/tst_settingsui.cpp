/*
 * Drives the settings view with mouse clicks on its menu and pages, and checks what it shows and
 * which requests come out. initTestCase() fixes the style, the locale and the recorded programs
 * once, before QML is loaded; init() and cleanup() wrap each test in a message recorder. load()
 * builds a new engine, puts the fake network back end in place before the document exists and
 * returns the view, and openView() then moves between pages. The engine belongs to one test, while
 * the recorded program runs add up over the whole class.
 */
#include "documentfolder.h"
#include "fakenetworkbackend.h"
#include "messagerecorder.h"
#include "app/deviceutilities/networksettingsmanager.h"
#include "app/qmlregistration.h"
#include "runrecorder.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include <memory>
#include <optional>

namespace
{

// The first item below p_root (itself included) with that object name, or null.
QQuickItem *findItem(QQuickItem *p_root, const QString &p_name)
{
    // A null root gives null, so one lookup can be passed straight into another.
    if (!p_root)
        return nullptr;
    // isVisible() is also false below a hidden parent, so an item on a page that is not shown
    // doesn't match. Waiting for findItem() to succeed therefore means waiting for the item to be
    // on display.
    if (p_root->objectName() == p_name && p_root->isVisible())
        return p_root;
    // Depth first: a match deep inside the first child wins over the second child itself.
    for (QQuickItem *child : p_root->childItems()) {
        if (QQuickItem *found = findItem(child, p_name))
            return found;
    }
    return nullptr;
}

void click(QQuickItem *p_item)
{
    // The click needs window coordinates, so the item's own centre is mapped to the scene: a 100 x
    // 40 item placed at (20, 10) without scaling is hit at (70, 30).
    const QPointF centre = p_item->mapToScene(QPointF(p_item->width() / 2, p_item->height() / 2));
    QTest::mouseClick(p_item->window(), Qt::LeftButton, {}, centre.toPoint());
}

// Whether a picture holds more than a plain background.
bool showsSomething(const QImage &p_image)
{
    // One pixel in four is sampled, every second column of every second row. A plain background
    // yields one colour; the smoothed edges of text and icons add shades, and nine different
    // colours are enough to pass.
    QSet<QRgb> colours;
    for (int y = 0; y < p_image.height(); y += 2) {
        for (int x = 0; x < p_image.width(); x += 2)
            colours.insert(p_image.pixel(x, y));
    }
    return colours.size() > 8;
}

} // namespace

// The settings view and its five views, from the real registration, with stand-ins for the
// network and the system programs; any QML warning fails.
class TestSettingsUI : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the style has to be chosen before a document imports Qt Quick Controls,
    // and the scene graph back end before the first window is created.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));
        // The device's look; drawn in software where there is no window system.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Dark");
        if (!hasWindowSystem())
            QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        // The French menu titles and the "(fr_FR)" of the language page depend on this default.
        QLocale::setDefault(QLocale(QStringLiteral("fr")));
        QVERIFY(m_programs.isValid());
        // The extra shell lines answer "no" to "show", so network time reads as off, and end with
        // status 0. Without the exit, the false test would give other commands, such as "set-ntp",
        // a failing status.
        QVERIFY(writeRunRecorder(timedatectl(), "[ \"$1\" = show ] && echo no\nexit 0\n"));
        QVERIFY(writeRunRecorder(systemctl()));
        qputenv("KESTRALUM_TIMEDATECTL", timedatectl().toUtf8());
        qputenv("KESTRALUM_SYSTEMCTL", systemctl().toUtf8());
        QmlRegistration::registerTypes();
    }

    void init()
    {
        // Information and debug messages are let through; warnings and everything more serious are
        // recorded against the test.
        m_warnings.emplace(
            [](QtMsgType p_type, const QString &) {
                return p_type != QtInfoMsg && p_type != QtDebugMsg;
            },
            MessageRecorder::ForwardOthers);
    }

    void cleanup()
    {
        // The engine goes first, while the recorder is still in place, so that warnings raised by
        // tearing down the QML objects count too. The lines are copied before the recorder is
        // destroyed, and the check comes last because a failing QVERIFY2 returns at once and would
        // leave the recorder installed.
        m_engine.reset();
        const QStringList warnings = m_warnings->lines();
        m_warnings.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void menuListsTheFiveTitles()
    {
        QQuickItem *settings = load();
        QVERIFY(settings);
        const QStringList views{"NetworkSettings", "Display", "TimeDate", "Language", "Power"};
        const QStringList titles{"Réseau", "Affichage", "Date & Heure", "Langue & Région",
                                 "Alimentation"};
        QCOMPARE(settings->property("count").toInt(), 5);
        QQuickItem *previous = nullptr;
        for (int i = 0; i < views.size(); ++i) {
            QQuickItem *item = nullptr;
            // The lookup is retried because the menu's items may appear after the count is known.
            // The inner parentheses keep the assignment as the tested value.
            QTRY_VERIFY((item = findItem(settings, "settingsMenuItem_" + views.at(i))));
            QCOMPARE(item->property("text").toString(), titles.at(i));
            QVERIFY(item->isEnabled());
            // Growing y positions prove that the entries are shown in the listed order, which
            // finding them by name alone would not.
            if (previous)
                QVERIFY(item->y() > previous->y());
            previous = item;
        }
    }

    void eachTitleOpensItsView_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("part");     // an element the view shows
        QTest::addColumn<QString>("property"); // and what it says
        QTest::addColumn<QString>("expected");
        QTest::newRow("network") << "NetworkSettings"
                                 << "wifiConnectionLabel"
                                 << "text"
                                 << "Wi-Fi connection : 10.0.0.5";
        QTest::newRow("display") << "Display"
                                 << "screenLabel"
                                 << "text"
                                 << "pixels";
        QTest::newRow("date and time") << "TimeDate"
                                       << "timeZoneLabel"
                                       << "text"
                                       << "Time zone : ";
        QTest::newRow("language") << "Language"
                                  << "localeLabel"
                                  << "text"
                                  << "(fr_FR)";
        QTest::newRow("power") << "Power"
                               << "rebootButton"
                               << "text"
                               << "Restart";
    }

    void eachTitleOpensItsView()
    {
        QFETCH(QString, view);
        QFETCH(QString, part);
        QFETCH(QString, property);
        QFETCH(QString, expected);
        QQuickItem *settings = load();
        QVERIFY(settings);
        // The signal is looked up by name at run time, since the C++ type QQuickItem doesn't
        // declare it.
        QSignalSpy closed(settings, SIGNAL(closed()));

        QVERIFY(openView(settings, view));
        QVERIFY(settled(settings));
        QQuickItem *shown = nullptr;
        QTRY_VERIFY((shown = findItem(settings, part)));
        QVERIFY2(shown->property(property.toUtf8()).toString().contains(expected),
                 qPrintable(shown->property(property.toUtf8()).toString()));
        // Opening a view must not emit closed(); the click on the back button below must emit it
        // exactly once.
        QCOMPARE(closed.count(), 0);

        QQuickItem *back = nullptr;
        QTRY_VERIFY((back = findItem(settings, "settingsBackButton")));
        click(back);
        QTRY_COMPARE(settings->property("currentView").toString(), QString());
        QCOMPARE(closed.count(), 1);
        // The menu is looked for only after the transition, when it is the page on display again.
        QVERIFY(settled(settings));
        QTRY_VERIFY(findItem(settings, "settingsMenuItem_" + view));
    }

    void sizesAreHonoured()
    {
        // The values all differ, so a size bound to the wrong property shows up in the comparisons
        // below.
        QQuickItem *settings = load(QStringLiteral("margin: 7; spacing: 9; titleFontSize: 17; "
                                                   "subTitleFontSize: 15; valueFontSize: 11; "
                                                   "fieldHeight: 30; fieldTextHeight: 22; "
                                                   "buttonHeight: 26"));
        QVERIFY(settings);
        QQuickItem *stack = findItem(settings, "settingsStack");
        QVERIFY(stack);
        QCOMPARE(stack->x(), 7.0);
        // The margin applies on both sides: 2 x 7 = 14, which leaves 986 of a view 1000 wide.
        QCOMPARE(stack->width(), settings->width() - 14);
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = findItem(settings, "settingsMenuItem_Power")));
        QCOMPARE(item->property("font").value<QFont>().pointSizeF(), 17.0);
        QCOMPARE(item->height(), 45.0);

        QVERIFY(openView(settings, "NetworkSettings"));
        QQuickItem *back = nullptr;
        QTRY_VERIFY((back = findItem(settings, "settingsBackButton")));
        QCOMPARE(back->height(), 26.0);
        QQuickItem *label = findItem(settings, "wifiConnectionLabel");
        QVERIFY(label);
        QCOMPARE(label->property("font").value<QFont>().pointSizeF(), 15.0);
        QQuickItem *row = findItem(settings, "interfaceRow_wlan0");
        QVERIFY(row);
        QCOMPARE(row->height(), 30.0);
    }

    // The switches of the views reach the network back end and timedatectl; the power buttons
    // ask first, then run systemctl.
    void viewsActThroughTheirModules()
    {
        QQuickItem *settings = load();
        QVERIFY(settings);

        QVERIFY(openView(settings, "NetworkSettings"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = findItem(settings, "interfaceRow_wlan0")));
        // Searched from the row and not from the whole view, so that another interface's switch
        // can't be taken for this one.
        QQuickItem *power = findItem(row, "interfacePower");
        QVERIFY(power);
        QVERIFY(power->property("checked").toBool());
        QVERIFY(!findItem(findItem(settings, "interfaceRow_eth0"), "interfacePower"));
        click(power);
        // Compared without waiting: the request has to reach the back end during the click itself.
        // Only the switch's new state is given time to follow.
        QCOMPARE(m_backend->requests, QStringList{"wlan0 down"});
        QTRY_VERIFY(!power->property("checked").toBool());
        QCOMPARE(findItem(row, "interfaceAddress")->property("text").toString(),
                 QString("10.0.0.5"));

        QVERIFY(openView(settings, "TimeDate"));
        QQuickItem *ntp = nullptr;
        QTRY_VERIFY((ntp = findItem(settings, "ntpSwitch")));
        QTRY_VERIFY(!recordedRuns(timedatectl()).isEmpty()); // the first reading
        click(ntp);
        // The recorder reported network time as off, so the click asks for "true". The record is
        // polled because a separate process writes it.
        QTRY_COMPARE(recordedRuns(timedatectl()).last(), (QStringList{"set-ntp", "true"}));

        QVERIFY(openView(settings, "Power"));
        QQuickItem *reboot = nullptr;
        QTRY_VERIFY((reboot = findItem(settings, "rebootButton")));
        click(reboot);
        QObject *confirmation = settings->findChild<QObject *>("powerConfirmation");
        QVERIFY(confirmation);
        QTRY_VERIFY(confirmation->property("opened").toBool());
        // Opening the dialog must not run anything yet. Records are kept for the whole class, so
        // this also relies on no earlier test having run systemctl.
        QCOMPARE(recordedRuns(systemctl()), QList<QStringList>());
        // Accepted by name on the dialog object, which spares the test from finding its button.
        QVERIFY(QMetaObject::invokeMethod(confirmation, "accept"));
        QTRY_COMPARE(recordedRuns(systemctl()), (QList<QStringList>{{"reboot"}}));
    }

    // The singletons and enumerations as documents reach them: the keyboard's start-up settings
    // and a page's walk over the Wi-Fi interfaces.
    void modulesAnswerUnderTheirImportNames()
    {
        QVERIFY(load());
        // Earlier tests have left runs in the same record. Their number is taken here so that
        // mid() below compares only what this document causes.
        const int runsBefore = recordedRuns(timedatectl()).size();
        QQmlComponent component(m_engine.get());
        // The loop has no bound of its own and ends at the first null. The index counts interfaces
        // of the asked type only: 0 gives wlan0, although eth0 comes first in the back end, and 1
        // gives null.
        component.setData(
            "import QtQml 2.15\n"
            "import QtDeviceUtilities.TimeDateSettings 1.0\n"
            "import QtDeviceUtilities.NetworkSettings 1.0\n"
            "QtObject {\n"
            "  property int wifi: NetworkSettingsType.Wifi\n"
            "  property int online: NetworkSettingsState.Online\n"
            "  property var names: []\n"
            "  property string connection:\n"
            "    NetworkSettingsManager.currentWifiConnection.ipv4.address\n"
            "  Component.onCompleted: {\n"
            "    TimezonesFilter.filter = \"Europe/Paris\";\n"
            "    TimeManager.ntp = true;\n"
            "    var found = [];\n"
            "    for (var i = 0; ; ++i) {\n"
            "      var wifi = NetworkSettingsManager.interface(NetworkSettingsType.Wifi, i);\n"
            "      if (wifi === null) break;\n"
            "      found.push(wifi.name);\n"
            "    }\n"
            "    names = found;\n"
            "  }\n"
            "}\n",
            QUrl(QStringLiteral("modules.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        // These are the plain numbers that documents see for the two enumeration values, so
        // renumbering either enumeration fails here.
        QCOMPARE(object->property("wifi").toInt(), 1);
        QCOMPARE(object->property("online").toInt(), 6);
        QCOMPARE(object->property("names").toStringList(), QStringList{"wlan0"});
        QCOMPARE(object->property("connection").toString(), QString("10.0.0.5"));
        // The order is part of the check: the state is read first, then the change is sent.
        QTRY_COMPARE(
            recordedRuns(timedatectl()).mid(runsBefore),
            (QList<QStringList>{{"show", "--property=NTP", "--value"}, {"set-ntp", "true"}}));
        // Asking the same engine returns the singleton the document has just used, so its filter
        // is still set and exactly one zone is left.
        QObject *zones = m_engine->singletonInstance<QObject *>(
            qmlTypeId("QtDeviceUtilities.TimeDateSettings", 1, 0, "TimezonesFilter"));
        QVERIFY(zones);
        QCOMPARE(zones->property("filter").toString(), QString("Europe/Paris"));
        QCOMPARE(zones->property("count").toInt(), 1);
    }

    // Only the views of this module open: a menu entry naming anything else stays disabled.
    void unknownViewsDoNotOpen()
    {
        DocumentFolder folder;
        const QString menu = folder.write(
            "menu.xml", "<xml><settings>"
                        "<item><title>A</title><view>../../evil</view><path>a</path></item>"
                        "<item><title>B</title><view>Power</view><path>b</path></item>"
                        "</settings></xml>");
        QQuickItem *settings = load({}, QUrl::fromLocalFile(menu));
        QVERIFY(settings);
        // Both entries stay in the menu; the unknown view makes the first one disabled, not
        // absent.
        QTRY_COMPARE(settings->property("count").toInt(), 2);
        QQuickItem *evil = nullptr;
        QTRY_VERIFY((evil = findItem(settings, "settingsMenuItem_../../evil")));
        QVERIFY(!evil->isEnabled());
        QVariant opened;
        // open() is also called directly, since a disabled entry alone would not show that the
        // function refuses the view. Functions written in QML take and return QVariant, and
        // invokeMethod() needs those exact types to find them.
        QVERIFY(QMetaObject::invokeMethod(settings, "open", Q_RETURN_ARG(QVariant, opened),
                                          Q_ARG(QVariant, 0)));
        QVERIFY(!opened.toBool());
        QCOMPARE(settings->property("currentView").toString(), QString());
    }

    // Under a window system: every view draws something (pictures kept in KST_SETTINGSUI_GRABS
    // when that names a folder).
    void viewsDrawOnScreen()
    {
        if (!hasWindowSystem())
            QSKIP("needs a window system (with-xvfb.sh)");
        QQuickItem *settings = load();
        QVERIFY(settings);
        const QString keep = qEnvironmentVariable("KST_SETTINGSUI_GRABS");
        const QStringList views{"menu",     "NetworkSettings", "Display",
                                "TimeDate", "Language",        "Power"};
        for (const QString &view : views) {
            // The menu is what load() leaves on display, so it is grabbed first and needs no
            // click.
            if (view != QLatin1String("menu")) {
                QVERIFY(openView(settings, view));
            }
            const QImage image = settings->window()->grabWindow();
            // Saved before the check, so that a picture that fails it is kept as well.
            if (!keep.isEmpty())
                image.save(keep + "/settingsui_" + view + ".png");
            QVERIFY2(showsSomething(image), qPrintable(view));
        }
    }

private:
    // Both the environment variables and recordedRuns() use these paths, so they must name the
    // same files throughout the class.
    QString timedatectl() const { return m_programs.filePath(QStringLiteral("timedatectl")); }
    QString systemctl() const { return m_programs.filePath(QStringLiteral("systemctl")); }

    // Shows the settings view in a window of the device's proportions, the network back end
    // replaced by a stand-in with a wired interface and a connected Wi-Fi one.
    QQuickItem *load(const QString &p_properties = {}, const QUrl &p_menu = {})
    {
        m_engine.reset(new QQmlApplicationEngine);
        const int type =
            qmlTypeId("QtDeviceUtilities.NetworkSettings", 1, 0, "NetworkSettingsManager");
        // Fetching the singleton creates it if needed, which allows the back end to be replaced
        // before a document binds to it. Were the document loaded first, its views would start on
        // the real one.
        auto *network = m_engine->singletonInstance<NetworkSettingsManager *>(type);
        if (!network)
            return nullptr;
        auto backend = std::make_unique<FakeNetworkBackend>(QVector<NetworkInterfaceInfo>{
            interfaceInfo("eth0", NetworkSettingsType::Wired, true),
            interfaceInfo("wlan0", NetworkSettingsType::Wifi, true, "10.0.0.5")});
        // The plain pointer is taken before the move empties the unique_ptr; the network manager
        // owns the object from then on.
        m_backend = backend.get();
        network->setBackend(std::move(backend));

        // Without a menu of its own, the view reads the resource tree's.
        const QString model =
            p_menu.isEmpty() ? QString() : QStringLiteral("model: \"%1\"").arg(p_menu.toString());
        // Both texts are inserted as QML source, so p_properties has to be valid there, with
        // semicolons between its bindings. The two-argument arg() fills both markers in one pass:
        // a "%2" inside the menu's address stays as it is.
        const QString document =
            QStringLiteral("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
                           "import QtDeviceUtilities.SettingsUI 1.0\n"
                           "ApplicationWindow {\n  width: 1000; height: 440; visible: true\n"
                           "  SettingsUI {\n    objectName: \"settings\"\n"
                           "    anchors.fill: parent\n    %1\n    %2\n  }\n}\n")
                .arg(model, p_properties);
        const QString path = m_documents.write(QStringLiteral("settings.qml"), document.toUtf8());
        m_engine->load(QUrl::fromLocalFile(path));
        // A document with errors leaves no root object. This and the other failures return null,
        // which the tests check before using the view.
        if (m_engine->rootObjects().isEmpty())
            return nullptr;
        auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        auto *settings = window->findChild<QQuickItem *>(QStringLiteral("settings"));
        // The view can exist before its menu has entries, so it is handed out only once the count
        // is above 0.
        if (!settings ||
            !QTest::qWaitFor([settings]() { return settings->property("count").toInt() > 0; }))
            return nullptr;
        return settings;
    }

    // Waits until the settings view's pages have stopped moving (they take no input before).
    static bool settled(QQuickItem *p_settings)
    {
        // False when the stack is not found or is still busy after qWaitFor()'s time limit, so
        // callers must check the result.
        QQuickItem *stack = findItem(p_settings, QStringLiteral("settingsStack"));
        return stack && QTest::qWaitFor([stack]() { return !stack->property("busy").toBool(); });
    }

    // Clicks the view's title in the menu (from the list) and waits for the view.
    bool openView(QQuickItem *p_settings, const QString &p_view)
    {
        // A click during a transition would be lost, hence the wait before the first one and after
        // each change of page.
        if (!settled(p_settings))
            return false;
        // The titles can only be clicked on the menu page, so a view that is open is left first.
        // Going from "NetworkSettings" to "TimeDate" thus takes two clicks: back, then the title.
        if (!p_settings->property("currentView").toString().isEmpty()) {
            QQuickItem *back = findItem(p_settings, QStringLiteral("settingsBackButton"));
            if (!back)
                return false;
            click(back);
            if (!QTest::qWaitFor([p_settings]() {
                    return p_settings->property("currentView").toString().isEmpty();
                }) ||
                !settled(p_settings))
                return false;
        }
        QQuickItem *item = nullptr;
        // The lambda captures by reference because it also hands the found item out for the click
        // below.
        if (!QTest::qWaitFor([&]() {
                return (item = findItem(p_settings, "settingsMenuItem_" + p_view)) != nullptr;
            }))
            return false;
        click(item);
        // The name changes when the view is opened, the movement ends later; both must be over
        // before the caller clicks on the page.
        return QTest::qWaitFor(
                   [&]() { return p_settings->property("currentView").toString() == p_view; }) &&
               settled(p_settings);
    }

    QTemporaryDir m_programs;
    DocumentFolder m_documents;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Not owned; set by load() so that a test can read the requests the views have made.
    FakeNetworkBackend *m_backend = nullptr;
    // Optional so that init() and cleanup() can install and remove a recorder around each test.
    std::optional<MessageRecorder> m_warnings;
};

QTEST_MAIN(TestSettingsUI)
#include "tst_settingsui.moc"
