#ifndef CONCERTPROGRAM_H
#define CONCERTPROGRAM_H

// The real program over the concert test root document (kestralum_concert), which starts a
// concert as soon as it is up: a venue with one room and that room's calibration, a calibrated
// virtual microphone, a private runtime folder for the single-instance lock and socket, and a
// stand-in systemctl. A test starts the program, stops or kills it, and reads what it left behind:
// its log and the measurement files.
//
//     ConcertProgram m_program;                  // a member: creates the virtual microphone rig
//     void initTestCase() { m_program.setUp(device); }
//     QProcess p; m_program.start(p, 200);       // minute lines every 200 ms
//     QTRY_VERIFY(ConcertProgram::logText().contains("Concert recording: true"));

#include "engine/advancedaudiodeviceinfo.h"
#include "flatcalibration.h"
#include "engine/musiccalibrationfile.h"
#include "engine/paths.h"
#include "testfiles.h"
#include "virtualmic.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class ConcertProgram
{
public:
    static QString micName() { return QStringLiteral("default:CARD=Shure concert"); }
    static QString establishment() { return QStringLiteral("Le Club"); }
    static QString room() { return QStringLiteral("Main Hall"); }
    // The event name the root document records under.
    static QString eventName() { return QStringLiteral("Concert test"); }

    // The venue, its room and the room's calibration, the microphone p_mic (under micName(), with
    // a calibrated profile) and the stand-in systemctl. Call from initTestCase(); failures are the
    // test's (check QTest::currentTestFailed()).
    void setUp(VirtualMic::Device p_mic)
    {
        QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));
        if (QFileInfo::exists(QStringLiteral("/home/customer")))
            QSKIP("The data folder would be /home/customer, outside the test's folders");
        QVERIFY(insideTemporaryHome(QDir(appFolder())));
        QVERIFY(m_runtime.isValid());
        QVERIFY(QFile::setPermissions(m_runtime.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        p_mic.name = micName();
        m_mic.setDevices({p_mic});
        AdvancedAudioDeviceInfo profile(VirtualMic::Rig::device(micName()));
        profile.setSensitivity(-10.0, false);
        QVERIFY(profile.calibrated());

        QVERIFY(QDir().mkpath(appFolder()));
        QSettings settings(QDir::homePath() + QStringLiteral("/KESTRALUM/KESTRALUM.ini"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("General/Rooms"), QStringList{room()});
        settings.setValue(QStringLiteral("General/RoomIndex"), 0);
        settings.setValue(QStringLiteral("General/Establishment"), establishment());
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
        writeCalibration();

        QVERIFY(writeExecutable(m_runtime.filePath(QStringLiteral("systemctl")),
                                "#!/bin/sh\nexit 0\n"));
    }

    // Starts the program; p_lineIntervalMs > 0 replaces the recorder's minute.
    void start(QProcess &p_program, int p_lineIntervalMs = 0) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(KST_VIRTUALMIC_PLUGIN_DIR));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("KESTRALUM_SYSTEMCTL"),
                   m_runtime.filePath(QStringLiteral("systemctl")));
        env.remove(QStringLiteral("QT_QUICK_CONTROLS_CONF"));
        env.remove(QStringLiteral("KST_TEST_LINE_INTERVAL_MS"));
        if (p_lineIntervalMs > 0)
            env.insert(QStringLiteral("KST_TEST_LINE_INTERVAL_MS"),
                       QString::number(p_lineIntervalMs));
        p_program.setProcessEnvironment(env);
        p_program.setWorkingDirectory(QDir::homePath());
        p_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_program.start(QStringLiteral(KESTRALUM_CONCERT_EXE), QStringList());
    }

    // The folder of the single-instance lock and socket.
    QString runtimeFolder() const { return m_runtime.path(); }

    static QString appFolder() { return applicationDataPath(); }

    static QStringList filesBelow(const QString &p_folder, const QString &p_pattern)
    {
        QStringList files;
        QDirIterator it(p_folder, {p_pattern}, QDir::Files | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    // The measurement files of concerts.
    static QStringList measurementFiles()
    {
        return filesBelow(appFolder() + QStringLiteral("/events"), QStringLiteral("*.txt"));
    }

    // What the logs of the application's folder hold.
    static QString logText()
    {
        QString text;
        for (const QString &path :
             filesBelow(appFolder() + QStringLiteral("/logs"), QStringLiteral("log_*.log")))
            text += QString::fromUtf8(readFile(path));
        return text;
    }

    // Removes a folder of the application's folder ("events", "logs"), never outside the
    // temporary home.
    static void removeFolder(const QString &p_name)
    {
        QDir dir(appFolder() + QLatin1Char('/') + p_name);
        if (insideTemporaryHome(dir))
            dir.removeRecursively();
    }

private:
    // A complete calibration of the room with no correction.
    static void writeCalibration()
    {
        FlatCalibration::write(micName(), establishment(), room(), 3);
    }

    VirtualMic::Rig m_mic;
    QTemporaryDir m_runtime;
};

#endif // CONCERTPROGRAM_H
