/*
 * Checks LogMgr through the files it leaves behind: line format, purging of old files, rotation by
 * size, writing from two threads, and behaviour when the folder is unusable or the process aborts.
 * Each test gets a fresh MessageRecorder before its LogMgr exists, so the recorder receives what
 * the manager passes on. Tests that read back logged lines destroy the manager first, by closing
 * its block. The last two cases run a helper program, since a hang or an abort would otherwise
 * take the test itself down.
 */
#include "app/logmgr.h"
#include "app/mainapplogger.h"
#include "messagerecorder.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <thread>

namespace
{

// The log files of a folder in name order. The time stamps in the names are zero-padded from the
// year down, so for them this is also the order of time.
QStringList logFiles(const QString &p_folder)
{
    return QDir(p_folder).entryList(QStringList{QStringLiteral("log*.log")}, QDir::Files,
                                    QDir::Name);
}

// Group 1 is the category, group 2 the message. A continuation line of a multi-line message has no
// time in front and does not match.
const QRegularExpression
    lineFormat(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d (\\S+) (.*)$"));

} // namespace

class TestLogMgr : public QObject
{
    Q_OBJECT

private slots:
    // The recorder stands in for the handler installed before the log manager.
    void init() { m_forwarded.emplace(); }

    // Runs after failed tests too, so the next init() starts with no recorded messages.
    void cleanup() { m_forwarded.reset(); }

    void linesCarryTimeCategoryAndMessage()
    {
        QTemporaryDir tmp;
        // None of the three nested folders exists yet; init() has to create the whole path.
        const QString folder = tmp.path() + QStringLiteral("/a/b/logs");
        {
            // The block ends the manager before the file is read and before the check that the
            // earlier handler is back.
            LogMgr mgr;
            mgr.init(folder, QStringLiteral("log"));
            qCInfo(MainAppLogger) << "shell message";
            qDebug("engine message");
            qWarning("two\nlines");
            // A default-constructed context has no category; the line must then say "default".
            mgr.handler(QtCriticalMsg, QMessageLogContext(), QStringLiteral("no category"));
        }

        const QStringList files = logFiles(folder);
        QCOMPARE(files.size(), 1);
        // The name is the prefix, a four-digit year and five two-digit fields, as in
        // log_2001_01_01_00_00_00.log.
        QVERIFY(QRegularExpression(QStringLiteral("^log_\\d{4}(_\\d\\d){5}\\.log$"))
                    .match(files.first())
                    .hasMatch());
        const QStringList lines =
            QString::fromUtf8(readFile(folder + QLatin1Char('/') + files.first()))
                .split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 6); // the two-line message adds one, the final "\n" another
        const QStringList expected{QStringLiteral("mainapp shell message"),
                                   QStringLiteral("default engine message"),
                                   QStringLiteral("default two")};
        for (int i = 0; i < expected.size(); ++i) {
            const auto match = lineFormat.match(lines.at(i));
            QVERIFY2(match.hasMatch(), qPrintable(lines.at(i)));
            QCOMPARE(match.captured(1) + QLatin1Char(' ') + match.captured(2), expected.at(i));
        }
        // Only the first line of a message gets time and category; the rest follows as it is.
        QCOMPARE(lines.at(3), QStringLiteral("lines"));
        QVERIFY(lineFormat.match(lines.at(4)).hasMatch());
        QVERIFY(lines.at(4).endsWith(QStringLiteral(" default no category")));
        QCOMPARE(lines.at(5), QString());

        // Every message also reached the handler installed before, and that handler is back.
        QCOMPARE(m_forwarded->texts(),
                 (QStringList{"shell message", "engine message", "two\nlines", "no category"}));
        // Installing a handler returns the one in force. As the recorder's own is installed again,
        // the check changes nothing.
        QVERIFY(qInstallMessageHandler(MessageRecorder::handler()) == MessageRecorder::handler());
    }

    void purgeKeepsTheNewestTen_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("survivors"); // besides the new file

