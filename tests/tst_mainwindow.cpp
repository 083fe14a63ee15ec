// The device's root window under a private X server, against the application objects that start-up
// registers: the settings store, recorder, audio interface, device interface, application
// information and screenshot manager are the real ones, in the temporary home. The microphone is
// the virtual one, calibrated, playing a 94 dB tone; the rooms' calibrations are real files.
// Long because each behaviour of the window (start page, header buttons, dialogs, menu, screenshot
// run, update offer) needs the whole window with a real recording state behind it.
#include "app/acquisitionmgr.h"
#include "app/applicationfonts.h"
#include "app/applicationinfo.h"
#include "app/applicationsettings.h"
#include "app/qmlaudiointerface.h"
#include "app/qmldeviceinfointerface.h"
#include "app/qmlregistration.h"
#include "app/roommodel.h"
#include "app/updatemgr.h"
#include "documentfolder.h"
#include "engine/datamusicrecordmgr.h"
#include "engine/musiccalibrationfile.h"
#include "engine/paths.h"
#include "flatcalibration.h"
#include "messagerecorder.h"
#include "runrecorder.h"
#include "testfiles.h"
#include "virtualmic.h"
#include "windowdriver.h"

#include <QApplication>
#include <QDirIterator>
#include <QJSValue>
#include <QLibraryInfo>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QtQuickTest>
#include <QtTest>

#include <cmath>
#include <memory>

using VirtualMic::Device;

