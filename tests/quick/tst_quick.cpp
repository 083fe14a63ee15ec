// Runs the Qt Quick tests of this folder (tst_*.qml) against the resource tree, with the fonts,
// types and context properties that start-up registers. The microphone is the virtual one (the
// context property "TestRig" sets its devices), the USB stick a temporary folder, systemctl and
// rsync recording stand-ins. The tests import the documents with
// import "qrc:/qml/qml". Test cases built on ControlTestCase fail on any warning logged while
// they run, which they read from the context property "QmlWarnings".
#include "../messagerecorder.h"
#include "app/applicationfonts.h"
#include "app/applicationsettings.h"
#include "app/qmldeviceinfointerface.h"
#include "app/qmlregistration.h"
#include "app/startup.h"
#include "engine/musiccalibrationfile.h"
#include "virtualmic.h"

#ifdef KST_DEVICE_UTILITIES_STANDIN
#include "../fakenetworkbackend.h"
#include "../flatcalibration.h"
#include "app/deviceutilities/networksettingsmanager.h"
#endif

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QStorageInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtQml>
#include <QtQuickTest>
#include <cmath>
#include <memory>

// Every message logged while the documents run, handed on to the handler in place; the test
// cases reach it as "QmlWarnings".
class QmlWarningRecorder : public QObject
{
    Q_OBJECT

public:
    // Puts the recorder in front of the handler in place: Qt Test installs its own once the
    // tests run, so the test cases call this when they start.
    Q_INVOKABLE void install() { m_messages.putInFront(); }

    // Every message (of any kind) recorded since the last call.
    Q_INVOKABLE QStringList takeMessages() { return m_messages.takeAll(); }

    // The warnings recorded since the last call.
    Q_INVOKABLE QStringList take() { return m_messages.takeWarnings(); }

private:
    QuickTestMessages m_messages;
};

// The surroundings of the documents, for the tests: the virtual microphones, the USB stick's
// folder, files, the settings file as stored and the calls of the stand-in programs.
class TestRig : public QObject
{
    Q_OBJECT

public:
    // Before anything asks Qt for an audio device.
    TestRig()
    {
        // Qt's plugins stay in reach (image formats, platforms...), but the only audio plugin
        // is the virtual microphone.
        const QDir system(QLibraryInfo::location(QLibraryInfo::PluginsPath));
        for (const QString &folder : system.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (folder != QLatin1String("audio"))
                QFile::link(system.filePath(folder), m_plugins.filePath(folder));
        }
        QFile::link(QStringLiteral(KST_VIRTUALMIC_PLUGIN_DIR "/audio"),
                    m_plugins.filePath("audio"));
        QCoreApplication::setLibraryPaths({m_plugins.path()});
        qputenv("KESTRALUM_USB_MOUNT", QFile::encodeName(m_usb.path()));
        // The stand-ins write their arguments, one call a line, with the remote-mode setting as
        // the settings file holds it at that moment.
        for (const QString &program : {QStringLiteral("systemctl"), QStringLiteral("rsync")}) {
            const QString path = m_bin.filePath(program);
            QFile script(path);
            script.open(QIODevice::WriteOnly);
            script.write(
                "#!/bin/sh\necho \"" + program.toUtf8() +
                " $* ($(grep '^RemoteModeEnabled=' \"$HOME/KESTRALUM/KESTRALUM.ini\"))\" >> \"" +
                QFile::encodeName(callsPath()) + "\"\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv(("KESTRALUM_" + program.toUpper()).toLatin1().constData(),
                    QFile::encodeName(path));
        }
        setMicrophones({});
    }

    // Devices as {name, signal ("sine" or "silence"), amplitude, frequency}; twenty seconds of
    // sound a second.
    Q_INVOKABLE void setMicrophones(const QVariantList &p_devices)
    {
        QList<VirtualMic::Device> devices;
        for (const QVariant &entry : p_devices) {
            const QVariantMap map = entry.toMap();
            VirtualMic::Device device;
            device.name = map.value("name").toString();
            device.signal = map.value("signal").toString() == QLatin1String("silence")
                                ? VirtualMic::Device::Silence
                                : VirtualMic::Device::Sine;
            device.amplitude = map.value("amplitude", 0.5).toDouble();
            device.frequency = map.value("frequency", 1000.0).toDouble();
            device.speed = 20.0;
            devices << device;
        }
        m_mic.setDevices(devices);
    }

    // The current microphone calibrated so that a sine of amplitude 0.5 reads 94 dB SPL, and the
    // room selected with a complete calibration of no correction: a measurement can start.
    Q_INVOKABLE bool prepareMeasurement(const QString &p_establishment, const QString &p_room)
    {
        QMLDeviceInfo *mic = QMLDeviceInfoInterface::instance()->currentDevice();
        if (!mic || mic->deviceId().isEmpty())
            return false;
        mic->setSensitivity(FlatCalibration::sensitivityFor94dB(VirtualMic::ToneAmplitude), false);
        ApplicationSettings *store = ApplicationSettings::instance();
        store->setEstablishment(p_establishment);
        store->addRoom(p_room);
        FlatCalibration::write(mic->deviceId(), p_establishment, p_room, 3);
        store->filterRooms(QString());
        FilterProxyModel *rooms = store->roomsModel();
        for (int row = 0; row < rooms->rowCount(); ++row) {
            if (rooms->index(row, 0).data().toString() == p_room) {
                store->setRoomIndex(row);
                return true;
            }
        }
        return false;
    }

