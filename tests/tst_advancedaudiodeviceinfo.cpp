/*
 * Qt tests for the audio device profiles that keep calibration data in an INI store on disk. A
 * test sets up virtual devices, builds a profile from one and checks what it derives from the
 * device name: its kind, default gain, formats, level offset and range. Other tests write through
 * one copy, then read through a second copy or straight from the file, which is where copies of a
 * profile meet. The store file outlives a single test, so the tests that write values use device
 * names of their own, and the one that blocks the file must stay last.
 */
#include "engine/advancedaudiodeviceinfo.h"
#include "settingsfixture.h"
#include "virtualmic.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QThread>
#include <QtTest>

#include <atomic>

using VirtualMic::Device;

namespace
{
// What a restarted program would read from the store.
QVariant storedOnDisk(const QString &p_group, const QString &p_key)
{
    // The group is the device name, as the callers show, so a key is addressed as "name/key". An
    // absent key gives an invalid QVariant, which the tests use to prove that nothing was written.
    return readSettingsOnDisk(storePath()).value(p_group + QLatin1Char('/') + p_key);
}

// The defaults offer two rates and two sizes on purpose: a kind that accepts just one of them then
// shows its filter in the result. Passing {} for the rates gives a device with no rate at all, not
// the default list.
Device makeDevice(const QString &p_name, const QList<int> &p_rates = {44100, 48000},
                  const QList<int> &p_sizes = {16, 24})
{
    Device d;
    d.name = p_name;
    d.sampleRates = p_rates;
    d.sampleSizes = p_sizes;
    return d;
}

// A profile whose in-memory frequency response the test sets, as a calibration text would.
class ResponseProfile : public AdvancedAudioDeviceInfo
{
public:
    using AdvancedAudioDeviceInfo::AdvancedAudioDeviceInfo;
    // Fills the inherited field directly and leaves the store alone, so a test can tell what is in
    // memory from what has been saved.
    void setResponse(const QVector<QPair<double, double>> &p_response)
    {
        m_frequencyResponse = p_response;
    }
};

bool near(double a, double b, double tolerance = 1e-9)
{
    // The tolerance is absolute, in the unit of the values compared. The default suits offsets
    // computed in double precision; expected values written with fewer digits need a wider one.
    return std::fabs(a - b) <= tolerance;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, on one object, so m_mic and the
// store file carry over from test to test. A slot named with the suffix _data supplies the rows
// for the slot of the same name without it.
class TstAdvancedAudioDeviceInfo : public QObject
{
    Q_OBJECT

    VirtualMic::Rig m_mic;

    // The profile of a virtual device with that name (configured on the fly).
    AdvancedAudioDeviceInfo profile(const Device &p_device)
    {
        // This replaces the whole device list, so devices from an earlier call are no longer
        // offered. Profiles already built stay in use in the tests regardless.
        m_mic.setDevices({p_device});
        const QAudioDeviceInfo info = VirtualMic::Rig::device(p_device.name);
        // QVERIFY can't be used here: it expands to a plain return, which does not compile in a
        // function that returns a profile. Ending the run also avoids misleading failures later
        // on.
        if (info.isNull())
            qFatal("virtual device %s not found", qPrintable(p_device.name));
        return AdvancedAudioDeviceInfo(info);
    }

private slots:
    void initTestCase()
    {
        // The program runs with a French default locale: the store must not follow it.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        qRegisterMetaType<QVector<double>>();
    }

    // One row per naming rule. The kinds are 0 for generic, 1 for the UMIK family, 2 for Shure and
    // 3 for MM6. The last two columns hold the formats common to the kind and the device, while
    // the preferred pair must be one the device can really open.
    void kindFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("deviceRates");
        QTest::addColumn<QList<int>>("deviceSizes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("defaultGain");
        QTest::addColumn<bool>("hasSerial");
        QTest::addColumn<bool>("hasAnalogGain");
        QTest::addColumn<int>("preferredRate");
        QTest::addColumn<int>("preferredSize");
        QTest::addColumn<QList<int>>("rates");
        QTest::addColumn<QList<int>>("sizes");

        const QList<int> both{44100, 48000}, sizes{16, 24};
        QTest::newRow("U18dB") << "sysdefault:CARD=U18dB" << both << sizes << 1 << 18.0 << true
                               << true << 48000 << 24 << QList<int>{48000} << QList<int>{24};
        // The kind is found whatever the case of the letters, here "uMiK1". With no gain mark in
        // the name the default gain is 0.
        QTest::newRow("umik in any case")
            << "default:CARD=uMiK1" << both << sizes << 1 << 0.0 << true << true << 48000 << 24
            << QList<int>{48000} << QList<int>{24};
        // The gain mark, unlike the kind, depends on case: "18db" does not count as "18dB", so the
        // gain stays 0.
        QTest::newRow("18db in lower case")
            << "default:CARD=UMIK-2 18db" << both << sizes << 1 << 0.0 << true << true << 48000
            << 24 << QList<int>{48000} << QList<int>{24};
        // Both marks are present and 12 is expected, although "18dB" comes first in the name: the
        // order of the checks decides, not the position in the text.
        QTest::newRow("12dB wins over 18dB")
            << "default:CARD=UMIK 18dB 12dB" << both << sizes << 1 << 12.0 << true << true << 48000
            << 24 << QList<int>{48000} << QList<int>{24};
        // The name matches two kinds. Kind 2 must win, which also means no serial number, whereas
        // kind 3 has one.
        QTest::newRow("Shure before MM6")
            << "default:CARD=Shure MM6" << both << sizes << 2 << 0.0 << false << false << 48000
            << 16 << QList<int>{48000} << QList<int>{16};
        QTest::newRow("MM6") << "default:CARD=MM6" << both << sizes << 3 << 0.0 << true << false
                             << 48000 << 16 << QList<int>{48000} << QList<int>{16};
        QTest::newRow("MM-6") << "hw:CARD=mm-6,DEV=0" << both << sizes << 3 << 0.0 << true << false
                              << 48000 << 16 << QList<int>{48000} << QList<int>{16};
        // A generic profile keeps both rates but lists 48000 first, although the device reports
        // 44100 first. The sizes keep the device's order, and the preferred size is 16 even though
        // 24 is offered.
        QTest::newRow("generic") << "hw:CARD=X,DEV=0" << both << sizes << 0 << 0.0 << false << false
                                 << 48000 << 16 << QList<int>{48000, 44100} << sizes;
        QTest::newRow("generic, one rate, one size")
            << "default:CARD=Cheap" << QList<int>{44100} << QList<int>{16} << 0 << 0.0 << false
            << false << 44100 << 16 << QList<int>{44100} << QList<int>{16};
        // The kind accepts 48000 and the device offers 44100, so the supported rates come out
        // empty. The preferred format still has to be usable and falls back to 44100.
        QTest::newRow("UMIK on a 44100 Hz device")
            << "sysdefault:CARD=UMIK-1" << QList<int>{44100} << sizes << 1 << 0.0 << true << true
            << 44100 << 24 << QList<int>{} << QList<int>{24};
        // The same case for sizes: the kind wants 16, the device has 24, so the list is empty and
        // the preferred size becomes 24.
        QTest::newRow("Shure on a 24-bit device")
            << "default:CARD=Shure" << both << QList<int>{24} << 2 << 0.0 << false << false << 48000
            << 24 << QList<int>{48000} << QList<int>{};
    }

    // QTEST compares a value with the named column of the current row, so the expected columns
    // need no QFETCH.
    void kindFromName()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, deviceRates);
        QFETCH(QList<int>, deviceSizes);

        const AdvancedAudioDeviceInfo p = profile(makeDevice(name, deviceRates, deviceSizes));
        QTEST(p.type(), "kind");
        QCOMPARE(p.deviceId(), name);
        QCOMPARE(p.deviceName(), name);
        // No "analogGain" stored: the gain the name implies.
        QTEST(p.analogGain(), "defaultGain");
        // Checked after analogGain() has been read: reading the implied gain must not store it, or
        // it would later pass for a gain the user had set. The name, in contrast, is written by
        // building the profile.
        QVERIFY(!storedOnDisk(name, "analogGain").isValid());
        QCOMPARE(storedOnDisk(name, "name").toString(), name);
        QTEST(p.hasSerialNumber(), "hasSerial");
        QTEST(p.hasAnalogGain(), "hasAnalogGain");
        QTEST(p.supportedSampleRates(), "rates");
        QTEST(p.supportedSampleSizes(), "sizes");
        QCOMPARE(p.supportedChannelCounts(), QList<int>{1});

        // Unsupported requests fall back to the device's nearest format.
        const QAudioFormat format = p.preferredFormat();
        QTEST(format.sampleRate(), "preferredRate");
        QTEST(format.sampleSize(), "preferredSize");
        QCOMPARE(format.channelCount(), 1);
        QCOMPARE(format.sampleType(), QAudioFormat::SignedInt);
        QVERIFY(p.isFormatSupported(format));
    }