namespace
{

const QString MicName = QStringLiteral("default:CARD=Shure road");
const QString Establishment = QStringLiteral("Le Club");
const QString CalibratedRoom = QStringLiteral("Main Hall");
// The pages' names, in the order of the menu.
const QStringList PageNames{"Profile",  "Settings",       "Correction", "Measurement",
                            "RealTime", "DeviceSettings", "About"};

// A complete calibration of a room with no correction.
void writeCalibration(const QString &p_establishment, const QString &p_room)
{
    FlatCalibration::write(MicName, p_establishment, p_room, 5);
}

void selectRoom(const QString &p_room)
{
    ApplicationSettings *store = ApplicationSettings::instance();
    FilterProxyModel *rooms = store->roomsModel();
    for (int row = 0; row < rooms->rowCount(); ++row)
        if (rooms->index(row, 0).data().toString() == p_room)
            store->setRoomIndex(row);
}

} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<VirtualMic::Rig> m_mic;
    QTemporaryDir m_plugins;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    int m_startPage = -1;
    WindowDriver m_driver;
    QString m_timedatectl;
    // Made before the window: the keyboard's and the clock's settings, in the order they changed.
    std::unique_ptr<QObject> m_settingChanges;

    QObject *find(const char *p_name) const { return m_driver.find(p_name); }

    // The window's content, below its header.
    QQuickItem *windowContent() const
    {
        return m_window->property("contentItem").value<QQuickItem *>();
    }

    QObject *header() const { return find("headerToolBar"); }
    QObject *menuPanel() const { return find("menuPanel"); }
    QObject *informationDialog() const { return find("informationDialog"); }

    static QQuickItem *buttonWithText(QObject *p_root, const QString &p_text)
    {
        return WindowDriver::buttonWithText(p_root, p_text);
    }
    bool click(QQuickItem *p_item) { return m_driver.click(p_item); }
    bool clickDialogButton(QObject *p_dialog, const QString &p_text)
    {
        return m_driver.clickDialogButton(p_dialog, p_text);
    }
    void typeText(const QString &p_text) { m_driver.typeText(p_text); }
    static bool isOpen(QObject *p_popup) { return WindowDriver::isOpen(p_popup); }
    static bool isShown(QObject *p_popup) { return WindowDriver::isShown(p_popup); }

    QString informationText() const { return find("informationText")->property("text").toString(); }

    // Closes the Information dialog by OK.
    bool acknowledgeInformation()
    {
        QObject *dialog = informationDialog();
        if (!QTest::qWaitFor([&] { return isOpen(dialog); }, 3000))
            return false;
        QSignalSpy closed(dialog, SIGNAL(closed()));
        if (!clickDialogButton(dialog, QStringLiteral("OK")))
            return false;
        return closed.count() > 0 || closed.wait(3000);
    }

    // Acknowledges every message still shown, or about to be.
    void waitForInformationClosed()
    {
        QObject *dialog = informationDialog();
        while (QTest::qWaitFor([&] { return isShown(dialog); }, 300))
            QVERIFY(acknowledgeInformation());
    }

    // Lets the header's layouts follow a change of what is shown before clicking.
    void settle()
    {
        for (const char *name : {"rehearsalsButton", "automaticButton", "concertButton"})
            QVERIFY(QQuickTest::qWaitForItemPolished(asItem(find(name))->parentItem()));
        QTest::qWait(50);
    }

    // Calls a function of a document with up to seven arguments.
    QVariant call(QObject *p_object, const char *p_function, const QVariantList &p_args)
    {
        QVariant result;
        QGenericArgument args[7];
        for (int i = 0; i < p_args.size() && i < 7; ++i)
            args[i] = Q_ARG(QVariant, p_args.at(i));
        const bool called =
            QMetaObject::invokeMethod(p_object, p_function, Q_RETURN_ARG(QVariant, result), args[0],
                                      args[1], args[2], args[3], args[4], args[5], args[6]);
        if (!called)
            qWarning("could not call %s", p_function);
        return result;
    }

    QStringList qmlWarnings() const
    {
        QStringList warnings;
        const QStringList lines = m_messages->lines();
        for (const QString &line : lines)
            if (line.contains(QLatin1String(".qml")) || line.contains(QLatin1String("QML")) ||
                line.contains(QLatin1String("Hunspell")))
                warnings << line;
        return warnings;
    }

    // Starts a concert through the header: Concert, the event name, OK.
    void startConcert(const QString &p_name)
    {
        QMLAudioInterface *audio = QMLAudioInterface::instance();
        QVERIFY(click(asItem(find("concertButton"))));
        QObject *dialog = find("eventNameDialog");
        QTRY_VERIFY(isOpen(dialog));
        typeText(p_name);
        QVERIFY(clickDialogButton(dialog, QStringLiteral("OK")));
        QTRY_VERIFY(!isShown(dialog));
        QCOMPARE(audio->recordMode(), QMLAudioInterface::Concert);
        QVERIFY(audio->audioRecording());
    }

    // Answers the stop confirmation.
    void answerStop(const QString &p_answer)
    {
        QVERIFY(click(asItem(find("concertButton"))));
        QObject *dialog = find("stopDialog");
        QTRY_VERIFY(isOpen(dialog));
        QVERIFY(clickDialogButton(dialog, p_answer));
        QTRY_VERIFY(!isShown(dialog));
    }

    // The pictures of the concert's folder, by name.
    static QStringList pictures(const QString &p_folder)
    {
        return QDir(p_folder).entryList({"*.png"}, QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(hasWindowSystem());
        QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));
        QCoreApplication::setOrganizationName(QStringLiteral("KST"));
        QVERIFY(insideTemporaryHome(QDir(applicationDataPath())));

        // The virtual microphone replaces Qt's plugin folders; the pictures, icons and the
        // keyboard's extensions still come from the system's.
        const QString systemPlugins = QLibraryInfo::location(QLibraryInfo::PluginsPath);
        m_mic = std::make_unique<VirtualMic::Rig>();
        m_mic->setDevices({VirtualMic::tone(MicName)});
        for (const char *kind : {"imageformats", "iconengines", "virtualkeyboard"})
            QFile::link(systemPlugins + '/' + kind, m_plugins.filePath(kind));
        QCoreApplication::addLibraryPath(m_plugins.path());

        // OK of an Information message copies to the USB stick: here a folder that is not a
        // mount point, so the copy reports that no stick was found.
        const QString usb = QDir::home().absoluteFilePath("usb");
        QVERIFY(QDir().mkpath(usb));
        qputenv("KESTRALUM_USB_MOUNT", QFile::encodeName(usb));

        m_messages = std::make_unique<MessageRecorder>(
            [](QtMsgType p_type, const QString &p_message) {
                return isQmlWarning(p_type, p_message) ||
                       p_message.startsWith(QLatin1String("Starting updater")) ||
                       p_message.startsWith(QLatin1String("No valid update repository"));
            },
            MessageRecorder::ForwardOthers);

        // The clock's settings go to a recording stand-in of timedatectl.
        m_timedatectl = QDir::home().absoluteFilePath("timedatectl");
        QVERIFY(writeRunRecorder(m_timedatectl, "echo yes\n"));
        qputenv("KESTRALUM_TIMEDATECTL", QFile::encodeName(m_timedatectl));

        registerApplicationFonts();
        QmlRegistration::registerTypes();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        QmlRegistration::setContextProperties(*m_engine, QLocale(QLocale::French, QLocale::France));
        QmlRegistration::connectEngine(*m_engine);
        QMLDeviceInfoInterface::instance()->currentDevice()->setSensitivity(
            FlatCalibration::sensitivityFor94dB(VirtualMic::ToneAmplitude), false);
        ApplicationSettings::instance()->setEstablishment(Establishment);

        QQmlComponent recorder(m_engine.get());
        recorder.setData("import QtQuick 2.15\n"
                         "import QtQuick.VirtualKeyboard.Settings 2.15\n"
                         "import QtDeviceUtilities.TimeDateSettings 1.0\n"
                         "Item {\n"
                         "  property var changes: []\n"
                         "  function note(name) { changes = changes.concat([name]) }\n"
                         "  Connections {\n"
                         "    target: VirtualKeyboardSettings\n"
                         "    function onFullScreenModeChanged() { note('fullScreenMode') }\n"
                         "    function onActiveLocalesChanged() { note('activeLocales') }\n"
                         "    function onLocaleChanged() { note('locale') }\n"
                         "  }\n"
                         "  Connections {\n"
                         "    target: TimezonesFilter\n"
                         "    function onFilterChanged() { note('filter') }\n"
                         "  }\n"
                         "  Connections {\n"
                         "    target: TimeManager\n"
                         "    function onNtpChanged() { note('ntp') }\n"
                         "  }\n"
                         "}\n",
                         QUrl());
        m_settingChanges.reset(recorder.create());
        QVERIFY2(m_settingChanges, qPrintable(recorder.errorString()));

        m_engine->load(QUrl(QStringLiteral("qrc:/qml/qml/main_eglfs.qml")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        m_driver.setWindow(m_window);
        m_startPage = m_window->property("currentIndex").toInt();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));

        // Then the venue gets its room, calibrated.
        ApplicationSettings::instance()->addRoom(CalibratedRoom);
        writeCalibration(Establishment, CalibratedRoom);
        selectRoom(CalibratedRoom);
        QTRY_COMPARE(QMLAudioInterface::instance()->recordState(),
                     MusicLevelProcessingModule::ReadyForMeasurement);
        QVERIFY(ApplicationSettings::instance()->recordModeEnabled());
    }

    void cleanupTestCase()
    {
        // Nothing that the window did, loading included, may have warned.
        const QStringList warnings = qmlWarnings();
        m_settingChanges.reset();
        m_engine.reset();
        m_messages.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        qunsetenv("KESTRALUM_USB_MOUNT");
        qunsetenv("KESTRALUM_TIMEDATECTL");
    }

    void init() { waitForInformationClosed(); }

    // The on-screen keyboard in the application's language and English, full screen; the
    // device on Paris time, kept by the network.
    void keyboardAndClockSettings()
    {
        QQmlComponent reader(m_engine.get());
        reader.setData("import QtQuick 2.15\n"
                       "import QtQuick.VirtualKeyboard.Settings 2.15\n"
                       "import QtDeviceUtilities.TimeDateSettings 1.0\n"
                       "QtObject {\n"
                       "  property bool fullScreen: VirtualKeyboardSettings.fullScreenMode\n"
                       "  property var locales: VirtualKeyboardSettings.activeLocales\n"
                       "  property string locale: VirtualKeyboardSettings.locale\n"
                       "  property string filter: TimezonesFilter.filter\n"
                       "  property bool ntp: TimeManager.ntp\n"
                       "}\n",
                       QUrl());
        std::unique_ptr<QObject> settings(reader.create());
        QVERIFY2(settings, qPrintable(reader.errorString()));
        const QString locale = ApplicationInfo::instance()->currentLocale();
        QVERIFY(settings->property("fullScreen").toBool());
        QCOMPARE(settings->property("locales").toStringList(), (QStringList{locale, "en_US"}));
        QCOMPARE(settings->property("locale").toString(), locale);
        QCOMPARE(settings->property("filter").toString(), QStringLiteral("Europe/Paris"));
        QVERIFY(settings->property("ntp").toBool());
        QTRY_VERIFY(recordedRuns(m_timedatectl).contains(QStringList{"set-ntp", "true"}));
        for (const QStringList &run : recordedRuns(m_timedatectl))
            QVERIFY2(run.first() != "set-timezone", qPrintable(run.join(' ')));
    }

    // The window applies those settings once, when complete, in this order: the keyboard's mode,
    // its languages, its language, then the time zone filter and the network time.
    void keyboardAndClockSettingsOrder()
    {
        QCOMPARE(m_settingChanges->property("changes").toStringList(),
                 (QStringList{"fullScreenMode", "activeLocales", "locale", "filter", "ntp"}));
    }

    // A room added on the Profile page under a name it already has: the store's message comes to
    // the Information dialog, the first time it opens, while the name dialog is still closing; it
    // is shown whole, wrapped within the window when long, and nothing warns on the way; the list
    // keeps one room of that name.
    void duplicateRoomFromTheProfilePage_data()
    {
        QTest::addColumn<QString>("room");
        QTest::newRow("short name") << CalibratedRoom;
        QTest::newRow("longest name") << QStringLiteral("Grande salle du premier etage");
    }

    void duplicateRoomFromTheProfilePage()
    {
        QFETCH(QString, room);
        ApplicationSettings *store = ApplicationSettings::instance();
        if (store->roomsModel()
                ->match(store->roomsModel()->index(0, 0), Qt::DisplayRole, room)
                .isEmpty())
            store->addRoom(room);
        QVERIFY(!isShown(informationDialog()));
        QSignalSpy errors(store, &ApplicationSettings::error);
        const int rooms = store->roomsModel()->rowCount();
        const int warningsBefore = qmlWarnings().size();
        QObject *information = informationDialog();

        QVERIFY(click(asItem(find("pageButton0"))));
        QTRY_COMPARE(m_window->property("currentIndex").toInt(), 0);
        QObject *view = find("mainSwipeView");
        QTRY_VERIFY(call(m_window, "pageSettled", {QVariant::fromValue(view)}).toBool());

        QVERIFY(click(asItem(find("addRoomButton"))));
        QObject *nameDialog = find("roomNameDialog");
        QTRY_VERIFY(isOpen(nameDialog));
        QQuickItem *field = asItem(find("roomNameField"));
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(room);
        QCOMPARE(field->property("text").toString(), room);
        QVERIFY(clickDialogButton(nameDialog, QStringLiteral("OK")));

        QCOMPARE(errors.count(), 1);
        const QString message = errors.first().first().toString();
        QVERIFY2(message.contains(room), qPrintable(message));
        QTRY_VERIFY(isOpen(information));
        QTRY_VERIFY(!isShown(nameDialog));
        QCOMPARE(information->property("title").toString(), QStringLiteral("Information"));
        QCOMPARE(informationText(), message);

        // The message fits inside the dialog, word-wrapped within the window.
        QQuickItem *label = asItem(find("informationText"));
        QVERIFY(QQuickTest::qWaitForItemPolished(label));
        QVERIFY(label->width() > 0);
        QVERIFY(label->height() >= label->implicitHeight());
        QVERIFY(information->property("width").toReal() <= m_window->width());
        QCOMPARE(store->roomsModel()->rowCount(), rooms);

        const QStringList warnings = qmlWarnings().mid(warningsBefore);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QVERIFY(acknowledgeInformation());
        QVERIFY(acknowledgeInformation());
    }

    // The window as it stands after start-up with a calibrated microphone; with
    // KST_WINDOW_PICTURE set, the picture is also saved there (the README's picture).
    void windowPicture()
    {
        QVERIFY(click(asItem(find("pageButton2"))));
        QTRY_VERIFY(asItem(find("concertButton"))->isEnabled());
        QTest::mouseMove(m_window, QPoint(m_window->width() / 2, m_window->height() / 2));
        QTest::qWait(500);
        const QImage picture = m_window->grabWindow();
        QCOMPARE(picture.size(), m_window->size() * m_window->devicePixelRatio());
        // Something is drawn: the header differs from the page.
        QVERIFY(picture.pixel(450, 5) != picture.pixel(450, 300) ||
                picture.pixel(20, 20) != picture.pixel(450, 300));
        const QString out = qEnvironmentVariable("KST_WINDOW_PICTURE");
        if (!out.isEmpty())
            QVERIFY(picture.save(out));
    }

    // Off the device the window has a size of its own, also after full screen.
    void desktopWindowSize()
    {
        QCOMPARE(m_window->width(), 900);
        QCOMPARE(m_window->height(), 550);
        QVERIFY(asItem(find("headerToolBar"))->height() > 50);
        QQuickItem *fullScreen = asItem(find("fullScreenButton"));
        QVERIFY(click(fullScreen));
        QTRY_COMPARE(m_window->visibility(), QWindow::FullScreen);
        QTRY_VERIFY(fullScreen->property("checked").toBool());
        QVERIFY(click(fullScreen));
        QTRY_COMPARE(m_window->visibility(), QWindow::Windowed);
        QTRY_COMPARE(m_window->size(), QSize(900, 550));
        QVERIFY(!fullScreen->property("checked").toBool());
    }

    // The concert button's accent: yellow while a timed concert waits, red otherwise.
    void concertAccent_data()
    {
        QTest::addColumn<bool>("timer");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("accent");
        QTest::newRow("timer waiting") << true << false << "Yellow";
        QTest::newRow("timer recording") << true << true << "Red";
        QTest::newRow("no timer") << false << false << "Red";
    }

    void concertAccent()
    {
        QFETCH(bool, timer);
        QFETCH(bool, recording);
        QFETCH(QString, accent);
        QObject *bar = header();
        const QVariantMap buttons =
            call(bar, "recordingButtons", {true, true, 7, -1, true, recording, timer})
                .value<QJSValue>()
                .toVariant()
                .toMap();
        QQmlExpression expected(qmlContext(bar), bar, "Material.color(Material." + accent + ")");
        QCOMPARE(buttons["concert"].toMap()["accent"].value<QColor>(),
                 expected.evaluate().value<QColor>());
    }

    // The first start, without any room, shows the Profile page; then the table of the rule,
    // over the device interface's real profiles.
    void startPage_data()
    {
        QTest::addColumn<int>("rooms");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("page");
        QTest::newRow("no room") << 0 << "microphone" << 0;
        QTest::newRow("no room, no microphone") << 0 << "null" << 0;
        QTest::newRow("rooms, null device") << 2 << "null" << 1;
        QTest::newRow("rooms, empty profile") << 2 << "empty" << 1;
        QTest::newRow("rooms and microphone") << 1 << "microphone" << 2;
    }

    void startPage()
    {
        QFETCH(int, rooms);
        QFETCH(QString, device);
        QFETCH(int, page);
        QCOMPARE(m_startPage, 0);
        QMLDeviceInfo empty{AdvancedAudioDeviceInfo(QAudioDeviceInfo())};
        QCOMPARE(empty.deviceName(), QString());
        QObject *profile = nullptr;
        if (device == "microphone")
            profile = QMLDeviceInfoInterface::instance()->currentDevice();
        else if (device == "empty")
            profile = &empty;
        const QVariant chosen =
            call(m_window, "startPage", {rooms, QVariant::fromValue<QObject *>(profile)});
        QCOMPARE(chosen.toInt(), page);
    }

    void formattedDate_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("last second of the year")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)) << "20261231235959";
        QTest::newRow("midnight") << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0))
                                  << "20270101000000";
        QTest::newRow("after midnight")
            << QDateTime(QDate(2026, 3, 7), QTime(0, 5, 9)) << "20260307000509";
        QTest::newRow("afternoon")
            << QDateTime(QDate(2026, 3, 7), QTime(13, 4, 0)) << "20260307130400";
    }

    void formattedDate()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, stamp);
        QCOMPARE(call(m_window, "formattedDate", {time}).toString(), stamp);
    }

    // One menu entry per page of the view, in its order, with the page's text and picture.
    void menuFollowsThePages()
    {
        const QStringList texts{"&Profile",   "&Settings",        "&Correction", "&Measurement",
                                "&Real Time", "&Device Settings", "&About"};
        const QStringList icons{"person_black_24dp",     "settings_black_24dp",
                                "graphic_eq_black_24dp", "pin_black_24dp",
                                "show_chart_black_24dp", "app_settings_alt_black_24dp",
                                "info_black_24dp"};
        auto *menu = m_window->property("menuModel").value<QAbstractItemModel *>();
        QVERIFY(menu);
        const QHash<int, QByteArray> roles = menu->roleNames();
        QCOMPARE(menu->rowCount(), PageNames.size());
        QObject *view = find("mainSwipeView");
        for (int row = 0; row < menu->rowCount(); ++row) {
            const QModelIndex index = menu->index(row, 0);
            QCOMPARE(index.data(roles.key("name")).toString(), texts.at(row));
            QCOMPARE(index.data(roles.key("iconName")).toString(), icons.at(row));
            QCOMPARE(index.data(roles.key("position")).toInt(), row);
            QQuickItem *page = nullptr;
            QVERIFY(QMetaObject::invokeMethod(view, "itemAt", Q_RETURN_ARG(QQuickItem *, page),
                                              Q_ARG(int, row)));
            QCOMPARE(page->property("name").toString(), PageNames.at(row));
        }
    }

    // The menu button opens the drawer and closes it again; an entry shows its page.
    void menuButtonOpensAndClosesTheDrawer()
    {
        QQuickItem *menuButton = asItem(find("menuButton"));
        QObject *drawer = menuPanel();
        QVERIFY(!isShown(drawer));
        QVERIFY(click(menuButton));
        QTRY_VERIFY(isOpen(drawer));
        QVERIFY(click(menuButton));
        QTRY_VERIFY(!isShown(drawer));
        QTest::qWait(600);
        QVERIFY(!isShown(drawer));
        // A slow click.
        QVERIFY(click(menuButton));
        QTRY_VERIFY(isOpen(drawer));
        const QPoint centre =
            menuButton->mapToScene(QPointF(menuButton->width() / 2, menuButton->height() / 2))
                .toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::qWait(500);
        QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::qWait(600);
        QVERIFY(!isShown(drawer));

        QVERIFY(click(menuButton));
        QTRY_VERIFY(isOpen(drawer));
        QVERIFY(click(asItem(find("menuItem4"))));
        QTRY_VERIFY(!isShown(drawer));
        QCOMPARE(m_window->property("currentIndex").toInt(), 4);
        // And the side bar's buttons.
        QVERIFY(click(asItem(find("pageButton1"))));
        QCOMPARE(m_window->property("currentIndex").toInt(), 1);
        QVERIFY(asItem(find("pageButton1"))->property("checked").toBool());
        QVERIFY(!asItem(find("pageButton4"))->property("checked").toBool());
    }

    // The recording buttons over the states of the microphone and of the audio interface, the
    // objects forced by stand-ins on the real header.
    void recordingButtons_data()
    {
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("concertMode");
        QTest::addColumn<bool>("recording");
        // Expected: visible, enabled, picture of Rehearsals, Automatic, Concert; clock shown.
        QTest::addColumn<QString>("visible");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<bool>("clock");
        const QString off = "mic_off_black_24dp";
        const QString mic = "mic_black_24dp";
        const QString rec = "fiber_manual_record_black_24dp";
        // States: 0 Idle, 7 ReadyForMeasurement, 8 Measurement. Modes: -1, 0 Concert,
        // 1 Rehearsals, 2 Automatic. visible/enabled: one letter per button, R A C.
        QTest::newRow("ready, concert mode") << true << true << 7 << -1 << true << false << "R-C"
                                             << "RAC" << QStringList{off, off, off} << false;
        QTest::newRow("ready, continuous mode")
            << true << true << 7 << -1 << false << false << "RA-"
            << "RAC" << QStringList{off, off, off} << false;
        QTest::newRow("no microphone") << false << false << 7 << -1 << true << false << "R-C"
                                       << "---" << QStringList{off, off, off} << false;
        QTest::newRow("empty profile") << false << true << 7 << -1 << true << false << "R-C"
                                       << "---" << QStringList{off, off, off} << false;
        QTest::newRow("not calibrated") << true << false << 7 << -1 << false << false << "RA-"
                                        << "---" << QStringList{off, off, off} << false;
        QTest::newRow("idle") << true << true << 0 << -1 << true << false << "R-C"
                              << "---" << QStringList{off, off, off} << false;
        QTest::newRow("rehearsals") << true << true << 8 << 1 << true << false << "R-C"
                                    << "R--" << QStringList{mic, off, off} << false;
        QTest::newRow("automatic waiting") << true << true << 8 << 2 << false << false << "RA-"
                                           << "-A-" << QStringList{off, rec, off} << false;
        QTest::newRow("automatic recording") << true << true << 8 << 2 << false << true << "-A-"
                                             << "-A-" << QStringList{off, rec, off} << false;
        QTest::newRow("concert recording") << true << true << 8 << 0 << true << true << "--C"
                                           << "--C" << QStringList{off, off, rec} << true;
        QTest::newRow("concert waiting for its time")
            << true << true << 7 << 0 << true << false << "R-C"
            << "--C" << QStringList{off, off, rec} << true;
    }

    void recordingButtons()
    {
        QFETCH(bool, mic);
        QFETCH(bool, calibrated);
        QFETCH(int, state);
        QFETCH(int, mode);
        QFETCH(bool, concertMode);
        QFETCH(bool, recording);
        QFETCH(QString, visible);
        QFETCH(QString, enabled);
        QFETCH(QStringList, pictures);
        QFETCH(bool, clock);

        QQmlComponent standIns(m_engine.get());
        standIns.setData(
            "import QtQuick 2.15\n"
            "QtObject {\n"
            "  property QtObject audio: QtObject {\n"
            "    property int recordMode: -1; property int recordState: 7\n"
            "    property bool audioRecording: false; property bool audioMeasuring: false\n"
            "    property string eventName }\n"
            "  property QtObject devices: QtObject { property QtObject currentDevice }\n"
            "  property QtObject device: QtObject {\n"
            "    property string name; property bool calibrated }\n"
            "  property QtObject settings: QtObject {\n"
            "    property bool recordModeEnabled; property bool recordTimerEnabled\n"
            "    property string establishment; property string currentRoom }\n"
            "}\n",
            QUrl());
        std::unique_ptr<QObject> forced(standIns.create());
        QVERIFY2(forced, qPrintable(standIns.errorString()));
        QObject *audio = forced->property("audio").value<QObject *>();
        QObject *devices = forced->property("devices").value<QObject *>();
        QObject *device = forced->property("device").value<QObject *>();
        QObject *settings = forced->property("settings").value<QObject *>();
        device->setProperty("name", mic ? QString("UMIK-1") : QString());
        device->setProperty("calibrated", calibrated);
        devices->setProperty("currentDevice",
                             QVariant::fromValue<QObject *>(mic || calibrated ? device : nullptr));
        audio->setProperty("recordState", state);
        audio->setProperty("recordMode", mode);
        audio->setProperty("audioRecording", recording);
        audio->setProperty("audioMeasuring", mode != -1);
        settings->setProperty("recordModeEnabled", concertMode);

        QObject *bar = header();
        // The real objects come back whatever the outcome.
        const auto restore = qScopeGuard([bar] {
            bar->setProperty("audio",
                             QVariant::fromValue<QObject *>(QMLAudioInterface::instance()));
            bar->setProperty("devices",
                             QVariant::fromValue<QObject *>(QMLDeviceInfoInterface::instance()));
            bar->setProperty("settings",
                             QVariant::fromValue<QObject *>(ApplicationSettings::instance()));
        });
        bar->setProperty("audio", QVariant::fromValue(audio));
        bar->setProperty("devices", QVariant::fromValue(devices));
        bar->setProperty("settings", QVariant::fromValue(settings));
        const QList<QQuickItem *> buttons{asItem(find("rehearsalsButton")),
                                          asItem(find("automaticButton")),
                                          asItem(find("concertButton"))};
        const QStringList texts{"Rehearsals", "Automatic", "Concert"};
        const QString letters = "RAC";
        for (int i = 0; i < 3; ++i) {
            QQuickItem *button = buttons[i];
            QCOMPARE(button->isVisible(), visible[i] == letters[i]);
            QCOMPARE(button->isEnabled(), enabled[i] == letters[i]);
            QCOMPARE(button->property("text").toString(), texts[i]);
            QQmlExpression source(qmlContext(button), button, "icon.source");
            QCOMPARE(source.evaluate().toUrl(),
                     QUrl("qrc:/qml/qml/images/svg/" + pictures[i] + ".svg"));
        }
        QCOMPARE(asItem(find("concertClock"))->isVisible(), clock);
        settle();

        // Clicks, where a button can be clicked.
        if (buttons[0]->isVisible() && buttons[0]->isEnabled()) {
            QVERIFY(click(buttons[0]));
            QCOMPARE(audio->property("recordMode").toInt(), mode == -1 ? 1 : -1);
            audio->setProperty("recordMode", mode);
            settle();
        }
        if (buttons[1]->isVisible() && buttons[1]->isEnabled()) {
            QVERIFY(click(buttons[1]));
            QCOMPARE(audio->property("recordMode").toInt(), mode == -1 ? 2 : -1);
            audio->setProperty("recordMode", mode);
            settle();
        }
        if (buttons[2]->isVisible() && buttons[2]->isEnabled()) {
            QObject *dialog = recording ? find("stopDialog") : find("eventNameDialog");
            QVERIFY(click(buttons[2]));
            QTRY_VERIFY(isOpen(dialog));
            QVERIFY(clickDialogButton(dialog, recording ? "No" : "Cancel"));
            QTRY_VERIFY(!isShown(dialog));
            QCOMPARE(audio->property("recordMode").toInt(), mode);
        }
    }

    // What the event-name field takes when typed.
    void eventNameField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("accents") << QStringLiteral("Fête à l'Opéra")
                                 << QStringLiteral("Fête à l'Opéra");
        QTest::newRow("underscore and hyphen") << "Gala_2026-03"
                                               << "Gala_2026-03";
        QTest::newRow("30 characters") << QString(30, 'a') << QString(30, 'a');
        QTest::newRow("31 characters") << QString(31, 'b') << QString(30, 'b');
        QTest::newRow("slash") << "x/y"
                               << "xy";
        QTest::newRow("times sign") << QStringLiteral("a×b") << "ab";
        QTest::newRow("dot and colon") << "a.b:c"
                                       << "abc";
    }

    void eventNameField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QObject *dialog = find("eventNameDialog");
        QObject *field = find("eventNameField");
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        QTRY_VERIFY(isOpen(dialog));
        QCOMPARE(field->property("text").toString(), QString());
        typeText(typed);
        QCOMPARE(field->property("text").toString(), kept);
        QTRY_VERIFY(asItem(find("virtualKeyboard"))->isVisible());
        // Escape cancels: no concert, the field emptied, the keyboard gone.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!isShown(dialog));
        QCOMPARE(field->property("text").toString(), QString());
        QTRY_VERIFY(!asItem(find("virtualKeyboard"))->isVisible());
        QCOMPARE(QMLAudioInterface::instance()->recordMode(), QMLAudioInterface::Undefined);
    }

    // OK and Return set the event name, as typed, before the mode becomes Concert; the field is
    // empty whenever the dialog opens.
    void eventNameDialogStartsTheConcert_data()
    {
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("OK") << false;
        QTest::newRow("Return") << true;
    }

    void eventNameDialogStartsTheConcert()
    {
        QFETCH(bool, byReturn);
        QQmlComponent standIn(m_engine.get());
        standIn.setData(
            "import QtQuick 2.15\n"
            "QtObject {\n"
            "  property int recordMode: -1; property int recordState: 7\n"
            "  property bool audioRecording: false; property bool audioMeasuring: false\n"
            "  property string eventName\n"
            "  property var log: []\n"
            "  onEventNameChanged: log = log.concat(['name ' + eventName])\n"
            "  onRecordModeChanged: log = log.concat(['mode ' + recordMode])\n"
            "}\n",
            QUrl());
        std::unique_ptr<QObject> audio(standIn.create());
        QVERIFY(audio);
        QObject *bar = header();
        const auto restore = qScopeGuard([bar] {
            bar->setProperty("audio",
                             QVariant::fromValue<QObject *>(QMLAudioInterface::instance()));
        });
        bar->setProperty("audio", QVariant::fromValue(audio.get()));
        QObject *dialog = find("eventNameDialog");
        QObject *field = find("eventNameField");

        // Text left from an earlier opening is gone.
        field->setProperty("text", "left over");
        QVERIFY(click(asItem(find("concertButton"))));
        QTRY_VERIFY(isOpen(dialog));
        QCOMPARE(field->property("text").toString(), QString());
        typeText(QStringLiteral("Nuit d'été"));
        if (byReturn)
            QTest::keyClick(m_window, Qt::Key_Return);
        else
            QVERIFY(clickDialogButton(dialog, "OK"));
        QTRY_VERIFY(!isShown(dialog));
        QCOMPARE(audio->property("log").toStringList(),
                 (QStringList{QStringLiteral("name Nuit d'été"), "mode 0"}));
        QCOMPARE(field->property("text").toString(), QString());
    }

    // Errors of the audio interface and of the settings store come to the Information dialog
    // with their text; its OK starts a copy to the USB stick, whose outcome is shown in turn
    // without starting another copy.
    void errorsAndTheCopyToTheUsbStick()
    {
        QMLAudioInterface *audio = QMLAudioInterface::instance();
        QSignalSpy copies(audio, &QMLAudioInterface::backupFinished);
        QObject *dialog = informationDialog();

        QVERIFY(QMetaObject::invokeMethod(audio, "error", Q_ARG(QString, "Audio says no")));
        QTRY_VERIFY(isOpen(dialog));
        QCOMPARE(informationText(), QStringLiteral("Audio says no"));
        QVERIFY(acknowledgeInformation());
        QCOMPARE(copies.count(), 1);
        QTRY_VERIFY(isOpen(dialog));
        QCOMPARE(informationText(), QStringLiteral("No USB stick found: nothing was copied."));
        QVERIFY(acknowledgeInformation());
        QTest::qWait(300);
        QCOMPARE(copies.count(), 1);
        QVERIFY(!isShown(dialog));

        // A room that already exists.
        ApplicationSettings::instance()->addRoom(CalibratedRoom);
        QTRY_VERIFY(isOpen(dialog));
        QCOMPARE(informationText(),
                 QStringLiteral("Room or configuration ") + CalibratedRoom + " already exists !");
        QVERIFY(acknowledgeInformation());
        QCOMPARE(copies.count(), 2);
        QVERIFY(acknowledgeInformation());
        QCOMPARE(copies.count(), 2);
    }

    // A copy onto a mounted stick: a busy mark while it runs, then "done".
    void copyInProgressIsShown()
    {
        const QString fake = QDir::home().absoluteFilePath("fake-rsync.sh");
        QVERIFY(writeArgumentRecorder(fake, "sleep 1\n"));
        qputenv("KESTRALUM_RSYNC", QFile::encodeName(fake));
        const QByteArray usb = qgetenv("KESTRALUM_USB_MOUNT");
        qputenv("KESTRALUM_USB_MOUNT",
                QFile::encodeName(QStorageInfo(QDir::homePath()).rootPath()));
        QObject *busy = find("backupIndicator");

        QVERIFY(QMetaObject::invokeMethod(m_window, "showMessage", Q_ARG(QVariant, "Hello"),
                                          Q_ARG(QVariant, QVariant())));
        QVERIFY(!busy->property("running").toBool());
        QVERIFY(acknowledgeInformation());
        QVERIFY(busy->property("running").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(isOpen(informationDialog()), 10000);
        QVERIFY(!busy->property("running").toBool());
        QCOMPARE(informationText(), QStringLiteral("Copy to the USB stick done."));
        QFile::remove(fake + ".args");
        QVERIFY(acknowledgeInformation());
        QTest::qWait(1500);
        QVERIFY(!QFile::exists(fake + ".args"));

        qputenv("KESTRALUM_USB_MOUNT", usb);
        qunsetenv("KESTRALUM_RSYNC");
    }

    // An announced update is offered only while nothing is measured, and not at all once
    // silenced; both answers store "Do not warn me again"; Yes starts the updater.
    void updateDialog()
    {
        ApplicationSettings *settings = ApplicationSettings::instance();
        UpdateMgr *updates = UpdateMgr::instance();
        QMLAudioInterface *audio = QMLAudioInterface::instance();
        QObject *dialog = find("updateDialog");
        QObject *silence = find("silenceUpdateCheckBox");
        updates->setUpdateMessage("Update(s) available : \n\nKESTRALUM 1.5.0");

        settings->setSilenceUpdate(true);
        updates->setUpdateAvailable(true);
        QTest::qWait(300);
        QVERIFY(!isShown(dialog));

        // During rehearsals the offer waits for the end of the measurement.
        settings->setSilenceUpdate(false);
        QVERIFY(click(asItem(find("rehearsalsButton"))));
        QCOMPARE(audio->recordMode(), QMLAudioInterface::Rehearsals);
        QVERIFY(audio->audioMeasuring());
        updates->setUpdateAvailable(true);
        QTest::qWait(300);
        QVERIFY(!isShown(dialog));
        QVERIFY(click(asItem(find("rehearsalsButton"))));
        QCOMPARE(audio->recordMode(), QMLAudioInterface::Undefined);
        QTRY_VERIFY(isOpen(dialog));
        QCOMPARE(find("updateText")->property("text").toString(), updates->updateMessage());

        // No, with the box ticked: silenced.
        QVERIFY(click(asItem(silence)));
        QVERIFY(silence->property("checked").toBool());
        QVERIFY(clickDialogButton(dialog, "No"));
        QTRY_VERIFY(!isShown(dialog));
        QVERIFY(settings->silenceUpdate());
        updates->setUpdateAvailable(true);
        QTest::qWait(300);
        QVERIFY(!isShown(dialog));

        // Yes, box not ticked: stored as such, and the updater is asked for.
        settings->setSilenceUpdate(false);
        updates->setUpdateAvailable(true);
        QTRY_VERIFY(isOpen(dialog));
        QVERIFY(click(asItem(silence)));
        QVERIFY(!silence->property("checked").toBool());
        settings->setSilenceUpdate(true);
        m_messages->clear();
        QVERIFY(clickDialogButton(dialog, "Yes"));
        QTRY_VERIFY(!isShown(dialog));
        QVERIFY(!settings->silenceUpdate());
        const QStringList texts = m_messages->texts();
        QVERIFY2(texts.size() == 1, qPrintable(texts.join('\n')));
        QVERIFY(texts.first().startsWith("Starting updater") ||
                texts.first().startsWith("No valid update repository"));
        m_messages->clear();
    }

    // Stopping a concert: No keeps it recording; Yes captures the seven pages into the concert's
    // folder, about two seconds apart and each once its page has settled, then shows the
    // Measurement page and "Screenshots done" and ends the recording.
    void stoppingAConcertCapturesEveryPage()
    {
        QMLAudioInterface *audio = QMLAudioInterface::instance();
        DataMusicRecordMgr *recorder = DataMusicRecordMgr::instance();
        startConcert(QStringLiteral("Gala d'été"));
        QCOMPARE(audio->eventName(), QStringLiteral("Gala d'ete"));
        QVERIFY(asItem(find("concertClock"))->isVisible());
        recorder->onRecordTimerTimeout();
        const QString folder = recorder->m_recordDir.path();
        QVERIFY(folder.endsWith("/Gala d'ete"));
        const QString measurementFile = folder + "/Measurements_" +
                                        QDate::currentDate().toString("yyyyMMdd") +
                                        "_Gala d'ete.txt";
        QVERIFY(QFile::exists(measurementFile));

        answerStop("No");
        QVERIFY(audio->audioRecording());
        QCOMPARE(audio->recordMode(), QMLAudioInterface::Concert);
        QVERIFY(pictures(folder).isEmpty());

        // Each capture happens with its page shown and at rest.
        QObject *view = find("mainSwipeView");
        QStringList settledAtCapture;
        QMetaObject::Connection watch = connect(
            AcquisitionMgr::instance(), &AcquisitionMgr::screenshotTaken, this, [&](QString path) {
                QQuickItem *current = view->property("currentItem").value<QQuickItem *>();
                QQuickItem *list = view->property("contentItem").value<QQuickItem *>();
                const bool settled =
                    std::abs(list->property("contentX").toReal() - current->x()) < 1 &&
                    !list->property("moving").toBool();
                settledAtCapture << QFileInfo(path).fileName().section('_', 0, 0) +
                                        (settled ? "" : " (moving)");
            });
        QElapsedTimer run;
        run.start();
        answerStop("Yes");
        QTRY_VERIFY_WITH_TIMEOUT(isOpen(informationDialog()), 25000);
        disconnect(watch);
        QVERIFY(run.elapsed() >= 12000);
        QCOMPARE(informationText(), QStringLiteral("Screenshots done"));
        QCOMPARE(m_window->property("currentIndex").toInt(), 3);
        QCOMPARE(audio->recordMode(), QMLAudioInterface::Undefined);
        QVERIFY(!audio->audioRecording());
        QVERIFY(windowContent()->isEnabled());
        QCOMPARE(settledAtCapture, PageNames);

        const QStringList files = pictures(folder);
        QCOMPARE(files.size(), 7);
        QRegularExpression name("^([A-Za-z]+)_(\\d{14})\\.png$");
        QList<QDateTime> stamps;
        QStringList pages;
        for (const QString &file : files) {
            const QRegularExpressionMatch match = name.match(file);
            QVERIFY2(match.hasMatch(), qPrintable(file));
            pages << match.captured(1);
            stamps << QDateTime::fromString(match.captured(2), "yyyyMMddhhmmss");
            const QImage picture(folder + '/' + file);
            QCOMPARE(picture.size(), m_window->size() * m_window->devicePixelRatio());
            // A drawn window, not an empty grab: header, side bar and page differ.
            QSet<QRgb> colours;
            for (int y = 0; y < picture.height(); y += 7)
                for (int x = 0; x < picture.width(); x += 7)
                    colours.insert(picture.pixel(x, y));
            QVERIFY2(colours.size() > 4, qPrintable(file));
        }
        // In the order of the menu: sort by stamp.
        QList<int> order{0, 1, 2, 3, 4, 5, 6};
        std::sort(order.begin(), order.end(), [&](int a, int b) { return stamps[a] < stamps[b]; });
        QStringList byTime;
        for (int i : order)
            byTime << pages[i];
        QCOMPARE(byTime, PageNames);
        for (int i = 1; i < 7; ++i) {
            const qint64 gap = stamps[order[i - 1]].secsTo(stamps[order[i]]);
            QVERIFY2(gap >= 1 && gap <= 4, qPrintable(QString::number(gap)));
        }
        // The recording has ended with its results block.
        const QByteArray measurements = readFile(measurementFile);
        QVERIFY2(measurements.contains("NbLignes,"), measurements.constData());
        QVERIFY(acknowledgeInformation());
    }

    // During the run the drawer stays shut, a second stop request is ignored, and a picture that
    // cannot be saved is named in the closing message instead of "Screenshots done".
    void screenshotRunFaults()
    {
        QMLAudioInterface *audio = QMLAudioInterface::instance();
        DataMusicRecordMgr *recorder = DataMusicRecordMgr::instance();
        // The run after a concert: the drawer was left open.
        QVERIFY(click(asItem(find("menuButton"))));
        QTRY_VERIFY(isOpen(menuPanel()));
        QVERIFY(click(asItem(find("menuButton"))));
        QTRY_VERIFY(!isShown(menuPanel()));
        startConcert(QStringLiteral("Bal"));
        recorder->onRecordTimerTimeout();
        const QString folder = recorder->m_recordDir.path();
        // The Correction picture cannot be written: a folder holds each name it could take.
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = 0; s < 60; ++s)
            QVERIFY(QDir(folder).mkdir("Correction_" + now.addSecs(s).toString("yyyyMMddhhmmss") +
                                       ".png"));

        QVERIFY(QMetaObject::invokeMethod(menuPanel(), "open"));
        QTRY_VERIFY(isOpen(menuPanel()));
        answerStop("Yes");
        QTRY_VERIFY(!isShown(menuPanel()));
        QVERIFY(!menuPanel()->property("interactive").toBool());
        QVERIFY(!windowContent()->isEnabled());
        // The header takes no input; a request for the menu or a second stop request does
        // nothing while the run goes on.
        QTest::qWait(2500);
        QVERIFY(!asItem(find("menuButton"))->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(find("lateralToolBar"), "requestOpenMenu"));
        QTest::qWait(400);
        QVERIFY(!isShown(menuPanel()));
        QVERIFY(QMetaObject::invokeMethod(header(), "requestScreenshot"));
        const int shownBefore = m_window->property("currentIndex").toInt();
        QTest::qWait(300);
        QCOMPARE(m_window->property("currentIndex").toInt(), shownBefore);

        QTRY_VERIFY_WITH_TIMEOUT(isOpen(informationDialog()), 25000);
        QCOMPARE(informationText(), QStringLiteral("Screenshots not saved : Correction"));
        QCOMPARE(audio->recordMode(), QMLAudioInterface::Undefined);
        QVERIFY(menuPanel()->property("interactive").toBool());
        QTest::qWait(2500);
        const QStringList files = pictures(folder);
        QCOMPARE(files.size(), 6);
        for (const QString &file : files)
            QVERIFY(!file.startsWith("Correction"));
        // Its OK copies to the USB stick as every Information OK does.
        QSignalSpy copies(audio, &QMLAudioInterface::backupFinished);
        QVERIFY(acknowledgeInformation());
        QCOMPARE(copies.count(), 1);
        QVERIFY(acknowledgeInformation());
    }

    // The side bar's screenshot button saves the shown page into the day's folder and says where.
    void screenshotButton()
    {
        QVERIFY(click(asItem(find("pageButton6"))));
        QSignalSpy taken(AcquisitionMgr::instance(), &AcquisitionMgr::screenshotTaken);
        QVERIFY(click(asItem(find("screenshotButton"))));
        QCOMPARE(taken.count(), 1);
        const QString path = taken.first().first().toString();
        QVERIFY2(QRegularExpression("/KESTRALUM/screenshots/\\d+/\\d+/\\d+/About_\\d{14}\\.png$")
                     .match(path)
                     .hasMatch(),
                 qPrintable(path));
        QVERIFY(QFile::exists(path));
        QTRY_VERIFY(isOpen(informationDialog()));
        QCOMPARE(informationText(), "Screenshot done in : " + path);
        QVERIFY(acknowledgeInformation());
        QVERIFY(acknowledgeInformation());
    }

    // Stopping a room step saves the calibration picture without a message (whose OK would
    // start a copy to the USB stick); Cancel goes back to the room's calibration.
    void roomStepPictureTellsNothing()
    {
        QMLAudioInterface *audio = QMLAudioInterface::instance();
        QVERIFY(click(asItem(find("pageButton2"))));
        QTRY_COMPARE(m_window->property("currentIndex").toInt(), 2);
        QObject *view = find("mainSwipeView");
        QTRY_VERIFY(call(m_window, "pageSettled", {QVariant::fromValue(view)}).toBool());
        QVERIFY(asItem(find("roomStartButton"))->isEnabled());
        QSignalSpy taken(AcquisitionMgr::instance(), &AcquisitionMgr::screenshotTaken);
        QVERIFY(click(asItem(find("roomStartButton"))));
        QCOMPARE(audio->recordState(), MusicLevelProcessingModule::RoomCalibration);
        QTRY_VERIFY_WITH_TIMEOUT(audio->correctionModel()->rowCount() >= 3, 15000);
        QVERIFY(click(asItem(find("roomStartButton"))));
        QCOMPARE(audio->recordState(), MusicLevelProcessingModule::RoomCalibrationDone);
        QCOMPARE(taken.count(), 1);
        const QString path = taken.first().first().toString();
        QVERIFY2(
            QRegularExpression("/KESTRALUM/musiccalibration_\\d{14}\\.png$").match(path).hasMatch(),
            qPrintable(path));
        QVERIFY(QFile::exists(path));
        QTest::qWait(500);
        QVERIFY(!isShown(informationDialog()));

        QVERIFY(click(asItem(find("cancelButton"))));
        QCOMPARE(audio->recordState(), MusicLevelProcessingModule::ReadyForMeasurement);
    }

    // With a second screen the measurement widget fills it; with one screen there is none, and
    // nothing warns about the missing screen.
    void measurementWidgetPlacement()
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        // The run on a server with two screens says so.
        if (qEnvironmentVariableIsSet("KST_EXPECT_SCREENS"))
            QCOMPARE(screens.size(), qEnvironmentVariableIntValue("KST_EXPECT_SCREENS"));
        QQuickWindow *widget = nullptr;
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->objectName() == QLatin1String("measurementWidget"))
                widget = qobject_cast<QQuickWindow *>(window);
        if (screens.size() < 2) {
            QVERIFY(!widget);
            QVERIFY(!asItem(find("measurementWidgetLoader"))->property("item").value<QObject *>());
            return;
        }
        QVERIFY(widget);
        QVERIFY(widget->isVisible());
        QCOMPARE(widget->screen(), screens.at(1));
        QCOMPARE(widget->size(), screens.at(1)->size());
        QCOMPARE(m_window->screen(), screens.at(0));
    }

    // The Quit entry, off the device, quits through the engine; not while measuring.
    void quitEntry()
    {
        QObject::disconnect(m_engine.get(), SIGNAL(quit()), QCoreApplication::instance(),
                            SLOT(quit()));
        QSignalSpy quit(m_engine.get(), &QQmlEngine::quit);
        QQuickItem *item = asItem(find("quitItem"));
        QVERIFY(QMetaObject::invokeMethod(menuPanel(), "open"));
        QTRY_VERIFY(isOpen(menuPanel()));
        QVERIFY(item->isVisible());
        QVERIFY(item->isEnabled());
        QVERIFY(click(item));
        QCOMPARE(quit.count(), 1);
    }
};

// The functions to run may also come from KST_TEST_FUNCTIONS (blank-separated), for the runs that
// only look at one behaviour under other conditions.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    QStringList arguments = application.arguments();
    arguments += qEnvironmentVariable("KST_TEST_FUNCTIONS").split(' ', Qt::SkipEmptyParts);
    TstMainWindow test;
    return QTest::qExec(&test, arguments);
}
#include "tst_mainwindow.moc"
