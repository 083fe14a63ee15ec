/*
 * Runs DeviceAudioInput against simulated microphones and checks the blocks it emits, its restarts
 * and its failure paths. A test typically describes a device, opens it through the shared rig with
 * openOn, attaches a QSignalSpy and calls start. dataReady then brings blocks of at least one
 * second, after the first two of that start have been dropped. The rig logs events such as start,
 * stop and open-failed under the device name, so a test can compare what reached the device with
 * what the input reports. Blocks arrive while the event loop runs, so the tests wait for them.
 */
#include "engine/deviceaudioinput.h"
#include "signalgen.h"
#include "virtualmic.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using VirtualMic::Device;

namespace
{
// Despite the name, the channel count is a parameter: sineLevel passes 2 for its stereo row.
QAudioFormat monoFormat(int p_rate, int p_size, int p_channels = 1)
{
    QAudioFormat f;
    f.setSampleRate(p_rate);
    f.setSampleSize(p_size);
    f.setChannelCount(p_channels);
    f.setSampleType(QAudioFormat::SignedInt);
    f.setByteOrder(QAudioFormat::LittleEndian);
    f.setCodec("audio/pcm");
    return f;
}

// Reads the first argument of the emission at p_index. The index must be below the spy's count, so
// callers first wait until enough blocks have arrived.
QVector<double> block(const QSignalSpy &p_spy, int p_index)
{
    return p_spy.at(p_index).at(0).value<QVector<double>>();
}

} // namespace

// The rig outlives the single tests, so each test replaces the device list before it opens
// anything. The input is a local object in each test and carries no state over to the next.
class TstDeviceAudioInput : public QObject
{
    Q_OBJECT

    VirtualMic::Rig m_mic;

    // Opens a capture input on a single virtual device.
    bool openOn(DeviceAudioInput &p_input, const Device &p_device, const QAudioFormat &p_format)
    {
        // Clearing the events after the list is replaced makes later counts exact: what an earlier
        // test logged under the same name no longer adds to them.
        m_mic.setDevices({p_device});
        m_mic.clearEvents();
        const QAudioDeviceInfo info = VirtualMic::Rig::device(p_device.name);
        // A device the rig did not publish ends here as a failed open, which the caller's QVERIFY
        // reports.
        if (info.isNull())
            return false;
        return p_input.open(AdvancedAudioDeviceInfo(info), p_format);
    }

    static Device fastDevice(const QString &p_name)
    {
        Device d;
        d.name = p_name;
        d.speed = 20.0;
        return d;
    }

private slots:
    // QSignalSpy can store an argument only if its type is known to the meta-type system. Without
    // this, the samples of dataReady could not be read back in block.
    void initTestCase() { qRegisterMetaType<QVector<double>>(); }

    void blocksAreWholeSecondsAfterTwoDropped_data()
    {
        QTest::addColumn<int>("sampleSize");
        QTest::addColumn<int>("chunkBytes");
        QTest::newRow("16 bits") << 16 << 0;
        QTest::newRow("24 bits") << 24 << 0;
        // 1001 is no multiple of either sample width: it leaves 1 byte over with 2-byte samples
        // and 2 bytes over with 3-byte samples. The input has to keep that rest and join it to the
        // next read, or the ramp would jump.
        QTest::newRow("16 bits, reads end inside samples") << 16 << 1001;
        QTest::newRow("24 bits, reads end inside samples") << 24 << 1001;
    }

