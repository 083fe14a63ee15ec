/*
 * Drives the microphone list and the acoustic calibration that QML sees, using simulated devices,
 * and compares the live objects with what reached the settings files. Creating or refreshing the
 * interface picks a current device and stores its id and format. startCalibration opens the
 * capture, each result updates the levels and a proposed sensitivity, and applyCalibration writes
 * that proposal to the profile of the current device. Profiles are kept on disk under the device
 * id, so values outlive the objects that wrote them. Results need a running event loop, while
 * state changes such as calibrationStarted can be checked right after the call.
 */
#include "app/applicationsettings.h"
#include "app/qmldeviceinfointerface.h"
#include "settingsfixture.h"
#include "virtualmic.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using VirtualMic::Device;

namespace
{
// What a restarted program would read from an INI file.
QVariant storedOnDisk(const QString &p_path, const QString &p_key)
{
    return readSettingsOnDisk(p_path).value(p_key);
}

// Leaves the signal, stall and failure settings at their defaults; tests that need others change
// the returned copy.
Device device(const QString &p_name)
{
    Device d;
    d.name = p_name;
    d.speed = 20.0; // twenty seconds of sound per second
    return d;
}

// A 94 dB calibrator in front of the microphone: a 1 kHz sine of the given peak amplitude.
Device calibrator(const QString &p_name, double p_amplitude)
{
    return VirtualMic::tone(p_name, p_amplitude);
}

// The full set a sensitivity change announces, in order. Tests compare it with the whole recorded
// list, so a missing, repeated or reordered signal fails them.
const QStringList allProfileSignals{"calibrated",  "calibrationDateTime", "hasFrequencyResponse",
                                    "sensitivity", "customSensitivity",   "serialNumber"};
} // namespace

// Records the profile signals of one microphone object in the order they come.
class ProfileSignals : public QObject
{
public:
    // The lambdas run directly inside the emitting call, so the list is complete as soon as a
    // setter returns. Passing this as context ends the connections if the recorder is destroyed
    // before the microphone.
    explicit ProfileSignals(QMLDeviceInfo *p_device)
    {
        connect(p_device, &QMLDeviceInfo::calibratedChanged, this, [this] { add("calibrated"); });
        connect(p_device, &QMLDeviceInfo::calibrationDateTimeChanged, this,
                [this] { add("calibrationDateTime"); });
        connect(p_device, &QMLDeviceInfo::hasFrequencyResponseChanged, this,
                [this] { add("hasFrequencyResponse"); });
        connect(p_device, &QMLDeviceInfo::sensitivityChanged, this, [this] { add("sensitivity"); });
        connect(p_device, &QMLDeviceInfo::customSensitivityChanged, this,
                [this] { add("customSensitivity"); });
        connect(p_device, &QMLDeviceInfo::serialNumberChanged, this,
                [this] { add("serialNumber"); });
    }
    // Public so that a test can clear it between two steps and look at the signals of one step
    // alone.
    QStringList names;

private:
    void add(const QString &p_name) { names << p_name; }
};

// Nothing here empties the profile store between tests. A test that calibrates therefore uses a
// device name of its own; otherwise a sensitivity left by another test could spoil checks such as
// the expected 0.0.
class TstDeviceInfoInterface : public QObject
{
    Q_OBJECT

    VirtualMic::Rig m_mic;

private slots:
    void initTestCase()
    {
        // French writes decimals with a comma, while the calibration texts below use a point, as
        // in 1.5. The tests thus run where parsing or writing by the default locale would differ
        // from the file format.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        ApplicationSettings::instance(); // the settings file of this test's home
    }

    void deviceOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("size");

