// The measurement road from a microphone to levels: virtual capture device, capture input on the
// main thread, measurement module on its worker thread, records back on the main thread.
#include "engine/advancedaudiodeviceinfo.h"
#include "engine/deviceaudioinput.h"
#include "engine/filterbankprocessingmodule.h"
#include "virtualmic/virtualmic.h"

#include <QtTest>

#include <cmath>

class TestMeasurementRoad : public QObject
{
    Q_OBJECT

    VirtualMic::Rig m_mic;

private slots:
    void sineReachesLevels_data();
    void sineReachesLevels();
};

void TestMeasurementRoad::sineReachesLevels_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("sampleSize");
    QTest::addColumn<double>("sensitivity");
    QTest::newRow("48000 Hz, 16 bits") << 48000 << 16 << -20.0;
    QTest::newRow("44100 Hz, 24 bits") << 44100 << 24 << -32.5;
}

void TestMeasurementRoad::sineReachesLevels()
{
    QFETCH(int, rate);
    QFETCH(int, sampleSize);
    QFETCH(double, sensitivity);

    const VirtualMic::Device d =
        VirtualMic::tone(QStringLiteral("default:CARD=Shure road %1").arg(rate));
    m_mic.setDevices({d});
    const QAudioDeviceInfo info = VirtualMic::Rig::device(d.name);
    QVERIFY(!info.isNull());

    AdvancedAudioDeviceInfo profile(info);
    profile.setSensitivity(sensitivity, false);

    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(1);
    format.setSampleSize(sampleSize);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));

    QVector<ProcessingResults> records;
    bool onMainThread = true;
    // Records still queued for this thread when the row ends go with this receiver. It outlives
    // the module: a block the module's thread still had after stop() may be emitted until the
    // module has ended that thread, and none may meet a receiver being destroyed.
    QObject receiver;

    DeviceAudioInput input;
    QVERIFY(input.open(profile, format));

    FilterBankProcessingModule module;
    module.setAudioInput(&input);
    module.setIntegrationTime(1.0);

    connect(&module, &AbstractProcessingModule::processingResultsReady, &receiver,
            [&](ProcessingResults r) {
                onMainThread = onMainThread && QThread::currentThread() == receiver.thread();
                records.append(r);
            });
    module.start();
    input.start();
    QTRY_VERIFY_WITH_TIMEOUT(records.size() >= 4, 20000);
    input.stop();
    module.stop();

    QVERIFY(onMainThread);
    // What is played: a sine of peak 0.5 stands 20 log10(0.5) dB below a full-scale sine, and the
    // sensitivity is where 1 Pa (93.98 dB SPL) stands against a full-scale sine; its RMS level is
    // 10 log10(0.125) dB full scale.
    const double expected = 93.97940008672037 + 20 * std::log10(d.amplitude) - sensitivity;
    for (int i = 1; i < records.size(); ++i) {
        const ProcessingResults &r = records[i];
        QVERIFY2(r.timestampMs >= records[i - 1].timestampMs,
                 qPrintable(QString("%1 then %2 (record %3 of %4)")
                                .arg(records[i - 1].timestampMs)
                                .arg(r.timestampMs)
                                .arg(i)
                                .arg(records.size())));
        QVERIFY2(std::abs(r.rawDbFs - 10 * std::log10(d.amplitude * d.amplitude / 2)) < 0.05,
                 qPrintable(QString::number(r.rawDbFs)));
        QVERIFY2(std::abs(r.lzeq - expected) < 0.05, qPrintable(QString::number(r.lzeq)));
        QVERIFY(std::abs(r.laeq - expected) < 0.1); // A and C weighting are 0 dB at 1 kHz
        QVERIFY(std::abs(r.lceq - expected) < 0.1);
        QCOMPARE(r.bandLz.size(), 10);
        QVERIFY(std::abs(r.bandLz[5] - expected) < 0.1);
        QVERIFY(r.bandLz[4] < expected - 60 && r.bandLz[6] < expected - 60);
    }
}

QTEST_GUILESS_MAIN(TestMeasurementRoad)
#include "tst_measurementroad.moc"
