#include "engine/abandonedlock.h"
#include "testfiles.h"

#include <QDir>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The lock file a writer of a settings file leaves when it is killed at the wrong moment: removed
// when nobody holds it and it names nobody, left to Qt otherwise.

class TestAbandonedLock : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString settingsFile() const { return m_dir.filePath(QStringLiteral("store.ini")); }
    QString lockFile() const { return settingsFile() + QStringLiteral(".lock"); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(lockFile());
        QFile::remove(settingsFile());
    }

    void emptyLockOfNobodyIsRemoved()
    {
        QVERIFY(writeFile(lockFile(), QByteArray()));
        // Qt itself would wait for the lock to be 30 s old.
        QVERIFY(!QLockFile(lockFile()).tryLock(0));

        QVERIFY(removeAbandonedLock(settingsFile()));

        QVERIFY(!QFileInfo::exists(lockFile()));
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("key"), 1);
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
        QVERIFY(readFile(settingsFile()).contains("key=1"));
    }

    // A writer that has just created its lock file and locked it, its process id not yet written.
    void emptyLockOfARunningWriterIsKept()
    {
        QVERIFY(writeFile(lockFile(), QByteArray()));
        const int fd = ::open(QFile::encodeName(lockFile()).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

        QVERIFY(!removeAbandonedLock(settingsFile()));
        QVERIFY(QFileInfo::exists(lockFile()));

        ::close(fd);
        QVERIFY(removeAbandonedLock(settingsFile()));
    }

    void lockThatNamesItsWriterIsLeftToQt_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("held by a writer of this process") << true;
        QTest::newRow("its writer gone") << false;
    }
    void lockThatNamesItsWriterIsLeftToQt()
    {
        QFETCH(bool, held);
        QLockFile writer(lockFile());
        QVERIFY(writer.tryLock(0));
        QByteArray content = readFile(lockFile());
        QVERIFY(!content.isEmpty());
        if (!held) {
            writer.unlock();
            // What a writer that was killed leaves: its process id, host and program name.
            content.replace(0, content.indexOf('\n'), "999999999");
            QVERIFY(writeFile(lockFile(), content));
        }

        QVERIFY(!removeAbandonedLock(settingsFile()));
        QCOMPARE(readFile(lockFile()), content);
    }

    void noLockFile()
    {
        QVERIFY(!removeAbandonedLock(settingsFile()));
        QVERIFY(!QFileInfo::exists(lockFile()));
    }

    // Only a plain file of that name is removed, never what a link points to, nor a folder.
    void somethingElseUnderTheLockName_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("link to an empty file") << true;
        QTest::newRow("folder") << false;
    }
    void somethingElseUnderTheLockName()
    {
        QFETCH(bool, link);
        const QString target = m_dir.filePath(QStringLiteral("elsewhere"));
        if (link) {
            QVERIFY(writeFile(target, QByteArray()));
            QVERIFY(QFile::link(target, lockFile()));
        } else {
            QVERIFY(QDir().mkdir(lockFile()));
        }

        QVERIFY(!removeAbandonedLock(settingsFile()));

        QVERIFY(QFileInfo(lockFile()).isSymLink() == link);
        QVERIFY(QFileInfo::exists(lockFile()));
        if (link)
            QVERIFY(QFileInfo::exists(target));
        else
            QVERIFY(QDir().rmdir(lockFile()));
        QFile::remove(lockFile());
    }
};

QTEST_GUILESS_MAIN(TestAbandonedLock)
#include "tst_abandonedlock.moc"
