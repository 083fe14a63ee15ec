#include "app/singleinstance.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace
{

QString uniqueId()
{
    return QStringLiteral("kst-tst-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Starts a helper that serves the identifier and waits until it holds it.
bool startServer(QProcess &p_process, const QString &p_id)
{
    p_process.start(QStringLiteral(SINGLEINSTANCE_HELPER), {p_id, QStringLiteral("serve")});
    if (!p_process.waitForStarted())
        return false;
    while (!p_process.canReadLine()) {
        if (!p_process.waitForReadyRead(10000))
            return false;
    }
    return p_process.readLine() == "primary\n";
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    // The user's private runtime folder for this test run.
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        QVERIFY(QFile::setPermissions(m_runtime.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // The helper processes inherit it.
        QCOMPARE(SingleInstance::privateFolder(), m_runtime.path());
    }

    void secondObjectSeesTheFirst()
    {
        const QString id = uniqueId();
        SingleInstance first(id);
        QVERIFY(!first.isRunning());
        SingleInstance second(id);
        QVERIFY(second.isRunning());

        // Nobody runs under another identifier; with nobody to talk to, nothing is sent.
        SingleInstance alone(uniqueId());
        QVERIFY(!alone.isRunning());
        QVERIFY(!alone.sendMessage(QStringLiteral("hello"), 1000));
    }

    // The lock and the socket keep their names, in the private runtime folder; nothing goes to
    // the shared temporary folder.
    void namesLiveInThePrivateFolder()
    {
        const QString id = uniqueId();
        SingleInstance first(id);
        QVERIFY(!first.isRunning());
        const QDir runtime(m_runtime.path());
        QVERIFY(QFileInfo(runtime.filePath(id + QStringLiteral(".lock"))).isFile());
        QVERIFY(QFileInfo(runtime.filePath(id)).exists());
        QCOMPARE(first.serverName(), runtime.filePath(id));
        const QDir tmp(QDir::tempPath());
        QVERIFY(!QFileInfo::exists(tmp.filePath(id + QStringLiteral(".lock"))));
        QVERIFY(!QFileInfo::exists(tmp.filePath(id)));
    }

    // Another account that takes the names in the shared temporary folder (here: a lock held by a
    // live process and a socket nobody answers) blocks nothing.
    void namesTakenInTheSharedFolderDoNotBlock()
    {
        const QString id = uniqueId();
        const QDir tmp(QDir::tempPath());
        QLockFile squatter(tmp.filePath(id + QStringLiteral(".lock")));
        QVERIFY(squatter.tryLock(0));
        QFile fakeSocket(tmp.filePath(id));
        QVERIFY(fakeSocket.open(QIODevice::WriteOnly));
        fakeSocket.close();

        SingleInstance first(id);
        QVERIFY(!first.isRunning());
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QProcess second;
        second.start(QStringLiteral(SINGLEINSTANCE_HELPER),
                     {id, QStringLiteral("send"), QStringLiteral("through")});
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(received.count(), 1);
        QVERIFY(fakeSocket.remove());
    }

    void socketIsForTheSameUserOnly()
    {
        SingleInstance first(uniqueId());
        const QFileInfo socket(first.serverName());
        QVERIFY(socket.exists());
        QCOMPARE(socket.absolutePath(), m_runtime.path());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(socket.permissions() & others, QFile::Permissions());
    }

    void laterProcessDelivers_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("start notice")
            << QStringLiteral("An instance of KESTRALUM is already running !");
        QTest::newRow("accents and symbols") << QStringLiteral("Déjà lancé ✓ « ok »");
        QTest::newRow("empty") << QString();
    }

    void laterProcessDelivers()
    {
        QFETCH(QString, message);
        SingleInstance first(uniqueId());
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        QProcess second;
        second.start(QStringLiteral(SINGLEINSTANCE_HELPER),
                     {first.id(), QStringLiteral("send"), message});
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitCode(), 0); // confirmed
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toString(), message);
    }

    void sizeCap_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("at the cap") << SingleInstance::maxMessageSize << true;
        QTest::newRow("over the cap") << SingleInstance::maxMessageSize + 1 << false;
    }

    void sizeCap()
    {
        QFETCH(int, size);
        QFETCH(bool, delivered);
        SingleInstance first(uniqueId());
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        QProcess second;
        second.start(QStringLiteral(SINGLEINSTANCE_HELPER),
                     {first.id(), QStringLiteral("sendsize"), QString::number(size)});
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitCode(), delivered ? 0 : 1);
        QCOMPARE(received.count(), delivered ? 1 : 0);
        if (delivered)
            QCOMPARE(received.at(0).at(0).toString().size(), size);
    }

    // A client announcing more than the cap is cut off at once; the channel keeps working.
    void oversizedHeaderIsRefused()
    {
        SingleInstance first(uniqueId());
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        QLocalSocket raw;
        QSignalSpy disconnected(&raw, &QLocalSocket::disconnected);
        raw.connectToServer(first.serverName());
        raw.write(QByteArray::fromHex("7fffffff") + QByteArray("abc"));
        QTRY_COMPARE(disconnected.count(), 1);
        QCOMPARE(received.count(), 0);

        QProcess second;
        second.start(QStringLiteral(SINGLEINSTANCE_HELPER),
                     {first.id(), QStringLiteral("send"), QStringLiteral("after")});
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(received.count(), 1);
    }

    void sendsToAnotherProcess()
    {
        const QString id = uniqueId();
        QProcess server;
        QVERIFY(startServer(server, id));

        SingleInstance second(id);
        QVERIFY(second.isRunning());
        QVERIFY(second.sendMessage(QStringLiteral("wake up"), 5000));
        QVERIFY(server.waitForReadyRead(5000) || server.canReadLine());
        QCOMPARE(server.readLine(), QByteArray("received: wake up\n"));

        server.terminate();
        QVERIFY(server.waitForFinished(5000));
    }

    // A process killed without cleaning up leaves its lock and socket files behind.
    void killedProcessDoesNotBlock()
    {
        const QString id = uniqueId();
        QProcess server;
        QVERIFY(startServer(server, id));
        server.kill();
        QVERIFY(server.waitForFinished(5000));
        const QDir runtime(m_runtime.path());
        QVERIFY(QFile::exists(runtime.filePath(id + QStringLiteral(".lock"))));
        QVERIFY(QFile::exists(runtime.filePath(id)));

        SingleInstance next(id);
        QVERIFY(!next.isRunning());
        QSignalSpy received(&next, &SingleInstance::messageReceived);
        QProcess later;
        later.start(QStringLiteral(SINGLEINSTANCE_HELPER),
                    {id, QStringLiteral("send"), QStringLiteral("still there")});
        QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 15000);
        QCOMPARE(later.exitCode(), 0);
        QCOMPARE(received.count(), 1);
    }

    // A process killed after creating its lock file and before writing its process id into it
    // leaves the file empty: nothing tells whom it belonged to, but nobody holds it.
    void killedBeforeWritingItsLockDoesNotBlock()
    {
        const QString id = uniqueId();
        const QString lock = QDir(m_runtime.path()).filePath(id + QStringLiteral(".lock"));
        QVERIFY(writeFile(lock, QByteArray()));

        SingleInstance next(id);
        QVERIFY(!next.isRunning());
        QVERIFY(QFileInfo(lock).size() > 0);
        SingleInstance second(id);
        QVERIFY(second.isRunning());
    }

    // A running process that never answers: the sender gives up after its time-out.
    void unconfirmedMessageFails()
    {
        const QString id = uniqueId();
        SingleInstance first(id);
        SingleInstance second(id);
        // The receiver lives on this thread and cannot answer while the sender blocks it.
        QVERIFY(!second.sendMessage(QStringLiteral("lost"), 300));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
