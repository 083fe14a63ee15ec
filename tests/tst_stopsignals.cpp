// The real program, started over a root document that starts a concert at once, stopped by the
// signals a service manager, a terminal or a user sends: it quits through its normal path, so the
// measurement file of the running concert gets its results.
#include "advancedaudiodeviceinfo.h"
#include "paths.h"
#include "musiccalibrationfile.h"
#include "testfiles.h"
#include "virtualmic.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/types.h>

namespace
{

const QString MicName = QStringLiteral("default:CARD=Shure stop");
const QString Establishment = QStringLiteral("Le Club");
const QString Room = QStringLiteral("Main Hall");

// A complete calibration of the room with no correction.
void writeCalibration()
{
    MusicCalibrationFile file;
    file.create();
    file.writeMainHeader(MicName, Establishment, Room);
    QVector<double> bands(10, 30.0);
    bands[5] = 94.0;
    ProcessingResults row;
    row.lzeq = row.laeq = row.lceq = 94.0;
    row.bandLz = row.bandLa = row.bandLc = bands;
    const QDateTime start = QDateTime::currentDateTime();
    file.writeRoomCalibrationHeader();
    for (int i = 0; i < 3; ++i) {
        row.dateTime = start.addSecs(i);
        file.writeResults(row, 94.0, 94.0, 94.0);
    }
    file.writeConsoleCalibrationHeader();
    for (int i = 0; i < 3; ++i) {
        row.dateTime = start.addSecs(10 + i);
        file.writeResults(row, 94.0, 94.0, 94.0);
    }
    const QVector<double> zero(10, 0.0);
    file.writeCorrectionResults(bands, bands, bands, bands, bands, bands, zero, zero, zero);
    file.close();
}

QString appFolder()
{
    return applicationDataPath();
}

QStringList filesBelow(const QString &p_folder, const QString &p_pattern)
{
    QStringList files;
    QDirIterator it(p_folder, {p_pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

QString logText()
{
    QString text;
    for (const QString &path : filesBelow(appFolder() + QStringLiteral("/logs"), "log_*.log"))
        text += QString::fromUtf8(readFile(path));
    return text;
}

} // namespace

class TestStopSignals : public QObject
{
    Q_OBJECT

    VirtualMic::Rig m_mic;
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));
        if (QFileInfo::exists(QStringLiteral("/home/customer")))
            QSKIP("The data folder would be /home/customer, outside the test's folders");
        QVERIFY(insideTemporaryHome(QDir(appFolder())));
        QVERIFY(m_runtime.isValid());
        QVERIFY(QFile::setPermissions(m_runtime.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // A calibrated microphone playing a tone.
        VirtualMic::Device tone;
        tone.name = MicName;
        tone.speed = 20.0;
        m_mic.setDevices({tone});
        AdvancedAudioDeviceInfo profile(VirtualMic::Rig::device(MicName));
        profile.setSensitivity(-10.0, false);
        QVERIFY(profile.calibrated());

        // The venue, its room and the room's calibration.
        QVERIFY(QDir().mkpath(appFolder()));
        QSettings settings(QDir::homePath() + QStringLiteral("/KESTRALUM/KESTRALUM.ini"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("General/Rooms"), QStringList{Room});
        settings.setValue(QStringLiteral("General/RoomIndex"), 0);
        settings.setValue(QStringLiteral("General/Establishment"), Establishment);
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
        writeCalibration();

        QVERIFY(writeExecutable(m_runtime.filePath(QStringLiteral("systemctl")),
                                "#!/bin/sh\nexit 0\n"));
    }

    void cleanup()
    {
        // Each start writes a log of its own and records into the same event file.
        for (const QString &folder : {QStringLiteral("/events"), QStringLiteral("/logs")}) {
            QDir dir(appFolder() + folder);
            if (insideTemporaryHome(dir))
                dir.removeRecursively();
        }
    }

    void stopSignalEndsTheRecording_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM (service manager)") << int(SIGTERM);
        QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
        QTest::newRow("SIGHUP (terminal closed)") << int(SIGHUP);
    }

    void stopSignalEndsTheRecording()
    {
        QFETCH(int, signal);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(KST_VIRTUALMIC_PLUGIN_DIR));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("KESTRALUM_SYSTEMCTL"),
                   m_runtime.filePath(QStringLiteral("systemctl")));
        env.remove(QStringLiteral("QT_QUICK_CONTROLS_CONF"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(QDir::homePath());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(KESTRALUM_CONCERT_EXE), QStringList());
        QVERIFY(program.waitForStarted());

        // Recording, with levels coming in.
        QTRY_VERIFY2_WITH_TIMEOUT(logText().contains(QStringLiteral("Concert level: ")),
                                  qPrintable(logText()), 30000);
        QVERIFY(logText().contains(QStringLiteral("Concert recording: true")));
        const QStringList files = filesBelow(appFolder() + QStringLiteral("/events"), "*.txt");
        QCOMPARE(files.size(), 1);
        QVERIFY(!readFile(files.first()).contains("NbLignes"));

        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const QByteArray measurements = readFile(files.first());
        QVERIFY2(measurements.contains("\nDebut,"), measurements.constData());
        QVERIFY2(measurements.contains("\nFin,"), measurements.constData());
        QVERIFY2(measurements.contains("\nNbLignes,"), measurements.constData());
        QVERIFY(logText().contains(QStringLiteral("Stop signal %1").arg(signal)));
    }
};

QTEST_GUILESS_MAIN(TestStopSignals)
#include "tst_stopsignals.moc"