    // Only two of the seven devices survive. The "hw:" and "pulse" names lack the expected prefix,
    // "Default:" fails because the prefix is case-sensitive, and the devices with one rate or none
    // are dropped. The survivors keep the order of the device list.
    void availableDevicesKeepsUsableDefaults()
    {
        QList<Device> devices{
            makeDevice("hw:CARD=U18dB,DEV=0"),
            makeDevice("default:CARD=Shure"),
            makeDevice("sysdefault:CARD=OneRate", {48000}),
            makeDevice("sysdefault:CARD=U18dB"),
            makeDevice("Default:CARD=Upper"),
            makeDevice("sysdefault:CARD=NoRate", {}),
            makeDevice("pulse"),
        };
        m_mic.setDevices(devices);

        const QList<AdvancedAudioDeviceInfo> found = AdvancedAudioDeviceInfo::availableDevices();
        QStringList names;
        QList<int> kinds;
        for (const auto &p : found) {
            names << p.deviceName();
            kinds << p.type();
        }
        QCOMPARE(names, (QStringList{"default:CARD=Shure", "sysdefault:CARD=U18dB"}));
        QCOMPARE(kinds, (QList<int>{2, 1}));

        m_mic.setDevices({});
        QVERIFY(AdvancedAudioDeviceInfo::availableDevices().isEmpty());
    }

