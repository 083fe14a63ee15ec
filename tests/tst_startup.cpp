// Starts the real program as a separate process, with a home folder of its own, the offscreen
// platform and a recording stand-in for the service manager.
#include "testfiles.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const char fakeSystemctl[] =
    "#!/bin/sh\n"
    "{ echo \"args=$*\"; env | grep '^QT_' | sort; echo; } >> \"$0.log\"\n";

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QFileInfo::exists(QStringLiteral("/home/customer")))
            QSKIP("The data folder would be /home/customer, outside the test's folders");
    }

    void init()
    {
        m_home.reset(new QTemporaryDir);
        QVERIFY(m_home->isValid());
        QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("tmp")));
        QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("runtime")));
        QFile::setPermissions(m_home->filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(writeExecutable(fakePath(), fakeSystemctl));
    }

    void cleanup()
    {
        for (QProcess *process : qAsConst(m_processes)) {
            process->kill();
            process->waitForFinished(5000);
        }
        qDeleteAll(m_processes);
        m_processes.clear();
        m_home.reset();
    }

    void startsAloneAndTellsTheRunningOne()
    {
        QProcess *first = start();
        QTRY_VERIFY_WITH_TIMEOUT(logFiles().size() == 1, 30000);

        // The service manager ran with the platform's environment, before the style file.
        const QList<QMap<QString, QString>> runs = systemctlRuns();
        QCOMPARE(runs.size(), 1);
        const QMap<QString, QString> run = runs.first();
        QCOMPARE(run.value(QStringLiteral("args")), QStringLiteral("disable dhcpcd --now"));
        QCOMPARE(run.value(QStringLiteral("QT_QPA_EGLFS_PHYSICAL_WIDTH")), QStringLiteral("340"));
        QCOMPARE(run.value(QStringLiteral("QT_QPA_EGLFS_PHYSICAL_HEIGHT")), QStringLiteral("150"));
        QCOMPARE(run.value(QStringLiteral("QT_QPA_EGLFS_KMS_ATOMIC")), QStringLiteral("1"));
        QCOMPARE(run.value(QStringLiteral("QT_IM_MODULE")), QStringLiteral("qtvirtualkeyboard"));
        QCOMPARE(run.value(QStringLiteral("QT_VIRTUALKEYBOARD_DESKTOP_DISABLE")),
                 QStringLiteral("1"));
        QCOMPARE(run.value(QStringLiteral("QT_QPA_PLATFORM")), QStringLiteral("offscreen"));
        QVERIFY(!run.contains(QStringLiteral("QT_QUICK_CONTROLS_CONF")));

        // The settings file holds its defaults.
        QSettings settings(m_home->filePath(QStringLiteral("KESTRALUM/KESTRALUM.ini")),
                           QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("General/RecordIntegrationTime")).toInt(), 60);
        QCOMPARE(settings.value(QStringLiteral("General/RemoteModePort")).toInt(), 8080);
        QVERIFY(settings.contains(QStringLiteral("General/RemoteModeEnabled")));
        QCOMPARE(settings.value(QStringLiteral("General/RemoteModeEnabled")).toBool(), false);

        // A second start hands its notice to the first and gives up.
        QProcess *second = start();
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 255); // -1
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral(
                                     "mainapp Message from another instance: \"An instance of "
                                     "KESTRALUM is already running !\"")),
                                 30000);
        QCOMPARE(systemctlRuns().size(), 2); // the second start got that far
        QCOMPARE(logFiles().size(), 1);      // but no further
        QCOMPARE(first->state(), QProcess::Running);
    }

    void remoteModeLastsOneStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("stillEnabled");
        QTest::newRow("no argument") << QStringList() << "webgl:port=9000" << false;
        QTest::newRow("an argument") << QStringList{"--local"} << "offscreen" << true;
    }

    void remoteModeLastsOneStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(bool, stillEnabled);
        {
            QDir(m_home->path()).mkpath(QStringLiteral("KESTRALUM"));
            QSettings settings(m_home->filePath(QStringLiteral("KESTRALUM/KESTRALUM.ini")),
                               QSettings::IniFormat);
            settings.setValue(QStringLiteral("General/RemoteModeEnabled"), true);
            settings.setValue(QStringLiteral("General/RemoteModePort"), 9000);
        }

        // Without a remote platform here, the program may stop when it starts the platform; the
        // setting must already be off by then.
        QProcess *program = start(arguments);
        QTRY_VERIFY_WITH_TIMEOUT(!systemctlRuns().isEmpty(), 30000);
        QCOMPARE(systemctlRuns().first().value(QStringLiteral("QT_QPA_PLATFORM")), platform);
        program->kill();
        program->waitForFinished(5000);

        QSettings settings(m_home->filePath(QStringLiteral("KESTRALUM/KESTRALUM.ini")),
                           QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("General/RemoteModeEnabled")).toBool(),
                 stillEnabled);
        QCOMPARE(settings.value(QStringLiteral("General/RemoteModePort")).toInt(), 9000);
    }

    // A first instance killed outright leaves its lock and socket files behind.
    void killedInstanceDoesNotBlock()
    {
        QProcess *first = start();
        QTRY_VERIFY_WITH_TIMEOUT(logFiles().size() == 1, 30000);
        first->kill();
        QVERIFY(first->waitForFinished(5000));

        QProcess *next = start();
        QTRY_VERIFY_WITH_TIMEOUT(logFiles().size() == 2, 30000);
        QCOMPARE(next->state(), QProcess::Running);

        QProcess *third = start();
        QVERIFY(third->waitForFinished(30000));
        QCOMPARE(third->exitCode(), 255);
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("is already running !")), 30000);
        QCOMPARE(next->state(), QProcess::Running);
    }

    void brokenRootDocumentEndsTheProgram()
    {
        // The program ends here with its start-up threads still running. Against the
        // AddressSanitizer build, LeakSanitizer's tracer crashes on reading the dynamic
        // thread-local storage of such a process, so this one run goes without the leak check;
        // the program's normal ends are checked (tst_stopsignals).
        QProcess *program =
            start({}, QStringLiteral(BROKENROOT_EXE), {{QStringLiteral("detect_leaks"), 0}});
        QVERIFY(program->waitForFinished(30000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 255);
        const QString log = logText();
        QVERIFY2(log.contains(QStringLiteral("qrc:/qml/qml/main_eglfs.qml")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("non-existent property")), qPrintable(log));
    }

private:
    QString fakePath() const { return m_home->filePath(QStringLiteral("systemctl")); }
    QString logFolder() const { return m_home->filePath(QStringLiteral("KESTRALUM/logs")); }

    // p_asanOptions are added to the AddressSanitizer options the test itself runs with.
    QProcess *start(const QStringList &p_arguments = {},
                    const QString &p_program = QStringLiteral(KESTRALUM_EXE),
                    const QMap<QString, int> &p_asanOptions = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString asanOptions = QStringLiteral("ASAN_OPTIONS");
        if (env.contains(asanOptions)) {
            QString options = env.value(asanOptions);
            for (auto it = p_asanOptions.cbegin(); it != p_asanOptions.cend(); ++it)
                options += QStringLiteral(":%1=%2").arg(it.key()).arg(it.value());
            env.insert(asanOptions, options);
        }
        env.insert(QStringLiteral("HOME"), m_home->path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home->filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("TMPDIR"), m_home->filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KESTRALUM_SYSTEMCTL"), fakePath());
        // The root window puts the clock on network time: never the machine's own clock.
        env.insert(QStringLiteral("KESTRALUM_TIMEDATECTL"), QStringLiteral("/bin/true"));
        env.remove(QStringLiteral("QT_QUICK_CONTROLS_CONF"));

        auto *process = new QProcess;
        m_processes << process;
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(m_home->path());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(p_program, p_arguments);
        process->waitForStarted();
        return process;
    }

    QStringList logFiles() const
    {
        return QDir(logFolder())
            .entryList(QStringList{QStringLiteral("log_*.log")}, QDir::Files, QDir::Name);
    }

    QString logText() const
    {
        QString text;
        for (const QString &name : logFiles()) {
            QFile file(QDir(logFolder()).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    // One map per run of the stand-in: "args" and the QT_ variables it saw.
    QList<QMap<QString, QString>> systemctlRuns() const
    {
        QList<QMap<QString, QString>> runs;
        QFile file(fakePath() + QStringLiteral(".log"));
        if (!file.open(QIODevice::ReadOnly))
            return runs;
        // Each run ends with a blank line; a run still being written is left out.
        QStringList blocks = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n\n"));
        blocks.removeLast();
        for (const QString &block : qAsConst(blocks)) {
            QMap<QString, QString> run;
            for (const QString &line : block.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const int equals = line.indexOf(QLatin1Char('='));
                run.insert(line.left(equals), line.mid(equals + 1));
            }
            runs << run;
        }
        return runs;
    }

    QScopedPointer<QTemporaryDir> m_home;
    QList<QProcess *> m_processes;
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
