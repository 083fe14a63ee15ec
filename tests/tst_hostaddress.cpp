/*
 * Checks which address ApplicationInfo reports while the interfaces really change under it, by
 * adding and removing addresses with the ip tool. The set-up raises the interface kst0 and starts
 * recording info messages; the single test then alters kst0 step by step and compares the address,
 * the number of change signals and the logged lines. Each step starts from the state the one
 * before it left, so their order matters.
 */
#include "app/applicationinfo.h"
#include "messagerecorder.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

// Changes the interfaces of a network namespace of the test's own (see in-own-netns.sh).
class TestHostAddress : public QObject
{
    Q_OBJECT

private slots:
    // A skip or failure in here keeps the test function from running, so no interface is touched
    // unless KST_OWN_NETNS is 1.
    void initTestCase()
    {
        if (qEnvironmentVariable("KST_OWN_NETNS") != QLatin1String("1"))
            QSKIP("no network namespace of our own (unprivileged namespaces not permitted)");
        m_ip = QStandardPaths::findExecutable(QStringLiteral("ip"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                               QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
        QVERIFY2(!m_ip.isEmpty(), "the ip tool (iproute2) is missing");
        QVERIFY(ip({"link", "set", "lo", "up"}));
        // A dummy interface where the kernel offers them, a virtual Ethernet pair otherwise.
        if (!ip({"link", "add", "kst0", "type", "dummy"}))
            QVERIFY(ip({"link", "add", "kst0", "type", "veth", "peer", "name", "kst1"}));
        QVERIFY(ip({"link", "set", "kst0", "up"}));
        m_infoMessages.reset(new MessageRecorder(MessageRecorder::only(QtInfoMsg)));
    }

    void cleanupTestCase() { m_infoMessages.reset(); }

    void firstIPv4AddressOutsideLoopbackIsTaken()
    {
        ApplicationInfo info;
        QSignalSpy changed(&info, &ApplicationInfo::hostAddressChanged);

        // Loopback and IPv6 addresses only.
        QVERIFY(ip({"-6", "addr", "add", "fd00::5/64", "dev", "kst0", "nodad"}));
        QCOMPARE(info.hostAddress(), QString());
        QCOMPARE(changed.count(), 0);

        QVERIFY(ip({"addr", "add", "10.20.30.40/24", "dev", "kst0"}));
        // Reading the property is enough to notice the new address and announce it; the second
        // read finds it unchanged and leaves the count at 1.
        QCOMPARE(info.property("hostAddress").toString(), QStringLiteral("10.20.30.40"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(info.hostAddress(), QStringLiteral("10.20.30.40"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_infoMessages->lines().filter(QStringLiteral("10.20.30.40")).size(), 1);
        QVERIFY(m_infoMessages->lines()
                    .filter(QStringLiteral("10.20.30.40"))
                    .constFirst()
                    .startsWith(QStringLiteral("mainapp ")));

        QVERIFY(ip({"addr", "del", "10.20.30.40/24", "dev", "kst0"}));
        QVERIFY(ip({"addr", "add", "10.20.30.41/24", "dev", "kst0"}));
        // The refresh itself raises the count from 1 to 2, before anything reads the address.
        info.refreshAddress();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(info.hostAddress(), QStringLiteral("10.20.30.41"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(m_infoMessages->lines().filter(QStringLiteral("10.20.30.41")).size(), 1);

        QVERIFY(ip({"addr", "del", "10.20.30.41/24", "dev", "kst0"}));
        // The read notices that the address is gone, yet the count stays at 2: a change to no
        // address is not announced.
        QCOMPARE(info.hostAddress(), QString());
        QCOMPARE(changed.count(), 2);
    }

private:
    // True only if the tool started, ended within 10 seconds without crashing and returned 0.
    bool ip(const QStringList &p_arguments)
    {
        QProcess process;
        process.start(m_ip, p_arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QString m_ip;
    std::unique_ptr<MessageRecorder> m_infoMessages;
};

QTEST_MAIN(TestHostAddress)
#include "tst_hostaddress.moc"
