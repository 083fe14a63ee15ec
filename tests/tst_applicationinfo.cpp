/*
 * Exercises ApplicationInfo through its properties, slots and static functions: build facts,
 * screen and locale, the device identifier, readiness after QML loading, the clipboard, a modal
 * message and the restart of the launcher service. Environment variables point the mount point and
 * the external programs at temporary folders or fake scripts, and the tests then look at what
 * those scripts wrote. Rows from the functions ending in _data feed the test of the same name.
 * init() and cleanup() run around each row, holding a message recorder and waiting for the
 * process-wide UsbBackup to fall idle, because a restart is delayed while a copy runs.
 */
#include "app/applicationinfo.h"
#include "documentfolder.h"
#include "messagerecorder.h"
#include "testfiles.h"
#include "app/usbbackup.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QQmlApplicationEngine>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <optional>

// Qt Test runs the private slots in the order they are declared. The ApplicationInfo objects are
// local to a test, so what can leak from one test to the next is process-wide: environment
// variables, application names, the clipboard and the UsbBackup instance.
class TestApplicationInfo : public QObject
{
    Q_OBJECT

private slots:
    // A new recorder for each row keeps the count of logged lines free of messages from earlier
    // rows. emplace() also replaces a recorder that is still present.
    void init() { m_messages.emplace(); }

    // The limit of 70 seconds is longer than the slowest fake copy in these tests, which sleeps
    // for 60.
    void cleanup()
    {
        // A copy left running by a failed test would hold up the next one.
        QTRY_VERIFY_WITH_TIMEOUT(!UsbBackup::instance()->isRunning(), 70000);
        m_messages.reset();
        // Done here because a failed check returns from the test at once. The variable would
        // otherwise keep naming a script in a temporary folder that has been deleted.
        qunsetenv("KESTRALUM_SYSTEMCTL");
    }

