// Where the program keeps its state, derived from the home folder of the moment.
#include "engine/paths.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

class TstPaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QLatin1String(kApplicationName)); }

    // Every path follows HOME as it is at the call.
    void followTheHomeFolder()
    {
        const QByteArray oldHome = qgetenv("HOME");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));

        QCOMPARE(homePath(), home.path());
        QCOMPARE(settingsFolderPath(), home.path() + "/KESTRALUM");
        QCOMPARE(settingsFilePath(), home.path() + "/KESTRALUM/KESTRALUM.ini");
        QCOMPARE(profileStorePath(), home.path() + "/KST/lib.ini");
        // On the device the data lives below /home/customer, elsewhere below the home folder;
        // the settings file stays in the home folder in both cases.
        const QString data =
            QDir("/home/customer").exists() ? QStringLiteral("/home/customer") : home.path();
        QCOMPARE(dataDir().absolutePath(), data);
        QCOMPARE(applicationDataPath(), data + "/KESTRALUM");

        qputenv("HOME", oldHome);
    }
};

QTEST_GUILESS_MAIN(TstPaths)
#include "tst_paths.moc"