    // The network: each entry {name, wifi (bool), powered (bool), address}.
    Q_INVOKABLE void setNetwork(const QVariantList &p_interfaces)
    {
#ifdef KST_DEVICE_UTILITIES_STANDIN
        if (!m_network)
            return;
        QVector<NetworkInterfaceInfo> interfaces;
        for (const QVariant &entry : p_interfaces) {
            const QVariantMap map = entry.toMap();
            interfaces << interfaceInfo(
                map.value("name").toString(),
                map.value("wifi").toBool() ? NetworkSettingsType::Wifi : NetworkSettingsType::Wired,
                map.value("powered").toBool(), map.value("address").toString());
        }
        m_network->set(interfaces);
#else
        Q_UNUSED(p_interfaces)
#endif
    }

    // The power requests the network received, as "wlan0 up", since the last call.
    Q_INVOKABLE QStringList takePowerRequests()
    {
        QStringList requests;
#ifdef KST_DEVICE_UTILITIES_STANDIN
        if (m_network)
            requests.swap(m_network->requests);
#endif
        return requests;
    }

#ifdef KST_DEVICE_UTILITIES_STANDIN
    // The documents of this engine see the network through a stand-in.
    void useNetworkStandIn(QQmlEngine &p_engine)
    {
        const int type =
            qmlTypeId("QtDeviceUtilities.NetworkSettings", 1, 0, "NetworkSettingsManager");
        auto *manager = p_engine.singletonInstance<NetworkSettingsManager *>(type);
        if (!manager)
            return;
        auto backend = std::make_unique<FakeNetworkBackend>();
        m_network = backend.get();
        manager->setBackend(std::move(backend));
    }
#endif

    Q_INVOKABLE QString usbRoot() const
    {
        return m_usb.path();
    }
    // Makes the USB stick's folder a real mount point (the backup copies only to one), or back.
    Q_INVOKABLE void mountUsb(bool p_mounted)
    {
        qputenv("KESTRALUM_USB_MOUNT",
                QFile::encodeName(p_mounted ? QStorageInfo(QDir::homePath()).rootPath()
                                            : m_usb.path()));
    }

    Q_INVOKABLE bool writeFile(const QString &p_path, const QString &p_text)
    {
        QDir().mkpath(QFileInfo(p_path).absolutePath());
        QFile file(p_path);
        return file.open(QIODevice::WriteOnly) && file.write(p_text.toUtf8()) >= 0;
    }

    Q_INVOKABLE bool removeFile(const QString &p_path)
    {
        return QFile::remove(p_path);
    }

    Q_INVOKABLE bool copyFile(const QString &p_from, const QString &p_to)
    {
        QDir().mkpath(QFileInfo(p_to).absolutePath());
        QFile::remove(p_to);
        return QFile::copy(p_from, p_to) &&
               QFile::setPermissions(p_to, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A key of the settings file as it is on disk, undefined when absent.
    Q_INVOKABLE QVariant storedSetting(const QString &p_key) const
    {
        const QSettings stored(QDir::homePath() + QStringLiteral("/KESTRALUM/KESTRALUM.ini"),
                               QSettings::IniFormat);
        return stored.value(p_key);
    }

    Q_INVOKABLE QStringList calls() const
    {
        QFile file(callsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    Q_INVOKABLE void clearCalls()
    {
        QFile::remove(callsPath());
    }

    // The application's French texts, as the device shows them, or back to the source texts, for
    // the documents created afterwards.
    Q_INVOKABLE bool setFrench(bool p_french)
    {
        QCoreApplication::removeTranslator(&m_french);
        bool ok = true;
        if (p_french) {
            ok = m_french.load(QStringLiteral(":/translations/kestralum_fr.qm"));
            ok = ok && QCoreApplication::installTranslator(&m_french);
        }
        return ok;
    }

    Q_INVOKABLE QString clipboardText() const
    {
        return QGuiApplication::clipboard()->text();
    }

    // Where the tests leave their pictures: KST_SCREENSHOT_DIR, or a folder of the home.
    Q_INVOKABLE QString pictureFolder() const
    {
        const QString chosen = qEnvironmentVariable("KST_SCREENSHOT_DIR");
        const QString folder =
            chosen.isEmpty() ? QDir::homePath() + QStringLiteral("/pictures") : chosen;
        QDir().mkpath(folder);
        return folder;
    }

private:
    QString callsPath() const
    {
        return m_bin.filePath(QStringLiteral("calls.txt"));
    }

#ifdef KST_DEVICE_UTILITIES_STANDIN
    QPointer<FakeNetworkBackend> m_network;
#endif
    QTranslator m_french;
    QTemporaryDir m_plugins;
    QTemporaryDir m_usb;
    QTemporaryDir m_bin;
    VirtualMic::Rig m_mic;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        Startup::nameApplication();
        registerApplicationFonts();
        QmlRegistration::registerTypes();
        m_rig = std::make_unique<TestRig>();
    }

    void qmlEngineAvailable(QQmlEngine *p_engine)
    {
        QmlRegistration::setContextProperties(*p_engine, QLocale(QLocale::French, QLocale::France));
        p_engine->rootContext()->setContextProperty(QStringLiteral("QmlWarnings"), &m_warnings);
        p_engine->rootContext()->setContextProperty(QStringLiteral("TestRig"), m_rig.get());
#ifdef KST_DEVICE_UTILITIES_STANDIN
        m_rig->useNetworkStandIn(*p_engine);
#endif
    }

private:
    std::unique_ptr<TestRig> m_rig;
    QmlWarningRecorder m_warnings;
};

// The charts draw through the graphics view framework, which needs a widget application, as the
// program has.
int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    QApplication application(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "kestralum_quick", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_quick.moc"