    void buildAndApplicationFacts()
    {
        // Set before the object is built, so the checks below hold whether the names are read at
        // construction or on each request.
        QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));
        QCoreApplication::setOrganizationName(QStringLiteral("KST"));
        ApplicationInfo info;
        QCOMPARE(info.property("applicationVersion").toString(), QStringLiteral("1.4.18"));
        QCOMPARE(info.property("applicationBuildNumber").toString(), QStringLiteral("1739"));
        // Exactly forty lower-case hexadecimal digits: a shortened hash or an empty text does not
        // match.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$"))
                    .match(info.property("applicationVersionHash").toString())
                    .hasMatch());
        // The day of the month may have one or two digits, the time fields have two each, and a
        // numeric offset closes the text. The day and month names are English, so a date formatted
        // in the user's language fails on most systems set to another one.
        const QString date = info.property("applicationDate").toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) "
                                                   "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|"
                                                   "Dec) [0-9]{1,2} [0-9]{2}:[0-9]{2}:[0-9]{2} "
                                                   "[0-9]{4} [+-][0-9]{4}$"))
                     .match(date)
                     .hasMatch(),
                 qPrintable(date));
        QCOMPARE(info.property("applicationName").toString(), QStringLiteral("KESTRALUM"));
        QCOMPARE(info.property("organizationName").toString(), QStringLiteral("KST"));
        // No domain is set in this test. QCOMPARE treats a null and an empty QString as equal, so
        // either passes.
        QCOMPARE(info.property("organizationDomain").toString(), QString());
        // The enum is checked both as the number that a property reader gets and as the typed
        // value from the getter.
        QCOMPARE(info.property("clientType").toInt(), 0);
        QCOMPARE(info.clientType(), ClientType::ClientDesktop);

        info.setLocale(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(info.property("currentLocale").toString(), QStringLiteral("fr_FR"));
    }

    // The remote mode's plugin is looked for in the folder "platforms" of each library path.
    void webglPluginLookedForInTheLibraryPaths_data()
    {
        // The files are created below the second of the two library paths that the test passes.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("installed");
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("other platforms") << QStringList{"platforms/libqxcb.so"} << false;
        QTest::newRow("webgl") << QStringList{"platforms/libqxcb.so", "platforms/libqwebgl.so"}
                               << true;
        // The name starts like the plugin's, so a search by beginning alone would wrongly report
        // it as installed.
        QTest::newRow("not a library") << QStringList{"platforms/libqwebgl.so.txt"} << false;
        QTest::newRow("other folder") << QStringList{"imageformats/libqwebgl.so"} << false;
    }

    void webglPluginLookedForInTheLibraryPaths()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, installed);
        // This folder stays empty and is listed first, so the search has to go on to the second
        // path after finding nothing in the first.
        QTemporaryDir empty;
        QTemporaryDir plugins;
        // The literal is split because a \x escape takes in all the hexadecimal digits that follow
        // it, and E is one: "\x7fELF" in one piece would read 7fE as a single character.
        for (const QString &file : files)
            QVERIFY(writeFileMakingFolders(plugins.filePath(file), "\x7f"
                                                                   "ELF"));
        QCOMPARE(ApplicationInfo::platformPluginInstalled("qwebgl", {empty.path(), plugins.path()}),
                 installed);
        // The property answers for the library paths of this process.
        ApplicationInfo info;
        QCOMPARE(
            info.property("webglAvailable").toBool(),
            ApplicationInfo::platformPluginInstalled("qwebgl", QCoreApplication::libraryPaths()));
    }

    // The USB stick's mount point is the program's one, with its override.
    void usbMountPointForTheDocuments()
    {
        QTemporaryDir stick;
        qputenv("KESTRALUM_USB_MOUNT", stick.path().toUtf8());
        ApplicationInfo info;
        QCOMPARE(info.property("usbMountPoint").toString(), stick.path());
        // The second object is built after the variable is gone, so it has to show the default
        // path.
        qunsetenv("KESTRALUM_USB_MOUNT");
        QCOMPARE(ApplicationInfo().property("usbMountPoint").toString(),
                 QStringLiteral("/media/usb0"));
    }

    void screenFacts()
    {
        ApplicationInfo info;
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // The comparison is strict: a screen of exactly 150 dots per inch does not count as a
        // touch platform.
        QCOMPARE(info.isTouchPlatform(), screen->physicalDotsPerInch() < 150.0);
        // The numbers go through arg() as doubles, with at most six significant digits and no
        // padding, so a ratio of 1 appears as "1" and not "1.0".
        QCOMPARE(info.screenInformation(),
                 QStringLiteral("Device Pixel Ratio : %1\nPhysical Dots Per Inch : %2\n"
                                "Logical Dots Per Inch : %3")
                     .arg(screen->devicePixelRatio())
                     .arg(screen->physicalDotsPerInch())
                     .arg(screen->logicalDotsPerInch()));
    }

    void deviceIdentifierHidesTheMachineId_data()
    {
        QTest::addColumn<QByteArray>("machineId");
        QTest::newRow("machine id") << QByteArray("0123456789abcdef0123456789abcdef");
        QTest::newRow("another") << QByteArray("fedcba9876543210fedcba9876543210");
        // The real id may be empty, for instance in a container. The test skips the row in that
        // case.
        QTest::newRow("this machine") << QSysInfo::machineUniqueId();
    }

    void deviceIdentifierHidesTheMachineId()
    {
        QFETCH(QByteArray, machineId);
        if (machineId.isEmpty())
            QSKIP("this machine has no machine id");
        const QByteArray identifier = ApplicationInfo::deviceIdentifier(machineId);
        // The third group must start with 8, the version, and the fourth with 8, 9, a or b, the
        // variant bits 10. In 8fe2-9432 both marks can be seen.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-"
                                                   "[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                     .match(QString::fromLatin1(identifier))
                     .hasMatch(),
                 identifier.constData());
        // A second call must agree with the first, which rules out a random or time-based part.
        QCOMPARE(ApplicationInfo::deviceIdentifier(machineId), identifier);
        // No recognisable part of the id is shown.
        const QByteArray plain = QByteArray(identifier).replace('-', QByteArray());
        // The dashes were removed first so that they cannot hide a copied run. Windows of eight
        // characters start at every fourth position: 0, 4 and so on up to 24 for an id of 32. Any
        // copied run of eleven or more characters contains a whole window, wherever it starts.
        for (int i = 0; i + 8 <= machineId.size(); i += 4)
            QVERIFY(!plain.contains(machineId.mid(i, 8)));
        QVERIFY(ApplicationInfo::deviceIdentifier(machineId + 'x') != identifier);
    }

    // The identifier is fixed by the machine id alone: a known pair, worked out by hand
    // (SHA-256 of the salt and the id, version 8 and the RFC 4122 variant marked).
    void deviceIdentifierOfAKnownId()
    {
        // Pins the algorithm itself. A change of salt, hash or marking alters this text and, with
        // it, the identifier of every device.
        QCOMPARE(ApplicationInfo::deviceIdentifier("0123456789abcdef0123456789abcdef"),
                 QByteArray("a2a84454-3630-8fe2-9432-3d3155adcce9"));
        // An empty id yields an empty identifier and not the hash of the salt alone, so machines
        // without an id do not all share one.
        QCOMPARE(ApplicationInfo::deviceIdentifier(QByteArray()), QByteArray());
    }

    // The device's identifier comes from the machine id that the system keeps in its file.
    void deviceUuidOfThisDevice()
    {
        QByteArray machineId;
        // The first file with content wins. trimmed() removes the line break at the end, which
        // would otherwise be hashed with the id and give another identifier.
        for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            machineId = readFile(QString::fromLatin1(path)).trimmed();
            if (!machineId.isEmpty())
                break;
        }
        if (machineId.isEmpty())
            QSKIP("this machine has no machine id");
        ApplicationInfo info;
        const QByteArray uuid = info.property("deviceUUID").toByteArray();
        QCOMPARE(uuid, ApplicationInfo::deviceIdentifier(machineId));
        QVERIFY(!uuid.contains(machineId));
    }

    void settersEmitEveryTime()
    {
        ApplicationInfo info;
        QSignalSpy website(&info, &ApplicationInfo::organizationWebsiteChanged);
        QSignalSpy contact(&info, &ApplicationInfo::organizationContactChanged);
        QSignalSpy ready(&info, &ApplicationInfo::readyChanged);
        info.setOrganizationWebsite(QStringLiteral("www.example.com"));
        // The same text again must still emit, so the setter may not return early on an equal
        // value. The second emission is read below as at(1).
        info.setOrganizationWebsite(QStringLiteral("www.example.com"));
        info.setOrganizationContact(QStringLiteral("a@example.com"));
        // A new object is already not ready, and setting false still emits once.
        info.setReady(false);
        QCOMPARE(website.count(), 2);
        QCOMPARE(website.at(1).at(0).toString(), QStringLiteral("www.example.com"));
        QCOMPARE(contact.at(0).at(0).toString(), QStringLiteral("a@example.com"));
        QCOMPARE(info.organizationContact(), QStringLiteral("a@example.com"));
        QCOMPARE(ready.count(), 1);
    }

    void readyOnlyForACreatedMainDocument_data()
    {
        QTest::addColumn<bool>("object");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("ready");
        // Readiness needs two things together: an object that was created and a URL that names a
        // main document in lower case. Each of the other rows breaks one of them.
        QTest::newRow("root document") << true << QUrl("qrc:/qml/qml/main_eglfs.qml") << true;
        QTest::newRow("other document") << true << QUrl("qrc:/qml/qml/AboutPage.qml") << false;
        QTest::newRow("upper case") << true << QUrl("qrc:/qml/qml/Main.qml") << false;
        QTest::newRow("document that failed")
            << false << QUrl("qrc:/qml/qml/main_eglfs.qml") << false;
    }

    void readyOnlyForACreatedMainDocument()
    {
        QFETCH(bool, object);
        QFETCH(QUrl, url);
        QFETCH(bool, ready);
        ApplicationInfo info;
        QSignalSpy readySpy(&info, &ApplicationInfo::readyChanged);
        QObject created;
        // A null object is how QQmlApplicationEngine reports a document that it could not create.
        info.onReady(object ? &created : nullptr, url);
        QCOMPARE(info.ready(), ready);
        QCOMPARE(readySpy.count(), ready ? 1 : 0);
    }

    void readyFollowsTheEngine()
    {
        DocumentFolder dir;
        QVERIFY(dir.isValid());
        // The name would qualify as a main document, so the failed creation is the sole reason for
        // readiness to stay false. QML refuses to assign a property that Item does not have.
        const QString broken = dir.write(QStringLiteral("main_broken.qml"),
                                         "import QtQuick 2.15\nItem { undefinedProperty: 1 }\n");
        QVERIFY(!broken.isEmpty());
        const QString good =
            dir.write(QStringLiteral("main_good.qml"), "import QtQuick 2.15\nItem {}\n");
        QVERIFY(!good.isEmpty());

        ApplicationInfo info;
        QSignalSpy readySpy(&info, &ApplicationInfo::readyChanged);
        QQmlApplicationEngine engine;
        // Connected before the first load(): a local file is loaded synchronously, so the signal
        // has been emitted by the time load() returns and the checks need no waiting.
        connect(&engine, &QQmlApplicationEngine::objectCreated, &info, &ApplicationInfo::onReady);
        engine.load(QUrl::fromLocalFile(broken));
        QVERIFY(engine.rootObjects().isEmpty());
        QVERIFY(!info.ready());
        engine.load(QUrl::fromLocalFile(good));
        QVERIFY(info.ready());
        // One signal over both loads shows that the failed one emitted nothing.
        QCOMPARE(readySpy.count(), 1);
    }

    void copiesToTheClipboard()
    {
        ApplicationInfo info;
        // Called by name, as QML does, so a change in the spelling of the slot makes this test
        // fail.
        QMetaObject::invokeMethod(&info, "copytoClipBoard",
                                  Q_ARG(QString, QStringLiteral("1f2e-device")));
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard),
                 QStringLiteral("1f2e-device"));
    }

    void messageOfASecondStartIsShownAsText_data()
    {
        QTest::addColumn<bool>("withTitle");
        QTest::addColumn<QString>("title");
        QTest::newRow("default title") << false << QStringLiteral("Message");
        QTest::newRow("own title") << true << QStringLiteral("Notice");
    }

    void messageOfASecondStartIsShownAsText()
    {
        QFETCH(bool, withTitle);
        QFETCH(QString, title);
        ApplicationInfo info;
        // The tags are there on purpose: with automatic format detection the box would render them
        // as bold text instead of showing them.
        const QString text = QStringLiteral("<b>An instance</b> of KESTRALUM is already running !");
        QString shownTitle, shownText;
        Qt::TextFormat format = Qt::AutoText;
        bool closed = false;
        // handleMessage() blocks in the box's own event loop, so the inspection is queued
        // beforehand and runs inside that loop. Clicking OK there lets the call return.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shownTitle = box->windowTitle();
            shownText = box->text();
            format = box->textFormat();
            QCOMPARE(box->buttons().size(), 1);
            box->button(QMessageBox::Ok)->click();
            closed = true;
        });
        if (withTitle)
            info.handleMessage(text, title);
        else
            info.handleMessage(text);
        // Checked first, because the captured values mean something only if the callback found the
        // box and reached its end.
        QVERIFY(closed);
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownText, text);
        QCOMPARE(format, Qt::PlainText);
    }

    // Despite its name, reboot() restarts the service b2qt and not the machine. The fake program
    // writes each argument on a line of its own.
    void rebootRestartsTheLauncherService()
    {
        QTemporaryDir dir;
        const QString fake = dir.filePath(QStringLiteral("systemctl"));
        QVERIFY(writeArgumentRecorder(fake));
        qputenv("KESTRALUM_SYSTEMCTL", QFile::encodeName(fake));

        ApplicationInfo info;
        info.reboot();
        // The program runs as a separate process, so its output may appear some time after
        // reboot() has returned.
        QTRY_VERIFY(QFile::exists(fake + QStringLiteral(".args")));
        QCOMPARE(readFile(fake + QStringLiteral(".args")), QByteArray("restart\nb2qt\n"));
    }

    void restartWaitsForTheBackup_data()
    {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<int>("timeLimitMs");
        QTest::addColumn<QStringList>("order");
        // In the script $0 is its own path, so the lines go to a file with ".log" added to it.
        QTest::newRow("copy that ends")
            << QByteArray(
                   "echo 'rsync begin' >> \"$0.log\"\nsleep 1\necho 'rsync end' >> \"$0.log\"\n")
            << 30000 << QStringList{"rsync begin", "rsync end", "systemctl restart b2qt"};
        // exec puts sleep in place of the shell, so stopping the process stops the sleep itself.
        // At 60 seconds it outlasts the 20-second wait below, which leaves the time limit of 1000
        // ms as the way to end in time.
        QTest::newRow("copy stopped at its time limit")
            << QByteArray("echo 'rsync begin' >> \"$0.log\"\nexec sleep 60\n") << 1000
            << QStringList{"rsync begin", "systemctl restart b2qt"};
    }

    // A restart asked for while a copy to the USB stick runs (the remote-mode dialog starts a
    // backup and then restarts) returns at once and runs once the copy has ended, or has been
    // stopped at its time limit; a second request meanwhile adds nothing.
    void restartWaitsForTheBackup()
    {
        QFETCH(QByteArray, copy);
        QFETCH(int, timeLimitMs);
        QFETCH(QStringList, order);
        QTemporaryDir dir;
        // Both stand-ins write to one log, so that it shows the order.
        const QString log = dir.filePath(QStringLiteral("commands"));
        QVERIFY(writeExecutable(log, "#!/bin/sh\n" + copy));
        QVERIFY(writeExecutable(dir.filePath(QStringLiteral("systemctl")),
                                "#!/bin/sh\necho \"systemctl $*\" >> \"" + QFile::encodeName(log) +
                                    ".log\"\n"));
        qputenv("KESTRALUM_RSYNC", QFile::encodeName(log));
        qputenv("KESTRALUM_SYSTEMCTL",
                QFile::encodeName(dir.filePath(QStringLiteral("systemctl"))));
        const auto lines = [&log] {
            return QString::fromUtf8(readFile(log + QStringLiteral(".log")))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };

        UsbBackup *backup = UsbBackup::instance();
        // The instance is shared by the whole process, so its limit is put back as soon as the
        // copy has started. The running copy is expected to keep the limit that it was started
        // with.
        const int savedLimit = backup->timeLimitMs();
        backup->setTimeLimitMs(timeLimitMs);
        QVERIFY(backup->start({QStringLiteral("-az")}));
        backup->setTimeLimitMs(savedLimit);
        // Waiting for the first line makes sure that the requests below arrive while the copy is
        // really running.
        QTRY_COMPARE(lines(), QStringList{"rsync begin"});

        ApplicationInfo info;
        QElapsedTimer returned;
        returned.start();
        info.reboot();
        info.reboot();
        // Half a second is well under the copy's sleep of one second, so a reboot() that waited
        // for the end of the copy would exceed it.
        QVERIFY(returned.elapsed() < 500);
        QCOMPARE(lines(), QStringList{"rsync begin"});
        // Waits for the number of lines alone. The comparison that follows then shows the contents
        // if the order is wrong.
        QTRY_COMPARE_WITH_TIMEOUT(lines().size(), order.size(), 20000);
        QCOMPARE(lines(), order);
        QVERIFY(!backup->isRunning());
        // Nothing further comes.
        QTest::qWait(300);
        // A second request that had been queued as well would have added another systemctl line by
        // now.
        QCOMPARE(lines(), order);
        qunsetenv("KESTRALUM_RSYNC");
    }

    void rebootThatCannotStartIsLogged_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("logged");
        // An absolute path is tried and fails to start, while a bare name is refused before any
        // attempt, so it is not looked up in PATH. The two messages tell these cases apart.
        QTest::newRow("missing program")
            << QStringLiteral("/nonexistent/systemctl")
            << QStringLiteral("mainapp Could not start /nonexistent/systemctl restart b2qt");
        QTest::newRow("relative path")
            << QStringLiteral("systemctl")
            << QStringLiteral("mainapp Refused to run systemctl restart b2qt");
    }

    void rebootThatCannotStartIsLogged()
    {
        QFETCH(QString, program);
        QFETCH(QString, logged);
        qputenv("KESTRALUM_SYSTEMCTL", QFile::encodeName(program));
        ApplicationInfo info;
        info.reboot();
        // Read straight after the call, without an event loop, so the failure has to be logged
        // before reboot() returns.
        QCOMPARE(m_messages->lines().filter(logged).size(), 1);
    }

private:
    // Optional so that the recorder lives from init() to cleanup() and not as long as the test
    // object.
    std::optional<MessageRecorder> m_messages;
};

// The class is declared in a source file, so its moc output has to be included after it. As Qt
// Widgets is in use, the macro creates a QApplication, which the message box needs.
QTEST_MAIN(TestApplicationInfo)
#include "tst_applicationinfo.moc"
