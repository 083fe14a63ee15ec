/*
 * Checks how SystemCommand starts a program, hands over its arguments, waits for a limited time
 * and reports the outcome, both in its result and in the log. The programs that do run are shell
 * scripts written into a temporary folder; they record their arguments, which the tests read back
 * after the run. A message recorder made anew before each case catches the log lines, so they can
 * be counted. One test changes the environment variable that names the service manager and puts it
 * back at its end.
 */
#include "messagerecorder.h"
#include "app/systemcommand.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

class TestSystemCommand : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_messages.emplace(); }

    void cleanup() { m_messages.reset(); }

    void argumentsReachTheProgramUntouched_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("service") << QStringList{"disable", "dhcpcd", "--now"};
        // A shell would split, expand or run these texts; each has to arrive as one argument, with
        // its spaces and quotes intact.
        QTest::newRow("shell syntax") << QStringList{
            "a b", "$(touch pwned)", ";", "*", "`id`", "'quoted'", "x && touch pwned"};
        QTest::newRow("none") << QStringList();
    }

    void argumentsReachTheProgramUntouched()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir tmp;
        const QString fake = tmp.filePath(QStringLiteral("fake"));
        QVERIFY(writeArgumentRecorder(fake, "echo done\n"));

        const SystemCommand::Result result = SystemCommand(fake).run(arguments, 10000);
        QVERIFY(result.started);
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.succeeded());
        QCOMPARE(result.output, QByteArray("done\n"));
        QCOMPARE(recordedArguments(fake), arguments);
        // Had a shell run the touch, the file would lie in the working directory of the program.
        // That may be the script's folder or the test's own, so both are looked at.
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    }

    void outcomeIsReportedAndLogged_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("logged");
        QTest::newRow("success") << QByteArray("exit 0\n") << 10000 << true << 0
                                 << "ended with exit code 0";
        QTest::newRow("failure") << QByteArray("echo 'unit not found' >&2\nexit 5\n") << 10000
                                 << true << 5 << "ended with exit code 5: unit not found";
        // The script kills its own shell. The process has ended, so finished is true, but it left
        // no exit code and -1 stands in for it.
        QTest::newRow("killed") << QByteArray("kill -9 $$\n") << 10000 << true << -1 << "crashed";
        // exec lets sleep take over the shell's process, so stopping that process ends the sleep
        // too. The 30 s are far beyond the limit of 300 ms.
        QTest::newRow("hangs") << QByteArray("exec sleep 30\n") << 300 << false << -1
                               << "did not end within 300 ms and was stopped";
    }

    void outcomeIsReportedAndLogged()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, timeoutMs);
        QFETCH(bool, finished);
        QFETCH(int, exitCode);
        QFETCH(QString, logged);
        QTemporaryDir tmp;
        const QString fake = tmp.filePath(QStringLiteral("fake"));
        QVERIFY(writeArgumentRecorder(fake, body));

        const SystemCommand::Result result =
            SystemCommand(fake).run({QStringLiteral("status")}, timeoutMs);
        QVERIFY(result.started);
        QCOMPARE(result.finished, finished);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.succeeded(), exitCode == 0 && finished);

        const QStringList messages = m_messages->lines();
        // One run gives exactly one log line: the program, its arguments, then the outcome.
        QCOMPARE(messages.size(), 1);
        const QString expected = QStringLiteral("mainapp ") + fake + QStringLiteral(" status ");
        QVERIFY2(messages.first().startsWith(expected), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(logged), qPrintable(messages.first()));
    }

    void programThatCannotRun_data()
    {
        QTest::addColumn<QString>("program");
        // A bare name must not start, even on a machine where a search of PATH would find it.
        QTest::newRow("relative path") << QStringLiteral("systemctl");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/kst/systemctl");
        QTest::newRow("not executable") << QStringLiteral("notexec");
    }

    void programThatCannotRun()
    {
        QFETCH(QString, program);
        QTemporaryDir tmp;
        // The file can only be made here, inside this case's folder, so the row carries a marker
        // that is swapped for the full path.
        if (program == QLatin1String("notexec")) {
            program = tmp.filePath(program);
            QVERIFY(writeFile(program, "#!/bin/sh\nexit 0\n"));
        }

        const SystemCommand::Result result = SystemCommand(program).run({"x"}, 5000);
        QVERIFY(!result.started);
        QVERIFY(!result.succeeded());
        const QStringList messages = m_messages->lines();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(program), qPrintable(messages.first()));
    }

    // The environment replaces the service manager's path; nothing here runs the real one.
    void systemctlPathComesFromTheEnvironment()
    {
        const QByteArray saved = qgetenv("KESTRALUM_SYSTEMCTL");
        qunsetenv("KESTRALUM_SYSTEMCTL");
        QCOMPARE(SystemCommand::systemctl().program(), QStringLiteral("/bin/systemctl"));

        QTemporaryDir tmp;
        const QString fake = tmp.filePath(QStringLiteral("fake"));
        QVERIFY(writeArgumentRecorder(fake, "exit 0\n"));
        qputenv("KESTRALUM_SYSTEMCTL", fake.toLocal8Bit());
        QCOMPARE(SystemCommand::systemctl().program(), fake);
        QVERIFY(SystemCommand::systemctl().run({"disable", "dhcpcd", "--now"}, 5000).succeeded());
        QCOMPARE(recordedArguments(fake), (QStringList{"disable", "dhcpcd", "--now"}));

        // A relative replacement is refused, not searched for.
        qputenv("KESTRALUM_SYSTEMCTL", "systemctl");
        QVERIFY(!SystemCommand::systemctl().run({"status"}, 5000).started);

        // qgetenv() gives a null array for an unset variable and an empty one for a variable set
        // to nothing, so isNull() tells which state to restore.
        if (saved.isNull())
            qunsetenv("KESTRALUM_SYSTEMCTL");
        else
            qputenv("KESTRALUM_SYSTEMCTL", saved);
    }

private:
    std::optional<MessageRecorder> m_messages;
};

QTEST_GUILESS_MAIN(TestSystemCommand)
#include "tst_systemcommand.moc"
