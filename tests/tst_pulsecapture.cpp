// Captures a PulseAudio source through Qt's PulseAudio back end; run by pulse-capture.sh, which
// starts a private daemon playing a 1 kHz tone of amplitude 0.5 and names the source to capture
// in KST_PULSE_SOURCE.
#include "engine/deviceaudioinput.h"
#include "signalgen.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

class TstPulseCapture : public QObject
{
    Q_OBJECT

    QAudioDeviceInfo m_source;

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QVector<double>>();
        const QString name = qEnvironmentVariable("KST_PULSE_SOURCE");
        if (name.isEmpty())
            QFAIL("KST_PULSE_SOURCE is not set: run this test through pulse-capture.sh");
        QStringList seen;
        for (const QAudioDeviceInfo &info :
             QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
            seen << info.deviceName();
            if (info.deviceName() == name)
                m_source = info;
        }
        QVERIFY2(!m_source.isNull(), qPrintable("no source " + name + " in " + seen.join(", ")));
    }

    void toneArrivesAtItsLevel_data()
    {
        QTest::addColumn<int>("sampleSize");
        QTest::newRow("16 bits") << 16;
        QTest::newRow("24 bits") << 24;
    }

    void toneArrivesAtItsLevel()
    {
        QFETCH(int, sampleSize);

        // Pulse names can't carry the ALSA prefixes, so the profile comes from the raw device.
        const AdvancedAudioDeviceInfo profile(m_source);
        QCOMPARE(profile.type(), int(AdvancedAudioDeviceInfo::Umik));
        QAudioFormat format = profile.preferredFormat();
        format.setSampleRate(48000);
        format.setSampleSize(sampleSize);
        format.setChannelCount(1);

        DeviceAudioInput input;
        QVERIFY(input.open(profile, format));
        QSignalSpy spy(&input, &AbstractAudioInput::dataReady);
        input.start();
        QVERIFY(input.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 2, 20000);
        input.stop();

        for (int b = 0; b < 2; ++b) {
            const auto samples = spy.at(b).at(0).value<QVector<double>>();
            QVERIFY(samples.size() >= 48000);
            const double level = SignalGen::rmsDb(samples);
            QVERIFY2(std::fabs(level - -9.03) <= 0.1, qPrintable(QString::number(level)));
            const double amplitude = SignalGen::amplitude(samples, 1000.0, 48000, 0);
            QVERIFY2(std::fabs(amplitude - 0.5) < 0.01, qPrintable(QString::number(amplitude)));
        }
    }
};

QTEST_GUILESS_MAIN(TstPulseCapture)
#include "tst_pulsecapture.moc"