    void blocksAreWholeSecondsAfterTwoDropped()
    {
        QFETCH(int, sampleSize);
        QFETCH(int, chunkBytes);

        Device d = fastDevice("default:CARD=Ramp");
        d.signal = Device::Ramp;
        d.chunkBytes = chunkBytes;
        DeviceAudioInput input;
        QVERIFY(openOn(input, d, monoFormat(48000, sampleSize)));
        QCOMPARE(input.audioFormat().sampleSize(), sampleSize);

        // 32768 at 16 bits and 8388608 at 24 bits. The drop check below needs an index of 96000 or
        // more; at 16 bits the ramp has wrapped by then, so that check is limited to 24 bits.
        const double fullScale = std::ldexp(1.0, sampleSize - 1);
        // The ramp is the frame index since the start, modulo full scale.
        auto frameIndex = [fullScale](double p_sample) { return qint64(p_sample * fullScale); };

        // The second run uses the same input object. It shows that a stop and a new start leave
        // nothing behind, such as half a sample, and that two blocks are dropped again.
        for (int run = 0; run < 2; ++run) {
            QSignalSpy spy(&input, &AbstractAudioInput::dataReady);
            input.start();
            QVERIFY(input.isActive());
            QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 3, 10000);
            input.stop();
            QVERIFY(!input.isActive());

            // -1 means no sample seen yet, so the first value is accepted as it is. The variable
            // lives outside the block loop, which makes the first sample of a block follow the
            // last one of the block before.
            qint64 expected = -1;
            for (int b = 0; b < 3; ++b) {
                const QVector<double> samples = block(spy, b);
                // At least one second per block.
                QVERIFY2(samples.size() >= 48000, qPrintable(QString::number(samples.size())));
                for (double s : samples) {
                    const qint64 n = frameIndex(s);
                    if (expected >= 0 && n != expected)
                        QFAIL(qPrintable(QString("frame %1 follows %2 in block %3")
                                             .arg(n)
                                             .arg(expected - 1)
                                             .arg(b)));
                    // Follows the wrap of the ramp: at 16 bits index 32767 is followed by 0. A
                    // block of 48000 samples is longer than one ramp of 32768, so the wrap does
                    // occur there.
                    expected = (n + 1) % qint64(fullScale);
                }
            }
            // Two blocks of at least one second each were dropped after this start.
            if (sampleSize == 24)
                QVERIFY2(frameIndex(block(spy, 0).first()) >= 2 * 48000,
                         qPrintable(QString::number(frameIndex(block(spy, 0).first()))));

            // Nothing after stop.
            const int count = spy.count();
            // Waiting with the event loop running gives a late timer or queued signal the chance
            // to show up as an extra block.
            QTest::qWait(100);
            QCOMPARE(spy.count(), count);
        }
        // One start and one stop for each of the two runs, so no restart happened unnoticed.
        QCOMPARE(m_mic.count("start", d.name), 2);
        QCOMPARE(m_mic.count("stop", d.name), 2);
    }

    void sineLevel_data()
    {
        QTest::addColumn<int>("sampleSize");
        QTest::addColumn<int>("channels");
        QTest::newRow("16 bits") << 16 << 1;
        QTest::newRow("24 bits") << 24 << 1;
        // The samples must hold one value per frame. If both channels were left interleaved, the
        // tone would not lie at 1000 Hz when measured at 48000 samples per second.
        QTest::newRow("24 bits, stereo device measures channel 0") << 24 << 2;
    }

    void sineLevel()
    {
        QFETCH(int, sampleSize);
        QFETCH(int, channels);

        Device d = fastDevice("sysdefault:CARD=U18dB");
        d.signal = Device::Sine;
        d.amplitude = 0.5;
        d.frequency = 1000.0;
        DeviceAudioInput input;
        QVERIFY(openOn(input, d, monoFormat(48000, sampleSize, channels)));
        QSignalSpy spy(&input, &AbstractAudioInput::dataReady);
        QSignalSpy saturation(&input, &AbstractAudioInput::saturationIndex);
        input.start();
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 2, 10000);
        input.stop();

        for (int b = 0; b < 2; ++b) {
            const QVector<double> samples = block(spy, b);
            QVERIFY(samples.size() >= 48000);
            const double level = SignalGen::rmsDb(samples);
            // A sine of peak 0.5 has an RMS value of 0.5 / sqrt(2) = 0.3536, and 20 *
            // log10(0.3536) = -9.03 dB.
            QVERIFY2(std::fabs(level - -9.03) <= 0.05, qPrintable(QString::number(level)));
            QVERIFY(std::fabs(SignalGen::amplitude(samples, 1000.0, 48000, 0) - 0.5) < 1e-3);
        }
        // The smoothed peak of a 0.5 sine: 25 %, then 38 %.
        QCOMPARE(saturation.at(0).at(0).toInt(), 25);
        // The values fit a mean of the previous result and the new peak, starting from 0: (0 + 50)
        // / 2 = 25, then (25 + 50) / 2 = 37.5, rounded to 38.
        QCOMPARE(saturation.at(1).at(0).toInt(), 38);
    }

    void wavFileIsServed()
    {
        const QString wav = m_mic.dir() + "/tone.wav";
        // The file lasts one second, while the block measured follows at least two dropped
        // seconds, so the tone has to go on past the end of the file. 440 whole periods fit into
        // that second, which lets a repeat join without a jump.
        QVERIFY(VirtualMic::Rig::writeWav(wav, SignalGen::sine(440.0, 0.25, 48000, 48000), 48000));
        Device d = fastDevice("default:CARD=Wav");
        d.signal = Device::Wav;
        d.wavFile = wav;
        DeviceAudioInput input;
        QVERIFY(openOn(input, d, monoFormat(48000, 16)));
        QSignalSpy spy(&input, &AbstractAudioInput::dataReady);
        input.start();
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 1, 10000);
        input.stop();
        const double a = SignalGen::amplitude(block(spy, 0), 440.0, 48000, 0);
        QVERIFY2(std::fabs(a - 0.25) < 1e-3, qPrintable(QString::number(a)));
    }

    void stalledCaptureIsRestarted_data()
    {
        QTest::addColumn<bool>("notifies");
        QTest::newRow("silent device") << false;
        // A notification that brings no data must not count as a sign of life, or this device
        // would hold off the restart for good.
        QTest::newRow("device signalling without data") << true;
    }

    void stalledCaptureIsRestarted()
    {
        QFETCH(bool, notifies);

        Device d = fastDevice("default:CARD=Stall");
        d.speed = 10.0;
        d.stallAfter = 3.0;
        // Limits the stall to the first start, so the restarted capture can deliver.
        d.stallStarts = 1;
        d.stallNotifies = notifies;
        d.zeroBytesReady = true;
        DeviceAudioInput input;
        input.setStallTimeout(500);
        QVERIFY(openOn(input, d, monoFormat(48000, 16)));
        QSignalSpy spy(&input, &AbstractAudioInput::dataReady);
        // Has to be set before the message appears. It also acts as a check, because Qt Test fails
        // the function if the expected message never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("No audio captured from .*Stall.*restarting"));
        input.start();

        QTRY_COMPARE_WITH_TIMEOUT(m_mic.count("start", d.name), 2, 10000);
        // Two starts against one stop: the stalled capture was closed before the new one began,
        // and the new one is still running.
        QCOMPARE(m_mic.count("stop", d.name), 1);
        QVERIFY(input.isActive());
        // The second start delivers, after dropping its own two blocks.
        const int before = spy.count();
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= before + 2, 10000);
        // Still two starts after more blocks have come in, so the watch for stalls did not fire
        // again on the healthy capture.
        QCOMPARE(m_mic.count("start", d.name), 2);
        input.stop();
    }

    void healthyStreamIsNotRestarted()
    {
        // Qt's PulseAudio input reports no ready bytes at any notification.
        Device d = fastDevice("default:CARD=Healthy");
        d.speed = 10.0;
        d.zeroBytesReady = true;
        DeviceAudioInput input;
        // At ten times real speed the thirty seconds of sound take about three seconds, roughly
        // three timeouts of 1000 ms. A watch that is not reset by incoming data would restart the
        // device within that time.
        input.setStallTimeout(1000);
        QVERIFY(openOn(input, d, monoFormat(48000, 24)));
        QSignalSpy spy(&input, &AbstractAudioInput::dataReady);
        input.start();
        // Thirty seconds of sound: 28 blocks after the two dropped ones.
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 28, 25000);
        input.stop();
        QCOMPARE(m_mic.count("start", d.name), 1);
        QCOMPARE(m_mic.count("stop", d.name), 1);
    }

    void failedStartStaysStopped()
    {
        Device d = fastDevice("default:CARD=Busy");
        // The very first start fails here, whereas 2 in the restart test below lets one start
        // succeed.
        d.failFromStart = 1;
        DeviceAudioInput input;
        QVERIFY(openOn(input, d, monoFormat(48000, 16)));
        QSignalSpy active(&input, &DeviceAudioInput::activeChanged);
        QSignalSpy spy(&input, &AbstractAudioInput::dataReady);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Audio capture could not start.*Busy"));
        input.start();
        QVERIFY(!input.isActive());
        // The input was never active, so there is no change to announce.
        QCOMPARE(active.count(), 0);
        QTest::qWait(200);
        QCOMPARE(spy.count(), 0);
        input.stop(); // harmless
        // One failed attempt after the wait and the stop: a failed start is not retried by itself.
        QCOMPARE(m_mic.count("open-failed", d.name), 1);
    }

    void failedRestartStaysStoppedAndTells()
    {
        Device d = fastDevice("default:CARD=Unplugged");
        d.speed = 10.0;
        d.stallAfter = 1.0;
        // The first start works and stalls; the restart is the second start and fails.
        d.failFromStart = 2;
        DeviceAudioInput input;
        input.setStallTimeout(300);
        QVERIFY(openOn(input, d, monoFormat(48000, 16)));
        QSignalSpy active(&input, &DeviceAudioInput::activeChanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No audio captured from"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Audio capture could not start"));
        input.start();
        QCOMPARE(active.count(), 1);
        // The first signal came from start. The second must be the false one of the failed
        // restart, so the stop that belongs to a restart is not announced separately.
        QTRY_COMPARE_WITH_TIMEOUT(active.count(), 2, 10000);
        QCOMPARE(active.at(1).at(0).toBool(), false);
        QVERIFY(!input.isActive());
        // No further attempts once stopped.
        QTest::qWait(800);
        // The wait of 800 ms covers more than two timeouts of 300 ms, so a repeated attempt would
        // have been logged by now.
        QCOMPARE(m_mic.count("open-failed", d.name), 1);
        // A later start is tried again, and fails again.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Audio capture could not start"));
        input.start();
        QVERIFY(!input.isActive());
        QCOMPARE(m_mic.count("open-failed", d.name), 2);
    }

    void refusedFormatLeavesNoCapture()
    {
        Device d = fastDevice("default:CARD=Refuse");
        d.sampleSizes = {16};
        DeviceAudioInput input;
        QVERIFY(openOn(input, d, monoFormat(48000, 16)));
        QCOMPARE(input.audioFormat(), monoFormat(48000, 16));

        QTest::ignoreMessage(QtDebugMsg, "Format not supported : Size 24 : Rate 48000");
        QVERIFY(!input.open(AdvancedAudioDeviceInfo(VirtualMic::Rig::device(d.name)),
                            monoFormat(48000, 24)));
        // A refused open also gives up the format accepted earlier. The input is left as if
        // unopened, and the start below never reaches the device.
        QCOMPARE(input.audioFormat(), QAudioFormat());
        QSignalSpy spy(&input, &AbstractAudioInput::dataReady);
        input.start();
        input.stop();
        QVERIFY(!input.isActive());
        QTest::qWait(100);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(m_mic.count("start", d.name), 0);
    }

    void reopenWhileCapturing()
    {
        Device d = fastDevice("default:CARD=Reopen");
        DeviceAudioInput input;
        QVERIFY(openOn(input, d, monoFormat(48000, 16)));
        input.start();
        QTest::qWait(50);
        // Opening again ends the running capture and does not resume it: the caller has to call
        // start once more.
        QVERIFY(input.open(AdvancedAudioDeviceInfo(VirtualMic::Rig::device(d.name)),
                           monoFormat(44100, 24)));
        QVERIFY(!input.isActive());
        // Attached after the second open, so the block checked below belongs to the new format.
        // One second is now 44100 samples instead of 48000.
        QSignalSpy spy(&input, &AbstractAudioInput::dataReady);
        input.start();
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 1, 10000);
        input.stop();
        QVERIFY(block(spy, 0).size() >= 44100);
        QCOMPARE(input.audioFormat().sampleRate(), 44100);
    }

    void profileValuesComeFromTheCopy()
    {
        Device d = fastDevice("default:CARD=Shure offset");
        m_mic.setDevices({d});
        AdvancedAudioDeviceInfo profile(VirtualMic::Rig::device(d.name));
        profile.setSensitivity(-20.0, false);
        DeviceAudioInput input;
        QVERIFY(input.open(profile, monoFormat(48000, 16)));
        // The offset is 96.98970004336019 minus the sensitivity: -20 gives about 116.99 and -25
        // gives about 121.99. The input is not opened again in between, so it must look the value
        // up when asked.
        QVERIFY(std::fabs(input.dBOffsetFStoSPL() - (96.98970004336019 + 20.0)) < 1e-9);
        QVERIFY(!input.hasFrequencyResponse());
        // Stored values written through another copy are seen.
        profile.setSensitivity(-25.0, false);
        QVERIFY(std::fabs(input.dBOffsetFStoSPL() - (96.98970004336019 + 25.0)) < 1e-9);
    }
};

// The tests need an event loop for timers and signals but no GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstDeviceAudioInput)
#include "tst_deviceaudioinput.moc"
