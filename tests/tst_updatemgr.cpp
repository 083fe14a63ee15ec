/*
 * Tests UpdateMgr together with the server list it works from, using shell scripts in a temporary
 * folder in place of the installer's tools. The manager turns its servers into repository
 * addresses, writes them to network.xml, runs the maintenance tool with "--checkupdates" and turns
 * the XML it prints into a message, a version and, for some answers, a launch of the updater. The
 * scripts leave files behind that show how often and with which arguments they ran, and a message
 * recorder catches the log. Since the tools run as separate processes, tests wait for their end or
 * poll for their files before they compare.
 */
#include "app/applicationinfo.h"
#include "app/applicationsettings.h"
#include "messagerecorder.h"
#include "app/serversettingsrepomodel.h"
#include "settingsfixture.h"
#include "testfiles.h"
#include "app/updatemgr.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace
{

// Runs an update check and waits until the maintenance tool has ended.
bool checkToTheEnd(UpdateMgr &p_manager)
{
    // The spy is attached to the manager's child process before the check starts, so even a very
    // quick run is not missed. This needs the process object to exist from construction on and to
    // be the one findChild() meets first. The cast picks one overload of finished().
    QSignalSpy finished(p_manager.findChild<QProcess *>(),
                        QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
    p_manager.checkUpdates();
    // Slots connected directly to the same signal have run by the time wait() returns, so the
    // caller can read the results at once. A tool that fails to start never emits finished(), and
    // this then returns false after 10 s.
    return finished.wait(10000);
}

// The installer's tools as stand-ins in a folder of their own. The maintenance tool counts its
// runs, records its arguments, reads its input to the end (it would wait forever on an open
// input), and answers with the file "answer.xml"; the updater records each launch's arguments.
class FakeTools
{
public:
    FakeTools()
    {
        QVERIFY(m_dir.isValid());
        // The answer is printed before the optional hang, so a run that is stopped has already
        // delivered its XML. A missing "answer.xml" simply means no output. With exec, sleep
        // replaces the shell, and stopping the tool leaves no sleeping process behind.
        QVERIFY(writeExecutable(path("maintenancetool"),
                                "#!/bin/sh\n"
                                "dir=$(dirname \"$0\")\n"
                                "echo run >> \"$dir/runs\"\n"
                                "printf '%s\\n' \"$@\" > \"$dir/check.args\"\n"
                                "cat > \"$dir/stdin\"\n"
                                "cat \"$dir/answer.xml\" 2>/dev/null\n"
                                "[ -f \"$dir/stderr.txt\" ] && cat \"$dir/stderr.txt\" >&2\n"
                                "[ -f \"$dir/hang\" ] && exec sleep 30\n"
                                "exit 0\n"));
        // The arguments go to a temporary name first and are then renamed, so a polling test never
        // reads a half-written file. The shell's process number $$ gives each launch its own file.
        QVERIFY(writeExecutable(path("updater"),
                                "#!/bin/sh\n"
                                "dir=$(dirname \"$0\")\n"
                                "printf '%s\\n' \"$@\" > \"$dir/updater.args.tmp.$$\"\n"
                                "mv \"$dir/updater.args.tmp.$$\" \"$dir/updater.args.$$\"\n"));
    }

    QString dir() const { return m_dir.path(); }
    QString path(const QString &p_name) const { return m_dir.path() + QLatin1Char('/') + p_name; }
    void answer(const QByteArray &p_xml) const { QVERIFY(writeFile(path("answer.xml"), p_xml)); }
    // Before the first run there is no file, and the text "<missing>" contains no "run" line, so
    // the count is 0.
    int runs() const { return readFile(path("runs"), "<missing>").count("run\n"); }
    QStringList updaterLaunches() const
    {
        QStringList launches;
        // The pattern also matches "updater.args.tmp.123", a file still being written, so names
        // with ".tmp." are left out.
        for (const QString &name :
             QDir(dir()).entryList({QStringLiteral("updater.args.*")}, QDir::Files))
            if (!name.contains(QStringLiteral(".tmp.")))
                launches << QString::fromUtf8(readFile(path(name), "<missing>"));
        return launches;
    }

private:
    // The folder is deleted with this object. Tests declare the tools before the manager, so the
    // manager is destroyed first and its folder is there as long as it lives.
    QTemporaryDir m_dir;
};

// The update servers this build was configured with (CMake cache).
const QStringList configuredServers =
    QStringLiteral(KST_TEST_UPDATE_SERVERS).split(QLatin1Char(','));

// These constants are initialised in the order they stand in, so the server list has to come
// first. value() gives an empty string for a missing entry, where an index access would be invalid
// before any test could report it.
const QString firstRepository = QStringLiteral("https://") + configuredServers.value(0) +
                                QStringLiteral("/KESTRALUM/kestralum-linux-armv7a-repository");
const QString secondRepository = QStringLiteral("https://") + configuredServers.value(1) +
                                 QStringLiteral("/KESTRALUM/kestralum-linux-armv7a-repository");

} // namespace

class TestUpdateMgr : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_messages.emplace(); }

    void cleanup() { m_messages.reset(); }

    // The servers come from the build; the shipped ones lie in the reserved top-level domain
    // ".invalid", which no resolver ever answers, so an unconfigured build reaches nobody.
    void defaultServersAreSetByTheBuild()
    {
        FakeTools tools;
        UpdateMgr manager(tools.dir());
        // The expected addresses above use the first and the second server, so the tests rely on
        // exactly two.
        QCOMPARE(configuredServers.size(), 2);
        QCOMPARE(manager.updateRepoModel()->stringList(), configuredServers);
#ifdef KST_TEST_SHIPPED_UPDATE_SERVERS
        for (const QString &server : configuredServers) {
            // Cuts off an optional port: "a.invalid:8080" gives "a.invalid".
            const QString host = server.section(QLatin1Char(':'), 0, 0);
            QVERIFY2(host.endsWith(QLatin1String(".invalid")), qPrintable(server));
        }
#endif
    }

    void networkXmlListsTheHttpsRepositoryOfEachServer()
    {
        FakeTools tools;
        UpdateMgr manager(tools.dir());
        manager.updateRepositories();

        // One block per server, compared byte for byte with its indentation and its empty proxy
        // and login fields. %1 stands for the repository address.
        const QByteArray group = R"(        <ProxyType></ProxyType>
        <Ftp>
            <Host></Host>
            <Port></Port>
            <Username></Username>
            <Password></Password>
        </Ftp>
        <Http>
            <Host></Host>
            <Port></Port>
            <Username></Username>
            <Password></Password>
        </Http>
        <Repository>
            <Host>%1</Host>
            <Username></Username>
            <Password></Password>
            <Enabled>1</Enabled>
        </Repository>
)";
        // replace() changes the array it is called on, so each server works on its own copy of the
        // block. The file ends right after the closing tag, without a line end.
        const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<Network>\n"
                                    "    <Repositories>\n" +
                                    QByteArray(group).replace("%1", firstRepository.toUtf8()) +
                                    QByteArray(group).replace("%1", secondRepository.toUtf8()) +
                                    "    </Repositories>\n"
                                    "</Network>";
        QCOMPARE(readFile(tools.path("network.xml"), "<missing>"), expected);
    }

    void networkXmlIsReplacedWithTheCurrentServers()
    {
        FakeTools tools;
        // The old content is much longer than the new one, so a file that was overwritten but not
        // shortened would still show some of the filling.
        QVERIFY(writeFile(tools.path("network.xml"), QByteArray(5000, 'x')));
        UpdateMgr manager(tools.dir());
        // Removed from the end, because taking out row 0 first would move the other server from
        // index 1 to 0.
        manager.updateRepoModel()->removeServer(1);
        manager.updateRepoModel()->removeServer(0);
        manager.updateRepoModel()->addServer(QStringLiteral("mirror.example.org:8443"));
        manager.updateRepositories();

        const QByteArray written = readFile(tools.path("network.xml"), "<missing>");
        QVERIFY(!written.contains("xxxx"));
        QCOMPARE(written.count("<Repository>"), 1);
        QVERIFY(written.contains(
            "<Host>https://mirror.example.org:8443/KESTRALUM/kestralum-linux-armv7a-repository"
            "</Host>"));
    }

    void serverNamesAreHostAndOptionalPort_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("valid");
        QTest::newRow("host") << "update.example.com" << true;
        QTest::newRow("single label") << "updates" << true;
        QTest::newRow("ipv4 with port") << "192.168.1.20:8080" << true;
        // 65535 is the highest port number there is; the rows below it try 0 and 65536, the
        // nearest values outside the range.
        QTest::newRow("highest port") << "a.example:65535" << true;
        QTest::newRow("port zero") << "a.example:0" << false;
        QTest::newRow("port too high") << "a.example:65536" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("scheme") << "https://a.example" << false;
        QTest::newRow("path") << "a.example/other" << false;
        QTest::newRow("user") << "user@a.example" << false;
        QTest::newRow("blank") << "a.example " << false;
        // The updater gets its repositories as one argument joined with commas, so a name with a
        // comma in it would count as two repositories.
        QTest::newRow("argument injection") << "a.example,http://evil.example" << false;
        QTest::newRow("leading hyphen") << "-a.example" << false;
        QTest::newRow("empty label") << "a..example" << false;
    }

    void serverNamesAreHostAndOptionalPort()
    {
        QFETCH(QString, server);
        QFETCH(bool, valid);
        QCOMPARE(ServerSettingsRepoModel::isValidServer(server), valid);

        ServerSettingsRepoModel model;
        model.addServer(server);
        QCOMPARE(model.stringList(), valid ? QStringList{server} : QStringList());
        // Adding a valid name a second time changes nothing, so the list keeps one row.
        model.addServer(server);
        QCOMPARE(model.rowCount(), valid ? 1 : 0);

        // Rows that reach the model another way are left out of the repositories.
        model.setStringList({server, QStringLiteral("good.example")});
        // The valid rows keep their order: a valid server stands before "good.example", an invalid
        // one leaves "good.example" alone in the list.
        QStringList expected{ServerSettingsRepoModel::repositoryOf(QStringLiteral("good.example"))};
        if (valid)
            expected.prepend(ServerSettingsRepoModel::repositoryOf(server));
        QCOMPARE(model.repositories(), expected);
    }

    void removeServerIgnoresIndexesOutOfRange()
    {
        ServerSettingsRepoModel model;
        model.setStringList({QStringLiteral("a.example"), QStringLiteral("b.example")});
        // With two rows the valid indexes are 0 and 1. One past the end and a negative index both
        // leave the list as it was.
        model.removeServer(2);
        model.removeServer(-1);
        QCOMPARE(model.rowCount(), 2);
        model.removeServer(0);
        QCOMPARE(model.stringList(), QStringList{QStringLiteral("b.example")});
    }

    void serverListIsKeptInTheSettingsStore()
    {
        TempHome home;
        ServerSettingsRepoModel model;
        model.setStringList({QStringLiteral("a.example"), QStringLiteral("b.example:8080")});
        model.writeSettings();
        const QVariantMap onDisk = readSettingsOnDisk(home.settingsPath());
        QCOMPARE(onDisk.value(QStringLiteral("General/UpdateRepositories/Entries")).toStringList(),
                 model.stringList());

        // What a hand-edited file holds passes the same check as typed names.
        QSettings *settings = ApplicationSettings::instance()->Settings();
        // Written straight into the store, past the check in addServer(). Reading it back has to
        // drop the second entry and keep the first.
        settings->setValue(
            QStringLiteral("General/UpdateRepositories/Entries"),
            QStringList{QStringLiteral("c.example"), QStringLiteral("file:///etc/passwd")});
        ServerSettingsRepoModel other;
        other.readSettings();
        QCOMPARE(other.stringList(), QStringList{QStringLiteral("c.example")});
    }

    void nullRepositoryModelIsIgnored()
    {
        FakeTools tools;
        UpdateMgr manager(tools.dir());
        QSignalSpy changed(&manager, &UpdateMgr::updateRepositoriesChanged);
        ServerSettingsRepoModel *original = manager.updateRepoModel();
        manager.setUpdateRepositories(nullptr);
        QCOMPARE(manager.updateRepoModel(), original);
        // A refused null pointer must not be announced either, or listeners would react to a
        // change that did not happen.
        QCOMPARE(changed.count(), 0);

        // The test keeps ownership of this model and deletes it itself while the manager still
        // refers to it.
        auto *replacement = new ServerSettingsRepoModel;
        replacement->setStringList({QStringLiteral("only.example")});
        manager.setUpdateRepositories(replacement);
        QCOMPARE(changed.count(), 1);
        delete replacement;
        // A model destroyed elsewhere leaves an empty list, never a dangling pointer.
        QCOMPARE(manager.updateRepoModel(), nullptr);
        manager.updateRepositories();
        QVERIFY(!readFile(tools.path("network.xml"), "<missing>").contains("<Repository>"));
    }

    void disabledManagerNeitherChecksNorUpdates()
    {
        FakeTools tools;
        tools.answer("<updates><update name=\"Other\" version=\"2\" size=\"1\"/></updates>");
        // A new manager starts disabled, and nothing here enables it. The tools are in place and
        // the answer lists a component, so only that state holds it back.
        UpdateMgr manager(tools.dir());
        manager.checkUpdates(false);
        manager.checkUpdates(true);
        manager.startUpdate();
        // Gives a process that was started in spite of this the time to leave its traces.
        QTest::qWait(300);
        QCOMPARE(tools.runs(), 0);
        // The repository list is written as part of a check, so its absence shows that the check
        // stopped before that step.
        QVERIFY(!QFile::exists(tools.path("network.xml")));
        QCOMPARE(m_messages->count(QStringLiteral("mainapp Starting updater")), 0);
    }

    // The last column tells whether the updater has to start. In these rows it does when the
    // answer lists a component whose name is not exactly "KESTRALUM"; an application update alone
    // is only reported.
    void toolAnswerBecomesMessageAndVersion_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("launches");

        const QString heading = QStringLiteral("Update(s) available : \n\n");
        // Sizes are shown in binary units: 1536 bytes / 1024 = 1.50 KiB.
        QTest::newRow("application only")
            << QByteArray("<updates><update name=\"KESTRALUM\" version=\"1.5.0\" "
                          "size=\"1536\"/></updates>")
            << true << heading + "   - KESTRALUM : 1.5.0 ( 1.50 KiB )\n"
            << "1.5.0" << 0;
        // Components are listed in the order of the answer. A size that is no number counts as 0
        // bytes, as for "Fonts". 1048576 bytes are 1024 * 1024, so 1.00 MiB.
        QTest::newRow("other components first")
            << QByteArray("<?xml version=\"1.0\"?>\n<updates>\n"
                          "  <update name=\"Drivers\" version=\"3\" size=\"0\"/>\n"
                          "  <update name=\"Fonts\" version=\"1.1\" size=\"abc\"/>\n"
                          "  <update name=\"KESTRALUM\" version=\"1.6.0\" size=\"1048576\"/>\n"
                          "</updates>\n")
            << true
            << heading + "   - Drivers : 3 ( 0 bytes )\n   - Fonts : 1.1 ( 0 bytes )\n"
                         "   - KESTRALUM : 1.6.0 ( 1.00 MiB )\n"
            << "1.6.0" << 1;
        // Names are compared with their letter case. "kestralum" is therefore another component:
        // it leaves the version empty and starts the updater.
        QTest::newRow("letter case differs")
            << QByteArray("<updates><update name=\"kestralum\" version=\"9\" "
                          "size=\"1\"/></updates>")
            << true << heading + "   - kestralum : 9 ( 1 bytes )\n"
            << QString() << 1;
        // The updates element may lie below another root, and only the first one is read. If
        // "Second" were taken, the message would have another line and the updater would start.
        // The note inside the update is not a component, although it has a name.
        QTest::newRow("comments, text and nameless elements are no components")
            << QByteArray("<root><updates><!-- none yet -->text<update version=\"2\"/>"
                          "<update name=\"\" version=\"3\"/>"
                          "<update name=\"KESTRALUM\" version=\"2.0\" size=\"2\"><note "
                          "name=\"Inner\"/></update></updates>"
                          "<updates><update name=\"Second\" version=\"1\"/></updates></root>")
            << true << heading + "   - KESTRALUM : 2.0 ( 2 bytes )\n"
            << "2.0" << 0;
        QTest::newRow("only comments") << QByteArray("<updates><!-- nothing --> </updates>")
                                       << false << QString() << QString() << 0;
        QTest::newRow("empty updates")
            << QByteArray("<updates/>") << false << QString() << QString() << 0;
        // An update element counts only inside an updates element.
        QTest::newRow("no updates element")
            << QByteArray("<result><update name=\"KESTRALUM\" version=\"2\"/></result>") << false
            << QString() << QString() << 0;
        QTest::newRow("not xml") << QByteArray("Error: no network\n") << false << QString()
                                 << QString() << 0;
        // The list itself is complete, but an error further on makes the whole answer invalid, so
        // nothing of it is used.
        QTest::newRow("broken after the list")
            << QByteArray("<updates><update name=\"Other\" version=\"1\"/></updates><oops") << false
            << QString() << QString() << 0;
        QTest::newRow("no output") << QByteArray() << false << QString() << QString() << 0;
    }

    void toolAnswerBecomesMessageAndVersion()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, available);
        QFETCH(QString, message);
        QFETCH(QString, version);
        QFETCH(int, launches);

        FakeTools tools;
        tools.answer(answer);
        UpdateMgr manager(tools.dir());
        manager.setUpdateEnabled(true);
        QSignalSpy availableSpy(&manager, &UpdateMgr::updateAvailableChanged);
        QVERIFY(checkToTheEnd(manager));
        QCOMPARE(readFile(tools.path("check.args"), "<missing>"), QByteArray("--checkupdates\n"));

        QCOMPARE(manager.updateAvailable(), available);
        // The value starts as false, so the signal comes once if updates are found and not at all
        // otherwise.
        QCOMPARE(availableSpy.count(), available ? 1 : 0);
        QCOMPARE(manager.updateMessage(), message);
        QCOMPARE(manager.updateVersion(), version);
        QCOMPARE(m_messages->count(QStringLiteral("mainapp Starting updater")), launches);
        // The log line is there as soon as the manager has launched the updater, but the script
        // runs in its own time, so its file has to be polled for.
        if (launches > 0) {
            QTRY_COMPARE(tools.updaterLaunches().size(), 1);
            // The script writes one argument per line. Both repositories stand on the same line
            // because they are passed as a single argument.
            QCOMPARE(tools.updaterLaunches().constFirst(),
                     QStringLiteral("--copy\n--silentUpdate\n--verbose\n--addRepository\n") +
                         firstRepository + QLatin1Char(',') + secondRepository + QLatin1Char('\n'));
        }
    }

    void updaterStartsAtMostOncePerRun()
    {
        FakeTools tools;
        // Neither component is the application, so each of the two checks would start the updater
        // on its own.
        tools.answer("<updates><update name=\"Drivers\" version=\"3\" size=\"5\"/>"
                     "<update name=\"Fonts\" version=\"3\" size=\"5\"/></updates>");
        UpdateMgr manager(tools.dir());
        manager.setUpdateEnabled(true);
        QVERIFY(checkToTheEnd(manager));
        QVERIFY(checkToTheEnd(manager));
        manager.startUpdate();

        // The limit is on the updater, not on the checks: the maintenance tool ran twice, while
        // the second answer and the direct call started nothing more.
        QCOMPARE(tools.runs(), 2);
        QCOMPARE(m_messages->count(QStringLiteral("mainapp Starting updater")), 1);
        QTRY_COMPARE(tools.updaterLaunches().size(), 1);
    }

    void updaterNeedsARepository()
    {
        FakeTools tools;
        UpdateMgr manager(tools.dir());
        manager.setUpdateEnabled(true);
        // setStringList() does not check names, so the bad one is in the model but yields no
        // repository, and there is nothing to pass to the updater.
        manager.updateRepoModel()->setStringList({QStringLiteral("bad host")});
        manager.startUpdate();
        QCOMPARE(m_messages->count(QStringLiteral("mainapp Starting updater")), 0);

        manager.updateRepoModel()->setStringList({QStringLiteral("good.example")});
        // The refused attempt has not used up the single launch, so the manager starts the updater
        // once it has a repository.
        manager.startUpdate();
        QTRY_COMPARE(tools.updaterLaunches().size(), 1);
        QVERIFY(tools.updaterLaunches().constFirst().endsWith(
            QStringLiteral("\n--addRepository\n"
                           "https://good.example/KESTRALUM/kestralum-linux-armv7a-repository\n")));
    }

    void toolErrorsAreLogged()
    {
        FakeTools tools;
        QVERIFY(writeFile(tools.path("stderr.txt"), "repository unreachable"));
        UpdateMgr manager(tools.dir());
        manager.setUpdateEnabled(true);
        // The run succeeds apart from the text on the error output. With no answer file the tool
        // prints nothing, so no update is reported.
        QVERIFY(checkToTheEnd(manager));
        QCOMPARE(m_messages->count(
                     QStringLiteral("mainapp Update process error : repository unreachable")),
                 1);
        QVERIFY(!manager.updateAvailable());
    }

    void checkThatOverrunsItsTimeLimitIsStopped()
    {
        FakeTools tools;
        tools.answer("<updates><update name=\"KESTRALUM\" version=\"9\" size=\"1\"/></updates>");
        // The presence of this file makes the tool sleep after it has answered.
        QVERIFY(writeFile(tools.path("hang"), ""));
        // The second argument is the time limit of a check in milliseconds. A stopped process also
        // emits finished(), so checkToTheEnd() still returns true here.
        UpdateMgr manager(tools.dir(), 300);
        manager.setUpdateEnabled(true);
        QVERIFY(checkToTheEnd(manager));
        // Whatever it wrote before it was stopped is not taken.
        QVERIFY(!manager.updateAvailable());
        QCOMPARE(manager.updateVersion(), QString());
        QCOMPARE(m_messages->count(QStringLiteral("mainapp ") + tools.path("maintenancetool") +
                                   QStringLiteral(" did not end within 300 ms")),
                 1);
    }

    void missingToolChangesNothing()
    {
        QTemporaryDir empty;
        UpdateMgr manager(empty.path());
        manager.setUpdateEnabled(true);
        manager.checkUpdates();
        // A process that cannot start emits no finished(), so checkToTheEnd() would fail here and
        // the log line is polled for instead.
        QTRY_COMPARE(m_messages->count(QStringLiteral("mainapp Could not start")), 1);
        QVERIFY(!manager.updateAvailable());
        // The repository list is still written for whatever tool is there.
        QVERIFY(QFile::exists(empty.path() + QStringLiteral("/network.xml")));
    }

    // Every manager receives the application information's ready signal, which enables it and
    // requests a check in 5 s. Then:
    // - "immediate": checks at once; the pending delayed check is dropped, so it runs once
    //   (a repeating delay timer would run it every 5 s);
    // - "after delayed": checks again as soon as the delayed check has answered: two runs;
    // - "delayed again": asks for a delayed check 2 s later, which replaces the first: one run,
    //   not before 7 s.
    void delayedAndImmediateChecks()
    {
        // Each manager has its own tools, so the runs are counted separately while the three share
        // one clock.
        FakeTools immediateTools, afterTools, againTools;
        const QByteArray answer =
            "<updates><update name=\"KESTRALUM\" version=\"2\" size=\"1\"/></updates>";
        immediateTools.answer(answer);
        afterTools.answer(answer);
        againTools.answer(answer);
        UpdateMgr immediate(immediateTools.dir());
        UpdateMgr afterDelayed(afterTools.dir());
        UpdateMgr delayedAgain(againTools.dir());
        QSignalSpy enabled(&immediate, &UpdateMgr::updateEnabledChanged);
        bool checkedAgain = false;
        // The signal comes when the delayed check's answer has been taken. The flag limits this to
        // one further check, even if the value changes again.
        connect(&afterDelayed, &UpdateMgr::updateAvailableChanged, this, [&] {
            if (!checkedAgain) {
                checkedAgain = true;
                afterDelayed.checkUpdates(false);
            }
        });

        // Started just before the ready signal; the later waits are counted from here, so time
        // lost in between does not add up.
        QElapsedTimer clock;
        clock.start();
        // The ready state belongs to a shared object and is not set back. Qt Test runs functions
        // in the order of their declaration, so a test that needs a disabled manager belongs above
        // this one.
        ApplicationInfo::instance()->setReady(true);
        QCOMPARE(enabled.count(), 1);
        QVERIFY(immediate.updateEnabled() && afterDelayed.updateEnabled() &&
                delayedAgain.updateEnabled());
        immediate.checkUpdates(false);
        QTest::qWait(2000);
        // Asked for at 2 s with a delay of 5 s, this check is due at 7 s.
        delayedAgain.checkUpdates(true);

        QTest::qWait(int(6500 - clock.elapsed()));
        // At 6.5 s the first request, due at 5 s, would have run had it not been replaced, and the
        // new one is not due yet.
        QCOMPARE(againTools.runs(), 0);
        // By 12.5 s a repeating timer would have fired again, at 10 s for the first two managers
        // and at 12 s for the third, and the counts below would be higher.
        QTest::qWait(int(12500 - clock.elapsed()));
        QCOMPARE(immediateTools.runs(), 1);
        QCOMPARE(afterTools.runs(), 2);
        QCOMPARE(againTools.runs(), 1);
    }

private:
    // Renewed around each test case, so the counts of log lines start at zero and do not include
    // those of earlier cases.
    std::optional<MessageRecorder> m_messages;
};

QTEST_MAIN(TestUpdateMgr)
#include "tst_updatemgr.moc"