    void copiesShareStoredValues()
    {
        const AdvancedAudioDeviceInfo first = profile(makeDevice("default:CARD=Shared"));
        AdvancedAudioDeviceInfo copy = first;
        // A later construction replaces the store object; copies still meet in the same file.
        AdvancedAudioDeviceInfo other(VirtualMic::Rig::device("default:CARD=Shared"));
        QCOMPARE(copy.sensitivity(), 0.0);
        QVERIFY(!copy.calibrated());
        QVERIFY(!copy.calibrationDateTime().isValid());

        // The second of slack keeps the later >= check from failing if the stored time has lost
        // its milliseconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        copy.setSensitivity(-12.5, false);
        QCOMPARE(first.sensitivity(), -12.5);
        QCOMPARE(other.sensitivity(), -12.5);
        QVERIFY(other.calibrated());
        QVERIFY(!other.isCustomSensitivity());
        // The sensitivity is subtracted from the base offset: 96.99 - (-12.5) = 109.49 for this
        // generic profile.
        QVERIFY(near(first.dBOffsetFStoSPL(), 96.98970004336019 + 12.5));
        QVERIFY(first.calibrationDateTime() >= before);

        other.setSensitivity(-20.25, true);
        QCOMPARE(copy.sensitivity(), -20.25);
        QVERIFY(copy.isCustomSensitivity());

        // Written through at once, in the C locale.
        QCOMPARE(storedOnDisk("default:CARD=Shared", "sensitivity").toString(), "-20.25");
        QCOMPARE(storedOnDisk("default:CARD=Shared", "calibrated").toString(), "true");
        // The raw text is searched as well, so that a decimal comma from the French default locale
        // can't hide behind the conversion done by a settings reader.
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("sensitivity=-20.25"));
        QVERIFY(!text.contains("-20,25"));
    }

    // Clearing the flag counts as a change of calibration state: the date is written along with
    // the "false", not just when a calibration succeeds.
    void calibratedFalseStillDated()
    {
        AdvancedAudioDeviceInfo p = profile(makeDevice("default:CARD=Dated"));
        p.setCalibrated(false);
        QVERIFY(!p.calibrated());
        QVERIFY(storedOnDisk("default:CARD=Dated", "calibrationDate").toDateTime().isValid());
        QCOMPARE(storedOnDisk("default:CARD=Dated", "calibrated").toString(), "false");
        QVERIFY(p.calibrationDateTime().secsTo(QDateTime::currentDateTime()) < 60);
    }

    void emptySerialNumberRemovesKey()
    {
        AdvancedAudioDeviceInfo p = profile(makeDevice("sysdefault:CARD=UMIK-1 serial"));
        const AdvancedAudioDeviceInfo copy = p;
        p.setSerialNumber("700-1234");
        // This read is more than a check. It loads the number into the copy's own field, which the
        // last comparison of the test relies on.
        QCOMPARE(copy.serialNumber(), "700-1234");
        QCOMPARE(storedOnDisk(p.deviceId(), "serialNumber").toString(), "700-1234");

        p.setSerialNumber(QString());
        QVERIFY(!storedOnDisk(p.deviceId(), "serialNumber").isValid());
        QCOMPARE(p.serialNumber(), QString());
        // The other copy keeps the last value it read: the key is absent.
        QCOMPARE(copy.serialNumber(), "700-1234");
    }

    void storedAnalogGainWins()
    {
        const Device d = makeDevice("sysdefault:CARD=U18dB gain");
        const AdvancedAudioDeviceInfo p = profile(d);
        QCOMPARE(p.analogGain(), 18.0);
        // The default gain and the analog gain are both 18 here and cancel out: 121.98 + 18 - 18 -
        // 0. Once 10 is stored, only the second changes, giving 121.98 + 18 - 10 = 129.98.
        QVERIFY(near(p.dBOffsetFStoSPL(), 121.97940008672037));

        AdvancedAudioDeviceInfo copy = p;
        copy.setAnalogGain(10.0);
        QCOMPARE(p.analogGain(), 10.0);
        QVERIFY(near(p.dBOffsetFStoSPL(), 121.97940008672037 + 18.0 - 10.0));

        // A profile built later finds the stored gain.
        QCOMPARE(profile(d).analogGain(), 10.0);

        // A generic profile stores the gain but never reads it back.
        AdvancedAudioDeviceInfo generic = profile(makeDevice("default:CARD=NoGain"));
        generic.setAnalogGain(6.0);
        QCOMPARE(storedOnDisk("default:CARD=NoGain", "analogGain").toDouble(), 6.0);
        QCOMPARE(profile(makeDevice("default:CARD=NoGain")).analogGain(), 0.0);
    }

    // All rows assume the sensitivity of -10 set by the test. It raises the generic offset from
    // 96.99 to 106.99. The minimum lies below the maximum by about 98.09 at 16 bits and 146.26 at
    // 24 bits, so a 24-bit U18dB spans 127.98 down to about -18.28.
    void offsetsAndRanges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sampleSize");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");

        QTest::newRow("generic, 24 bits")
            << "default:CARD=Range generic" << 24 << 106.98970004336019 << -42.27591042254741
            << 103.97940008672037;
        QTest::newRow("Shure, 16 bits") << "default:CARD=Range Shure" << 16 << 106.98970004336019
                                        << 103.97940008672037 - 98.0915 << 103.97940008672037;
        QTest::newRow("MM-6, 16 bits") << "default:CARD=Range MM6" << 16 << 127.97940008672037
                                       << 25.888888883689575 << 123.97940008672037;
        // UMIK family: 121.979... + default gain - analog gain - sensitivity.
        QTest::newRow("U18dB, 24 bits")
            << "default:CARD=Range U18dB" << 24 << 121.97940008672037 + 10.0
            << 103.97940008672037 - 146.2551 + 24.0 << 103.97940008672037 + 24.0;
    }

    void offsetsAndRanges()
    {
        QFETCH(QString, name);
        QFETCH(int, sampleSize);
        QFETCH(double, offset);
        QFETCH(double, minimum);
        QFETCH(double, maximum);

        AdvancedAudioDeviceInfo p = profile(makeDevice(name));
        p.setSensitivity(-10.0, false);
        // On failure the value is printed with 17 significant digits, enough to identify a double
        // exactly; the usual six would hide the difference being looked for.
        QVERIFY2(near(p.dBOffsetFStoSPL(), offset),
                 qPrintable(QString::number(p.dBOffsetFStoSPL(), 'g', 17)));
        const QVector<double> r = p.range(sampleSize, -10.0);
        QCOMPARE(r.size(), 2);
        // The expected minimums are built from constants with four decimals, hence the wider
        // tolerance here than for the maximum.
        QVERIFY2(near(r[0], minimum, 1e-3), qPrintable(QString::number(r[0], 'g', 17)));
        QVERIFY2(near(r[1], maximum), qPrintable(QString::number(r[1], 'g', 17)));
        QCOMPARE(p.volume(), 1.0);
        QCOMPARE(p.volumeAsdB(), 0.0);
    }

    void frequencyResponseStore()
    {
        const Device d = makeDevice("sysdefault:CARD=UMIK-1 response");
        ResponseProfile p(profile(d).audioDeviceInfo());
        const AdvancedAudioDeviceInfo fresh = p; // never loads before the save

        // An empty response writes nothing.
        p.saveFrequencyResponseInSettings();
        QVERIFY(!storedOnDisk(d.name, "frequencyResponse").isValid());

        p.setResponse({{20.0, -1.5}, {1000.0, 0.0}, {12345.678, 0.125}});
        p.saveFrequencyResponseInSettings();
        // Each pair becomes "frequency|level" with six significant digits, so 12345.678 is stored
        // as 12345.7. A profile that loads it gets the rounded frequency, as the next comparison
        // expects.
        QCOMPARE(storedOnDisk(d.name, "frequencyResponse").toStringList(),
                 (QStringList{"20|-1.5", "1000|0", "12345.7|0.125"}));

        AdvancedAudioDeviceInfo copy = fresh;
        QCOMPARE(copy.frequencyResponse(),
                 (QVector<QPair<double, double>>{{20.0, -1.5}, {1000.0, 0.0}, {12345.7, 0.125}}));

        // A copy that never loaded the response leaves the stored one in place.
        AdvancedAudioDeviceInfo notLoaded = fresh;
        notLoaded.clearFrequencyResponse();
        QVERIFY(storedOnDisk(d.name, "frequencyResponse").isValid());

        // This copy has loaded the response through the call above, and that is what makes
        // clearing remove the key. The copy cleared just before had nothing in memory and left the
        // store untouched.
        copy.clearFrequencyResponse();
        QVERIFY(!storedOnDisk(d.name, "frequencyResponse").isValid());
        QVERIFY(copy.frequencyResponse().isEmpty());
        // The first copy keeps its loaded response after the key is gone.
        QCOMPARE(p.frequencyResponse().size(), 3);
    }

    void unreadableStoredValuesAreAbsent()
    {
        // The name carries both "UMIK" and "18dB", so the profile reads a stored gain and has a
        // non-zero default to fall back on when the text is no number.
        const QString name = "default:CARD=UMIK broken 18dB";
        {
            QDir().mkpath(QDir::homePath() + "/KST");
            // The inner scope matters: QSettings writes its pending changes when destroyed, so the
            // values are on disk before the profile is built.
            QSettings settings(storePath(), QSettings::IniFormat);
            settings.beginGroup(name);
            settings.setValue("sensitivity", "-12,5");
            settings.setValue("calibrated", "maybe");
            settings.setValue("isCustomSensitivity", "yes please");
            settings.setValue("analogGain", "high");
            settings.setValue("calibrationDate", "yesterday");
            // Two entries survive. "bad" has one part, "30|x" has a level that is no number and
            // "1|2|3" has three parts. In "||40||0.5||" the empty parts are skipped, which leaves
            // 40 and 0.5. A bad entry does not discard its neighbours.
            settings.setValue("frequencyResponse",
                              QStringList{"20|-1.5", "bad", "30|x", "1|2|3", "||40||0.5||"});
        }
        AdvancedAudioDeviceInfo p = profile(makeDevice(name));
        QCOMPARE(p.sensitivity(), 0.0);
        QVERIFY(!p.calibrated());
        QVERIFY(!p.isCustomSensitivity());
        QCOMPARE(p.analogGain(), 18.0); // as if absent: the default gain
        QVERIFY(!p.calibrationDateTime().isValid());
        QCOMPARE(p.frequencyResponse(),
                 (QVector<QPair<double, double>>{{20.0, -1.5}, {40.0, 0.5}}));

        // A valid write replaces the unreadable text.
        p.setSensitivity(-12.5, true);
        QCOMPARE(AdvancedAudioDeviceInfo(p).sensitivity(), -12.5);
    }

    // Without a device the setters still change the object's own fields, but nothing reaches the
    // store. That is why the profile reports itself calibrated yet has no calibration date.
    void profileWithoutDevice()
    {
        AdvancedAudioDeviceInfo p;
        QCOMPARE(p.type(), -1);
        QVERIFY(p.deviceId().isEmpty());
        QCOMPARE(p.volume(), -1.0);
        QCOMPARE(p.volumeAsdB(), -1.0);
        p.setSensitivity(-9.0, true);
        p.setSerialNumber("123");
        QCOMPARE(p.sensitivity(), -9.0);
        QCOMPARE(p.serialNumber(), "123");
        QVERIFY(p.calibrated());
        QVERIFY(!p.calibrationDateTime().isValid());
        QSettings settings(storePath(), QSettings::IniFormat);
        QVERIFY(!settings.childGroups().contains(QString()));
        QCOMPARE(p.supportedSampleSizes(), QList<int>{});
    }

    void concurrentReadersAndWriters()
    {
        // A processing thread reads the offset of the capture input's copy for every block while
        // the GUI thread calibrates and restarts capture on the same copy.
        AdvancedAudioDeviceInfo p = profile(makeDevice("sysdefault:CARD=U18dB threads"));
        p.setSensitivity(-10.0, false);
        std::atomic<bool> stop{false};
        std::atomic<int> reads{0};
        std::atomic<bool> sane{true};
        // The worker reports through atomics because a failed QVERIFY in the lambda would return
        // from the lambda alone. It captures locals by reference, so it has to finish before this
        // function ends.
        QThread *worker = QThread::create([&] {
            while (!stop) {
                const double offset = p.dBOffsetFStoSPL();
                // Written as a negated range so that a NaN, for which both comparisons are false,
                // is caught too.
                if (!(offset > 100.0 && offset < 200.0))
                    sane = false;
                p.frequencyResponse();
                ++reads;
            }
        });
        worker->start();
        const QAudioDeviceInfo info = p.audioDeviceInfo();
        QElapsedTimer timer;
        timer.start();
        int i = 0;
        // Both limits must be met: 300 ms of overlap, and 100 reads in case the worker is slow to
        // start.
        while (timer.elapsed() < 300 || reads < 100) {
            // The sensitivity cycles from -10 to -19, so a correct offset stays between about
            // 131.98 and 140.98, well inside the worker's limits.
            p.setSensitivity(-10.0 - (i++ % 10), false);
            p.volume();
            AdvancedAudioDeviceInfo another(info); // replaces the store object
            another.analogGain();
        }
        stop = true;
        // A QThread must not be deleted while it runs, so the wait comes before the delete.
        QVERIFY(worker->wait(5000));
        delete worker;
        QVERIFY(sane);
        QVERIFY(reads >= 100);
    }

    // Runs last: it makes the store unwritable for the rest of the process.
    void failedStoreWriteIsReported()
    {
        // The removal has to succeed, so the store file must already exist when this test starts.
        QVERIFY(QFile::remove(storePath()));
        QVERIFY(QDir().mkpath(storePath())); // a folder where the file should be
        // An expected message has to be announced before it is emitted, and one call covers one
        // message. This one is for the name written when the profile is built, the next for the
        // gain.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Profile store: writing .* failed"));
        AdvancedAudioDeviceInfo p = profile(makeDevice("default:CARD=Unwritable"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Profile store: writing .* failed"));
        p.setAnalogGain(3.0);
        QCOMPARE(p.analogGain(), 3.0); // the field still holds the value
        QVERIFY(QDir(storePath()).removeRecursively());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TstAdvancedAudioDeviceInfo)
#include "tst_advancedaudiodeviceinfo.moc"
