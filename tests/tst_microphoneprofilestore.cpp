#include "engine/microphoneprofilestore.h"
#include "settingsfixture.h"

#include <QMutexLocker>
#include <QtTest>

// The profile store alone, over a file of the test's temporary home: what it writes is on the
// disk at once, what it cannot read is left alone.

class TestMicrophoneProfileStore : public QObject
{
    Q_OBJECT

    MicrophoneProfileStore &m_store = MicrophoneProfileStore::instance();
    QString m_path;

private slots:
    void initTestCase()
    {
        // Numbers in the store are written and read in the C locale whatever the program's.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(MicrophoneProfileStore::defaultPath(), storePath());
        QVERIFY(QFileInfo(QFileInfo(storePath()).absolutePath()).isDir());
    }
    void init()
    {
        // A file per test and row: QSettings keeps one cache per file within a process.
        static int count = 0;
        m_path = QDir::homePath() + QStringLiteral("/store-%1.ini").arg(++count);
        QMutexLocker locker(&m_store.lock());
        m_store.open(m_path);
    }

    void writesReachTheDisk()
    {
        QMutexLocker locker(&m_store.lock());
        m_store.setValue("mic", "sensitivity", -1.5);
        m_store.setValues("mic", {{"calibrated", true}, {"analogGain", 18}});
        QVariantMap disk = readSettingsOnDisk(m_path);
        QCOMPARE(disk.value("mic/sensitivity").toDouble(), -1.5);
        QCOMPARE(disk.value("mic/calibrated").toString(), QStringLiteral("true"));
        QCOMPARE(disk.value("mic/analogGain").toInt(), 18);
        QCOMPARE(m_store.value("mic", "analogGain").toInt(), 18);

        m_store.remove("mic", "analogGain");
        QVERIFY(!readSettingsOnDisk(m_path).contains("mic/analogGain"));
        QVERIFY(!m_store.value("mic", "analogGain").isValid());
    }

    // A writer killed between creating the store's lock file and filling it leaves it empty; Qt
    // would make every write of the next 30 s wait for it.
    void abandonedLockIsClearedOnOpening()
    {
        QMutexLocker locker(&m_store.lock());
        const QString lock = m_path + QStringLiteral(".lock");
        QVERIFY(writeFile(lock, QByteArray()));
        m_store.open(m_path);
        QVERIFY(!QFileInfo::exists(lock));
        m_store.setValue("mic", "sensitivity", -3.0);
        QCOMPARE(readSettingsOnDisk(m_path).value("mic/sensitivity").toDouble(), -3.0);
    }

    // A profile without a device id reads and writes nothing.
    void emptyGroupTouchesNothing()
    {
        QMutexLocker locker(&m_store.lock());
        m_store.setValue("", "sensitivity", -1.5);
        m_store.setValues("", {{"calibrated", true}});
        QVERIFY(!QFile::exists(m_path));
        QVERIFY(writeFile(m_path, "sensitivity=-2\n"));
        m_store.open(m_path);
        QVERIFY(!m_store.value("", "sensitivity").isValid());
        // A key outside the groups is read as written.
        QCOMPARE(m_store.value("sensitivity").toString(), QStringLiteral("-2"));
    }

    void typedReading_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("number");
        QTest::addColumn<bool>("isTruth");
        QTest::addColumn<bool>("truth");
        QTest::newRow("decimal") << QByteArray("-1.25") << true << -1.25 << false << false;
        QTest::newRow("spaces") << QByteArray("\" 12 \"") << true << 12.0 << false << false;
        QTest::newRow("decimal comma") << QByteArray("\"-1,25\"") << false << 0.0 << false << false;
        QTest::newRow("not finite") << QByteArray("inf") << false << 0.0 << false << false;
        QTest::newRow("one") << QByteArray("1") << true << 1.0 << true << true;
        QTest::newRow("zero") << QByteArray("0") << true << 0.0 << true << false;
        QTest::newRow("TRUE") << QByteArray("TRUE") << false << 0.0 << true << true;
        QTest::newRow("false") << QByteArray("false") << false << 0.0 << true << false;
        QTest::newRow("yes") << QByteArray("yes") << false << 0.0 << false << false;
        QTest::newRow("list") << QByteArray("1, 2") << false << 0.0 << false << false;
    }
    void typedReading()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, isNumber);
        QFETCH(double, number);
        QFETCH(bool, isTruth);
        QFETCH(bool, truth);
        QVERIFY(writeFile(m_path, "[mic]\nvalue=" + stored + "\n"));
        QMutexLocker locker(&m_store.lock());
        m_store.open(m_path);

        // An unreadable value leaves what the profile had.
        double cachedNumber = 42.0;
        bool cachedTruth = true;
        if (!isNumber)
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression("unreadable value of \"mic/value\""));
        m_store.readDouble("mic", "value", &cachedNumber);
        if (!isTruth)
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression("unreadable value of \"mic/value\""));
        m_store.readBool("mic", "value", &cachedTruth);
        QCOMPARE(cachedNumber, isNumber ? number : 42.0);
        QCOMPARE(cachedTruth, isTruth ? truth : true);

        // A missing value too, without a word.
        m_store.readDouble("mic", "missing", &cachedNumber);
        QCOMPARE(cachedNumber, isNumber ? number : 42.0);
    }

    void typedValues()
    {
        double d = 0.0;
        QVERIFY(MicrophoneProfileStore::toDouble(QVariant(3), &d));
        QCOMPARE(d, 3.0);
        QVERIFY(!MicrophoneProfileStore::toDouble(QVariant(true), &d));
        QVERIFY(!MicrophoneProfileStore::toDouble(QVariant(qQNaN()), &d));
        QCOMPARE(d, 3.0);
        bool b = false;
        QVERIFY(MicrophoneProfileStore::toBool(QVariant(true), &b));
        QVERIFY(b);
        QVERIFY(!MicrophoneProfileStore::toBool(QVariant(1), &b));
    }
};

QTEST_GUILESS_MAIN(TestMicrophoneProfileStore)
#include "tst_microphoneprofilestore.moc"