        QStringList nine, twelve, future;
        for (int i = 0; i < 12; ++i) {
            // Padded to two digits, so that 09 sorts before 10 and the list is in name order
            // already.
            const QString name =
                QStringLiteral("log_2001_01_01_00_00_%1.log").arg(i, 2, 10, QLatin1Char('0'));
            if (i < 9)
                nine << name;
            twelve << name;
            future << QString(name).replace(QStringLiteral("2001"), QStringLiteral("2999"));
        }
        QTest::newRow("none") << QStringList() << QStringList();
        // Nine old files and the new one make exactly ten, so none has to go.
        QTest::newRow("nine") << nine << nine;
        // Twelve and the new one make 13; the three first in name order go, and nine stay beside
        // the new file.
        QTest::newRow("twelve") << twelve << QStringList(twelve.mid(3));
        // "logbook.log" matches "log*.log" and sorts after the time-stamped names.
        QTest::newRow("other files with the prefix take part")
            << (twelve + QStringList{"logbook.log"})
            << (QStringList(twelve.mid(4)) + QStringList{"logbook.log"});
        // Files named after a later time (a clock set back): the file being written stays.
        QTest::newRow("clock set back") << future << QStringList(future.mid(3));
    }

    void purgeKeepsTheNewestTen()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, survivors);
        QTemporaryDir tmp;
        for (const QString &name : existing)
            QVERIFY(writeFile(tmp.filePath(name), "old\n"));
        // Neither this file nor the next matches "log*.log": one has another prefix, the other
        // another ending. Purging must leave both alone.
        QVERIFY(writeFile(tmp.filePath(QStringLiteral("other.log")), "old\n"));
        QVERIFY(writeFile(tmp.filePath(QStringLiteral("log_notes.txt")), "old\n"));

        LogMgr mgr;
        mgr.init(tmp.path(), QStringLiteral("log"));
        const QString current = QFileInfo(mgr.currentFileName()).fileName();
        // Nothing has been logged yet, so init() alone must have created the file.
        QVERIFY(QFile::exists(mgr.currentFileName()));
        QVERIFY(!existing.contains(current));

        QStringList expected = survivors;
        expected << current;
        // The new file is not last in every row: it sorts before "logbook.log" and before the
        // names of 2999.
        expected.sort();
        QCOMPARE(logFiles(tmp.path()), expected);
        QVERIFY(QFile::exists(tmp.filePath(QStringLiteral("other.log"))));
        QVERIFY(QFile::exists(tmp.filePath(QStringLiteral("log_notes.txt"))));
    }

    void rotationLosesNoByte()
    {
        QTemporaryDir tmp;
        QStringList written;
        {
            LogMgr mgr;
            mgr.init(tmp.path(), QStringLiteral("log"));
            // With time, category and number in front, the filler brings a line to 100 bytes
            // including its end. 2000 lines make 200000 bytes, enough for several rotations at
            // 50000 but for far fewer than the ten files that purging keeps.
            const QString filler(60, QLatin1Char('x'));
            for (int i = 0; i < 2000; ++i) {
                written << QStringLiteral("line %1 %2").arg(i, 5, 10, QLatin1Char('0')).arg(filler);
                // Without noquote() the text would be logged in quotation marks and differ from
                // the list.
                qCInfo(MainAppLogger).noquote() << written.last();
            }
        }

        // Rotations within one second give the names "_1", "_2": nothing is overwritten.
        const QStringList files = logFiles(tmp.path());
        QVERIFY2(files.size() >= 3, qPrintable(files.join(' ')));
        QStringList found;
        int longest = 0;
        for (const QString &name : files) {
            const QByteArray content = readFile(tmp.filePath(name));
            // The last file was still being filled when the manager went, so it may be short.
            if (name != files.last())
                QVERIFY2(content.size() >= 50000, qPrintable(name));
            const QStringList lines = QString::fromUtf8(content).split('\n', Qt::SkipEmptyParts);
            for (const QString &line : lines) {
                const auto match = lineFormat.match(line);
                QVERIFY2(match.hasMatch(), qPrintable(line));
                found << match.captured(2);
                // The 1 stands for the line end that split() removed. The text is plain ASCII, so
                // characters equal bytes.
                longest = qMax(longest, line.size() + 1);
            }
            // A file may pass 50000 bytes only by the line that reached the limit, so it must stay
            // below the limit plus one longest line.
            if (name != files.last())
                QVERIFY(content.size() < 50000 + longest);
        }
        // Sorted by name, the files hold every line once, in the order written.
        QCOMPARE(found, written);
    }

    void threadsWriteWholeLines()
    {
        QTemporaryDir tmp;
        const int perThread = 1500;
        {
            LogMgr mgr;
            mgr.init(tmp.path(), QStringLiteral("log"));
            // The lambda can use perThread without capturing it, as it is a constant known at
            // compile time. At 70 bytes a line, both threads together write 210000 bytes, so
            // rotations happen while they compete.
            auto writer = [](char p_name) {
                for (int i = 0; i < perThread; ++i)
                    qCInfo(MainAppLogger, "%c %04d %s", p_name, i,
                           "some words to make the line longer");
            };
            std::thread first(writer, 'a');
            std::thread second(writer, 'b');
            // Both threads must have ended before the block destroys the manager they log through.
            first.join();
            second.join();
        }

        QSet<QString> seen;
        for (const QString &name : logFiles(tmp.path())) {
            const QStringList lines =
                QString::fromUtf8(readFile(tmp.filePath(name))).split('\n', Qt::SkipEmptyParts);
            for (const QString &line : lines) {
                const auto match = lineFormat.match(line);
                QVERIFY2(match.hasMatch(), qPrintable(line));
                // A line torn or mixed with one of the other thread would fail here or in the
                // match above.
                QVERIFY2(match.captured(2).endsWith(" some words to make the line longer"),
                         qPrintable(line));
                // The first six characters, such as "a 0042", name the thread and the message. The
                // set ignores repeats, so 3000 entries mean that no message is missing.
                seen.insert(match.captured(2).left(6));
            }
        }
        QCOMPARE(seen.size(), 2 * perThread);
        QCOMPARE(m_forwarded->texts().size(), 2 * perThread);
    }

    // The folder cannot be created: writing a line makes the file layer report a file that is
    // not open, from inside the handler. The process must go on, and the messages still reach
    // the standard error output.
    void unusableFolderDoesNotHang()
    {
        QTemporaryDir tmp;
        const QString notAFolder = tmp.filePath(QStringLiteral("logs"));
        // A regular file takes the folder's place, so creating the folder fails whatever rights
        // the user has.
        QVERIFY(writeFile(notAFolder, "old\n"));

        QProcess helper;
        helper.start(QStringLiteral(LOGMGR_HELPER), {QStringLiteral("write"), notAFolder});
        QVERIFY(helper.waitForStarted());
        // The result is kept so that a hanging helper is killed before the check below leaves the
        // function.
        const bool finished = helper.waitForFinished(20000);
        if (!finished)
            helper.kill();
        QVERIFY2(finished, "the helper hangs");
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        const QString err = QString::fromUtf8(helper.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("direct call")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("device not open")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("warning from helper")), qPrintable(err));
        // The file in the way must not have been overwritten or appended to.
        QCOMPARE(readFile(notAFolder), QByteArray("old\n"));
    }

    void fatalMessageIsWrittenBeforeTheEnd()
    {
        QTemporaryDir tmp;
        QProcess helper;
        // Anything the aborting helper drops in its working directory, such as a core dump,
        // disappears with the temporary folder.
        helper.setWorkingDirectory(tmp.path());
        helper.start(QStringLiteral(LOGMGR_HELPER), {QStringLiteral("fatal"), tmp.path()});
        QVERIFY(helper.waitForFinished(20000));
        // A fatal message aborts the process, so no destructor gets to write out buffered text.
        // Both lines checked below must have reached the file before that.
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        const QStringList files = logFiles(tmp.path());
        QCOMPARE(files.size(), 1);
        const QString content = QString::fromUtf8(readFile(tmp.filePath(files.first())));
        QVERIFY2(content.contains(QStringLiteral(" mainapp helper started\n")),
                 qPrintable(content));
        QVERIFY2(content.contains(QStringLiteral(" default fatal from helper\n")),
                 qPrintable(content));

        // The console line follows the message pattern (type, time, thread, category).
        const QString err = QString::fromUtf8(helper.readAllStandardError());
        QVERIFY2(QRegularExpression(
                     QStringLiteral("(^|\\n)fatal \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d "
                                    "\\([0-9a-fx]+\\) default :  fatal from helper \\("))
                     .match(err)
                     .hasMatch(),
                 qPrintable(err));
    }

private:
    // Optional, because the recorder must come and go with each test function rather than with the
    // test object.
    std::optional<MessageRecorder> m_forwarded;
};

QTEST_GUILESS_MAIN(TestLogMgr)
#include "tst_logmgr.moc"