        // Two known models compete and the later one wins. The size of 16 shows that the format
        // comes from the winner: the other known model prefers 24, as the next row shows.
        QTest::newRow("generic, UMIK, Shure")
            << QStringList{"default:CARD=GenericA", "default:CARD=UMIK-1", "default:CARD=Shure"}
            << "default:CARD=Shure" << 48000 << 16;
        QTest::newRow("UMIK, generic")
            << QStringList{"default:CARD=UMIK-1", "default:CARD=GenericA"} << "default:CARD=UMIK-1"
            << 48000 << 24;
        // With no known model the list order stands, and 48000 Hz with 16 bits is the format used.
        QTest::newRow("two generic")
            << QStringList{"default:CARD=GenericA", "default:CARD=GenericD"}
            << "default:CARD=GenericA" << 48000 << 16;
        QTest::newRow("MM6, generic, UMIK")
            << QStringList{"sysdefault:CARD=MM6", "default:CARD=GenericA", "sysdefault:CARD=UMIK-2"}
            << "sysdefault:CARD=UMIK-2" << 48000 << 24;
        // The first name contains a known model but has the wrong kind of prefix. If it were not
        // skipped, it would win and the size would be 24.
        QTest::newRow("unusable names skipped")
            << QStringList{"hw:CARD=UMIK-1,DEV=0", "default:CARD=GenericB"}
            << "default:CARD=GenericB" << 48000 << 16;
    }

    // The known model goes to the front (the last of them in list order); its id and preferred
    // format reach the settings.
    void deviceOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, current);
        QFETCH(int, rate);
        QFETCH(int, size);

        QList<Device> devices;
        for (const QString &name : names)
            devices << device(name);
        m_mic.setDevices(devices);

        QMLDeviceInfoInterface interface;
        QVERIFY(interface.currentDevice());
        QCOMPARE(interface.currentDevice()->deviceName(), current);
        QCOMPARE(interface.currentDevice()->property("name").toString(), current);
        QCOMPARE(interface.currentDevice()->property("defaultSampleRate").toInt(), rate);
        QCOMPARE(interface.currentDevice()->property("defaultSampleSize").toInt(), size);
        // Checked without running the event loop first: the constructor itself has to get the
        // values onto the disk.
        QCOMPARE(storedOnDisk(settingsPath(), "General/InputDeviceId").toString(), current);
        QCOMPARE(storedOnDisk(settingsPath(), "General/InputDeviceSampleRate").toInt(), rate);
        QCOMPARE(storedOnDisk(settingsPath(), "General/InputDeviceSampleSize").toInt(), size);
        // Through the store's typed properties too.
        QCOMPARE(ApplicationSettings::instance()->property("inputDeviceId").toString(), current);
    }

    // Every replacement of the microphone object is announced, the empty list included, and the
    // old object goes only afterwards; a QML binding follows.
    void currentDeviceReplaced()
    {
        m_mic.setDevices({device("default:CARD=UMIK-1")});
        // Declared before the engine and the view, so it is destroyed after them. The bindings
        // therefore never outlive the object behind the context property.
        QMLDeviceInfoInterface interface;
        QQmlEngine engine;
        engine.rootContext()->setContextProperty("devicesInfo", &interface);
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.15\n"
                          "QtObject {\n"
                          "    property string name: devicesInfo.currentDevice.name\n"
                          "    property bool calibrated: devicesInfo.currentDevice.calibrated\n"
                          "}\n",
                          QUrl());
        // The view is owned here, and its two bindings read through currentDevice. They can follow
        // a new object only if currentDeviceChanged is emitted.
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("name").toString(), QStringLiteral("default:CARD=UMIK-1"));

        QSignalSpy changed(&interface, &QMLDeviceInfoInterface::currentDeviceChanged);
        // A QPointer turns null when its object is deleted, which lets the test see the moment the
        // old microphone goes.
        QPointer<QMLDeviceInfo> first = interface.currentDevice();
        m_mic.setDevices({});
        interface.refreshDeviceList();
        QCOMPARE(changed.count(), 1);
        QVERIFY(interface.currentDevice());
        QVERIFY(interface.currentDevice() != first);
        // The binding has already been evaluated again inside refreshDeviceList. An empty name
        // instead of an error shows that it found a valid object.
        QCOMPARE(view->property("name").toString(), QString());
        QCOMPARE(view->property("calibrated").toBool(), false);
        // The deletion is deferred to the event loop, which QTRY_VERIFY runs. Deleting the old
        // object earlier would leave bindings reading a dead one while the change is being
        // announced.
        QTRY_VERIFY(first.isNull());

        // The keys keep what the last found device wrote.
        QCOMPARE(storedOnDisk(settingsPath(), "General/InputDeviceId").toString(),
                 QStringLiteral("default:CARD=UMIK-1"));
        // 24 is the preferred size of the first device. An empty list must not overwrite it, so
        // the last choice survives while no microphone is plugged in.
        QCOMPARE(storedOnDisk(settingsPath(), "General/InputDeviceSampleSize").toInt(), 24);

        m_mic.setDevices({device("default:CARD=Shure")});
        interface.refreshDeviceList();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(view->property("name").toString(), QStringLiteral("default:CARD=Shure"));
    }

    void emptyList()
    {
        m_mic.setDevices({});
        QMLDeviceInfoInterface interface;
        QMLDeviceInfo *empty = interface.currentDevice();
        // Even with no device there is an object, with empty name and id. QML can read its
        // properties without testing for null.
        QVERIFY(empty);
        QCOMPARE(empty->deviceName(), QString());
        QCOMPARE(empty->deviceId(), QString());
        QVERIFY(!empty->calibrated());
        QVERIFY(!empty->hasSerialNumber());

        QSignalSpy started(&interface, &QMLDeviceInfoInterface::calibrationStartedChanged);
        QVERIFY(!interface.startCalibration());
        QVERIFY(!interface.calibrationStarted());
        // A refused start announces nothing, since the state never changed.
        QCOMPARE(started.count(), 0);
    }

    // The acoustic calibration end to end: capture, levels, proposal, application, and the
    // levels that follow read the calibrator's 94 dB.
    void sensitivityCalibration()
    {
        const QString name = QStringLiteral("sysdefault:CARD=UMIK-1 calibration");
        const double amplitude = 0.3;
        m_mic.setDevices({calibrator(name, amplitude)});

        // A response stored earlier through another copy of the profile: the current object
        // has never loaded it.
        AdvancedAudioDeviceInfo other(VirtualMic::Rig::device(name));
        // Stores both a sensitivity of -12 dB and a response of two points. The interface created
        // afterwards must read the first back, and the calibration must later remove the second.
        QVERIFY(other.loadCalibrationString("Sens Factor=-12dB\n20\t1.5\n1000\t0\n"));
        QVERIFY(storedOnDisk(storePath(), other.deviceId() + "/frequencyResponse").isValid());

        QMLDeviceInfoInterface interface;
        QMLDeviceInfo *mic = interface.currentDevice();
        QCOMPARE(mic->deviceName(), name);
        QCOMPARE(mic->sensitivity(), -12.0);

        QSignalSpy results(&interface, &QMLDeviceInfoInterface::correctionResultsChanged);
        QSignalSpy started(&interface, &QMLDeviceInfoInterface::calibrationStartedChanged);
        QVERIFY(interface.startCalibration());
        QVERIFY(interface.calibrationStarted());
        QCOMPARE(started.count(), 1);
        results.clear(); // only results from here on count
        QTRY_VERIFY_WITH_TIMEOUT(results.count() >= 2, 20000);

        // The RMS level of a sine with peak 0.3: 0.3 / sqrt(2) = 0.2121, which is -13.47 dB
        // relative to full scale.
        const double expectedDbFs = 20.0 * std::log10(amplitude / std::sqrt(2.0));
        QVERIFY2(std::fabs(interface.dbFS() - expectedDbFs) < 0.01,
                 qPrintable(QString::number(interface.dbFS())));
        // The level in dB SPL is the digital level plus the offset of the profile. At -12 dB
        // sensitivity the offset is 96.99 + 12 = 108.99, so leq is about 95.52.
        QVERIFY(std::fabs(interface.leq() - (interface.dbFS() + mic->dBOffsetFStoSPL())) < 1e-6);
        QVERIFY(interface.lAeq() > interface.leq() - 0.1); // A weighting is flat at 1 kHz
        // The calibration yields no C weighted level, so this property stays at zero.
        QCOMPARE(interface.lCeq(), 0.0);
        // The proposal shifts the old sensitivity by the error against 94 dB: 95.52 - 94 - 12 =
        // -10.48. With it the offset becomes 107.47, and -13.47 + 107.47 gives the 94 dB expected
        // further down.
        QVERIFY(std::fabs(interface.newSensitivity() - (interface.leq() - 94.0 - 12.0)) < 1e-9);

        // Connected only now, so the list holds nothing but the signals caused by applying.
        ProfileSignals profileSignals(mic);
        const double proposal = interface.newSensitivity();
        // One second of slack keeps the comparison valid even if the stored date has lost its
        // milliseconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        interface.applyCalibration();
        QCOMPARE(profileSignals.names, allProfileSignals);
        QCOMPARE(mic->sensitivity(), proposal);
        QVERIFY(mic->isCustomSensitivity());
        QVERIFY(mic->calibrated());
        QVERIFY(mic->calibrationDateTime() >= before);
        QVERIFY(!mic->property("hasFrequencyResponse").toBool());
        // The entry must go from the disk although this object never loaded it. Left there, it
        // would come back at the next start beside a sensitivity measured without it.
        QVERIFY(!storedOnDisk(storePath(), mic->deviceId() + "/frequencyResponse").isValid());
        QCOMPARE(storedOnDisk(storePath(), mic->deviceId() + "/sensitivity").toDouble(), proposal);
        QVERIFY(interface.calibrationStarted()); // applying does not stop

        // Blocks already on their way used the old sensitivity: a few more, then the calibrator
        // reads 94 dB and the proposal stays.
        results.clear(); // only results from here on count
        // Three results leave room for blocks that were converted with the old offset before the
        // level settles.
        QTRY_VERIFY_WITH_TIMEOUT(results.count() >= 3, 20000);
        QVERIFY2(std::fabs(interface.leq() - 94.0) <= 0.05,
                 qPrintable(QString::number(interface.leq())));
        QVERIFY(std::fabs(interface.newSensitivity() - proposal) <= 0.05);

        m_mic.clearEvents();
        interface.stopCalibration();
        QVERIFY(!interface.calibrationStarted());
        // One signal from the start and one from the stop, so applying in between did not announce
        // a change of state.
        QCOMPARE(started.count(), 2);
        QCOMPARE(m_mic.count("stop", name), 1);
    }

    // A proposal is applied only when it came from the run in progress and is a number.
    void applyGuards()
    {
        const QString name = QStringLiteral("default:CARD=UMIK-1 guards");
        m_mic.setDevices({calibrator(name, 0.5)});
        QMLDeviceInfoInterface interface;
        QMLDeviceInfo *mic = interface.currentDevice();
        QSignalSpy results(&interface, &QMLDeviceInfoInterface::correctionResultsChanged);

        // Nothing measured yet.
        interface.applyCalibration();
        QVERIFY(!mic->calibrated());

        // Started, no result yet.
        QVERIFY(interface.startCalibration());
        // No event loop runs between the start and this call, so no result can have arrived. The
        // outcome does not depend on timing.
        interface.applyCalibration();
        QVERIFY(!mic->calibrated());

        // A result of an earlier run does not count for the next one.
        results.clear(); // only results from here on count
        QTRY_VERIFY_WITH_TIMEOUT(results.count() >= 1, 20000);
        interface.stopCalibration();
        // The previous run has left a finite proposal behind. Starting again must mark it as
        // outdated, or the next call would apply a value measured before this run.
        QVERIFY(interface.startCalibration());
        interface.applyCalibration();
        QVERIFY(!mic->calibrated());
        // Zero is the sensitivity of a profile that was never written, so none of the refused
        // calls changed it.
        QCOMPARE(mic->sensitivity(), 0.0);

        // With a result of this run it applies.
        results.clear(); // only results from here on count
        QTRY_VERIFY_WITH_TIMEOUT(results.count() >= 1, 20000);
        interface.applyCalibration();
        QVERIFY(mic->calibrated());
        interface.stopCalibration();
    }

    // A silent microphone proposes minus infinity: nothing is applied.
    void silenceIsNotApplied()
    {
        const QString name = QStringLiteral("default:CARD=UMIK-1 silent");
        Device silent = device(name);
        // The RMS value of silence is 0 and its logarithm is minus infinity. Adding an offset or
        // subtracting 94 leaves it infinite, so the proposal never becomes a usable number.
        silent.signal = Device::Silence;
        m_mic.setDevices({silent});
        QMLDeviceInfoInterface interface;
        QSignalSpy results(&interface, &QMLDeviceInfoInterface::correctionResultsChanged);
        QVERIFY(interface.startCalibration());
        results.clear(); // only results from here on count
        QTRY_VERIFY_WITH_TIMEOUT(results.count() >= 1, 20000);
        QVERIFY(!std::isfinite(interface.newSensitivity()));
        interface.applyCalibration();
        QVERIFY(!interface.currentDevice()->calibrated());
        QCOMPARE(interface.currentDevice()->sensitivity(), 0.0);
        // An infinite value in the store would spoil the offset of later sessions too, so the key
        // must not even exist.
        QVERIFY(!storedOnDisk(storePath(), interface.currentDevice()->deviceId() + "/sensitivity")
                     .isValid());
    }

    void startThatFails()
    {
        const QString name = QStringLiteral("default:CARD=UMIK-1 broken");
        Device broken = calibrator(name, 0.5);
        // The device is found and becomes current, but its capture cannot start. This differs from
        // the empty list, where there is no device to open.
        broken.failFromStart = 1;
        m_mic.setDevices({broken});
        QMLDeviceInfoInterface interface;
        QSignalSpy started(&interface, &QMLDeviceInfoInterface::calibrationStartedChanged);
        QSignalSpy results(&interface, &QMLDeviceInfoInterface::correctionResultsChanged);
        QVERIFY(!interface.startCalibration());
        QVERIFY(!interface.calibrationStarted());
        // No signal at all, rather than one for started and one for stopped again.
        QCOMPARE(started.count(), 0);
        QTest::qWait(200);
        QCOMPARE(results.count(), 0);
    }

    // A refresh and the end of the interface stop the capture.
    void refreshAndDestructionStop()
    {
        const QString name = QStringLiteral("default:CARD=UMIK-1 refresh");
        m_mic.setDevices({calibrator(name, 0.5)});
        // Held by pointer so that the test can destroy it at a chosen moment and still ask the rig
        // what happened.
        auto interface = std::make_unique<QMLDeviceInfoInterface>();
        QSignalSpy started(interface.get(), &QMLDeviceInfoInterface::calibrationStartedChanged);
        QVERIFY(interface->startCalibration());
        m_mic.clearEvents();
        interface->refreshDeviceList();
        QVERIFY(!interface->calibrationStarted());
        // The start gave the first signal and the refresh the second, because replacing the
        // microphone ends the calibration.
        QCOMPARE(started.count(), 2);
        QCOMPARE(m_mic.count("stop", name), 1);

        // The refreshed interface can calibrate again with its new microphone object.
        QVERIFY(interface->startCalibration());
        m_mic.clearEvents();
        interface.reset();
        // The rig is asked here because the interface is gone and can emit nothing more. Its
        // destruction has to close the capture exactly once.
        QCOMPARE(m_mic.count("stop", name), 1);
    }

    void proposalFromResult()
    {
        m_mic.setDevices({device("default:CARD=Shure proposal")});
        QMLDeviceInfoInterface interface;
        interface.currentDevice()->setProperty("sensitivity", -12.0);
        QSignalSpy results(&interface, &QMLDeviceInfoInterface::correctionResultsChanged);
        ProcessingResults r;
        r.rawDbFs = -20.0;
        r.lzeq = 95.3;
        r.laeq = 95.1;
        // Hands over a made-up result directly, without any capture, so the arithmetic is checked
        // with exact inputs.
        interface.onProcessingResultsReady(r);
        QCOMPARE(results.count(), 1);
        // The unweighted level counts: 95.3 - 94 - 12 = -10.7. Using the A weighted 95.1 would
        // give -10.9.
        QVERIFY(std::fabs(interface.newSensitivity() - (-10.7)) < 1e-9);
        QCOMPARE(interface.dbFS(), -20.0);
        QCOMPARE(interface.lAeq(), 95.1);

        // Stopping without a running calibration still announces the state.
        QSignalSpy started(&interface, &QMLDeviceInfoInterface::calibrationStartedChanged);
        interface.stopCalibration();
        QCOMPARE(started.count(), 1);
    }

    // The microphone's QML face: property writes and calibration loads.
    void microphoneProperties()
    {
        m_mic.setDevices({device("sysdefault:CARD=UMIK-1 face")});
        QMLDeviceInfoInterface interface;
        QMLDeviceInfo *mic = interface.currentDevice();
        ProfileSignals profileSignals(mic);

        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(mic->setProperty("sensitivity", -18.5));
        // A single write to the sensitivity announces the whole profile, because the date and the
        // other values may change along with it.
        QCOMPARE(profileSignals.names, allProfileSignals);
        QCOMPARE(mic->sensitivity(), -18.5);
        QVERIFY(!mic->isCustomSensitivity());
        QVERIFY(mic->calibrationDateTime() >= before);

        profileSignals.names.clear();
        // Writing the flag alone emits none of the recorded signals, unlike a write to the
        // sensitivity or the serial number.
        QVERIFY(mic->setProperty("isCustomSensitivity", true));
        QVERIFY(mic->isCustomSensitivity());
        QVERIFY(profileSignals.names.isEmpty());

        QVERIFY(mic->setProperty("serialNumber", "700-1234"));
        QCOMPARE(profileSignals.names, QStringList{"serialNumber"});
        QCOMPARE(mic->serialNumber(), QStringLiteral("700-1234"));

        // A file that applies nothing is no loaded calibration.
        const QString file = QDir::homePath() + "/7001234.txt";
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("no sensitivity here\n20\t1\n");
        // Closing flushes the text to disk, which has to happen before the microphone object opens
        // the same file.
        out.close();
        // A list of points without a sensitivity line is rejected as a whole, and a missing file
        // gives the same false.
        QVERIFY(!mic->loadCalibrationFileImp(file));
        QVERIFY(!mic->loadCalibrationFileImp(QDir::homePath() + "/missing.txt"));
        // Opening with WriteOnly truncates the file, so the rejected text is gone before the valid
        // one is written.
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Sens Factor=-1.5dB\n20\t1\n");
        out.close();
        QVERIFY(mic->loadCalibrationFileImp(file));
        // The flag was set to true above. A value loaded from a file is no custom one, so the load
        // has to reset it.
        QVERIFY(!mic->isCustomSensitivity());
        QVERIFY(mic->property("hasFrequencyResponse").toBool());

        // The range for 24 bits at this sensitivity comes as two values, the lower bound first.
        const QVector<double> range = mic->getRange(24, -18.5);
        QCOMPARE(range.size(), 2);
        QVERIFY(range.at(0) < range.at(1));
    }
};

// Unlike the guiless variant, this creates an application object suited to the Qt modules the test
// is built with.
QTEST_MAIN(TstDeviceInfoInterface)
#include "tst_deviceinfointerface.moc"
