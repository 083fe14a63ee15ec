// The processing modules on their worker thread, fed through a scripted audio input: blocks and
// their times, the levels of known signals, the records against the filters run one by one, and
// starting, stopping and deleting while they run. Long because each of these is a table over
// sample rates and block sizes with the threads really running.
#include "engine/calibrationprocessingmodule.h"
#include "engine/filterbankprocessingmodule.h"
#include "engine/iirfilter.h"
#include "messagerecorder.h"
#include "signalgen.h"
#include "testaudioinput.h"

#include <QtTest>

#include <cmath>
#include <memory>

using namespace SignalProcessingToolbox;

namespace
{

// Waits until the module's thread has handled everything queued to it so far, then delivers the
// records it sent back to this thread.
void drain(AbstractProcessingModule *p_module)
{
    QMetaObject::invokeMethod(
        p_module, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
}

QVector<ProcessingResults> records(const QSignalSpy &p_spy)
{
    QVector<ProcessingResults> out;
    for (const QList<QVariant> &args : p_spy)
        out.append(args.first().value<ProcessingResults>());
    return out;
}

struct Rig {
    explicit Rig(int p_rate = 48000) : input(p_rate) { module.setAudioInput(&input); }
    TestAudioInput input;
    FilterBankProcessingModule module;
};

// Runs a signal through a started measurement module in one-second blocks; returns its records.
QVector<ProcessingResults> measure(const QVector<double> &p_signal, int p_rate,
                                   QVector<QPair<double, double>> p_response = {})
{
    Rig rig(p_rate);
    rig.input.setOffset(100.0);
    rig.input.setResponse(p_response);
    rig.module.setIntegrationTime(1.0);
    QSignalSpy spy(&rig.module, &AbstractProcessingModule::processingResultsReady);
    rig.module.start();
    for (int i = 0; i + p_rate <= p_signal.size(); i += p_rate)
        rig.input.push(p_signal.mid(i, p_rate));
    drain(&rig.module);
    return records(spy);
}

// A quarter second of noise, then a quarter of silence (the filters' tails decay through the
// denormal range), then noise whose squares are denormal numbers, then noise at the bottom of the
// normal range.
QVector<double> testSignal(int p_rate)
{
    const int q = p_rate / 4;
    QVector<double> s = SignalGen::whiteNoise(q, 21);
    s += QVector<double>(q, 0.0);
    for (double v : SignalGen::whiteNoise(q, 22))
        s.append(v * 1e-160);
    for (double v : SignalGen::whiteNoise(p_rate - 3 * q, 23))
        s.append(v * 1e-306);
    return s;
}

// The records of the measurement computed the plain way: each filter on its own over each
// record's samples, mean squares over stored outputs.
QVector<ProcessingResults> plainRecords(const QVector<double> &p_signal, int p_rate, int p_n,
                                        double p_offset)
{
    IIRFilter a, c;
    initIIRWeightFilter(a, p_rate, AWeighting);
    initIIRWeightFilter(c, p_rate, CWeighting);
    const QVector<frequencyBand> bands = octaveBands(1, -5, 4);
    std::vector<std::unique_ptr<octaveFilter>> z, fa, fc;
    for (const frequencyBand &b : bands) {
        z.emplace_back(new octaveFilter(b, p_rate));
        fa.emplace_back(new octaveFilter(b, p_rate));
        fc.emplace_back(new octaveFilter(b, p_rate));
    }
    auto bandLevels = [&](std::vector<std::unique_ptr<octaveFilter>> &p_bank,
                          const QVector<double> &p_in) {
        QVector<double> levels;
        for (auto &f : p_bank) {
            QVector<double> out;
            f->processData(p_in, out);
            levels.append(p_offset + 10.0 * std::log10(meanSquare(out)) - 0.0);
        }
        return levels;
    };
    QVector<ProcessingResults> out;
    for (int first = 0; first + p_n <= p_signal.size(); first += p_n) {
        const QVector<double> block = p_signal.mid(first, p_n);
        const QVector<double> yA = a.processSignal(block, p_n);
        const QVector<double> yC = c.processSignal(block, p_n);
        ProcessingResults r;
        r.rawDbFs = 10.0 * std::log10(meanSquare(block));
        r.lzeq = r.rawDbFs + p_offset;
        r.laeq = p_offset + 10.0 * std::log10(meanSquare(yA));
        r.lceq = p_offset + 10.0 * std::log10(meanSquare(yC));
        r.bandLz = bandLevels(z, block);
        r.bandLa = bandLevels(fa, yA);
        r.bandLc = bandLevels(fc, yC);
        out.append(r);
    }
    return out;
}

// Whether a message is a module's warning about a refused sample rate (the filter for a
// MessageRecorder that passes every other message on).
bool isRefusal(QtMsgType p_type, const QString &p_text)
{
    return p_type == QtWarningMsg && p_text.startsWith("No weighting filters for a sample rate of");
}

} // namespace

class TestProcessingModules : public QObject
{
    Q_OBJECT

private slots:
    void blocksAndTimestamps_data();
    void blocksAndTimestamps();
    void notInitialisedEmitsNothing();
    void integrationTimeChangeRestarts();
    void calibrationModuleRecords();
    void blockSizeRoundedOrTruncated();
    void sineLevels_data();
    void sineLevels();
    void noiseBandsAddUpToBroadband();
    void recordsMatchFiltersRunOneByOne_data();
    void recordsMatchFiltersRunOneByOne();
    void frequencyResponseCorrectsBandsOnly();
    void silenceGivesMinusInfinity();
    void unsupportedRateIsNeverReportedAsWeighted_data();
    void unsupportedRateIsNeverReportedAsWeighted();
    void startTwiceDoesNotDuplicate();
    void stopLeavesOtherReceiversConnected();
    void elapsedCountsRunningPeriods();
    void deleteWhileProcessing();
};

void TestProcessingModules::blocksAndTimestamps_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("integration");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("blocks");
    // Per record: the number of the block (from 1) that produced it and its timestamp.
    QTest::addColumn<QVector<int>>("fromBlock");
    QTest::addColumn<QVector<qint64>>("timestamps");

    QTest::newRow("48000 exact blocks")
        << 48000 << 1.0 << 48000 << 3 << QVector<int>{1, 2, 3} << QVector<qint64>{1000, 2000, 3000};

    QVector<int> from;
    QVector<qint64> stamps;
    for (int b = 1; b <= 25; ++b) {
        const int count = b == 24 ? 2 : 1;
        for (int k = 0; k < count; ++k) {
            from.append(b);
            stamps.append(qint64(b) * 50000 * 1000 / 48000);
        }
    }
    QTest::newRow("48000 blocks of 50000") << 48000 << 1.0 << 50000 << 25 << from << stamps;
    QTest::newRow("44100 half seconds") << 44100 << 0.5 << 44100 << 2 << QVector<int>{1, 1, 2, 2}
                                        << QVector<qint64>{1000, 1000, 2000, 2000};
    QTest::newRow("block size 1") << 44100 << (1.0 / 44100) << 3 << 2
                                  << QVector<int>{1, 1, 1, 2, 2, 2}
                                  << QVector<qint64>{0, 0, 0, 0, 0, 0};
    QTest::newRow("integration below one sample")
        << 44100 << 0.00001 << 44100 << 2 << QVector<int>{} << QVector<qint64>{};
}

void TestProcessingModules::blocksAndTimestamps()
{
    QFETCH(int, rate);
    QFETCH(double, integration);
    QFETCH(int, blockSize);
    QFETCH(int, blocks);
    QFETCH(QVector<int>, fromBlock);
    QFETCH(QVector<qint64>, timestamps);

    Rig rig(rate);
    rig.module.setIntegrationTime(integration);
    QSignalSpy spy(&rig.module, &AbstractProcessingModule::processingResultsReady);
    rig.module.start();
    const QVector<double> noise = SignalGen::whiteNoise(blockSize);
    QVector<int> producedBy;
    for (int b = 1; b <= blocks; ++b) {
        rig.input.push(noise);
        drain(&rig.module);
        while (producedBy.size() < spy.size())
            producedBy.append(b);
    }
    const QVector<ProcessingResults> r = records(spy);
    QCOMPARE(producedBy, fromBlock);
    QCOMPARE(r.size(), timestamps.size());
    for (int i = 0; i < r.size(); ++i) {
        if (blockSize > 3)
            QCOMPARE(r[i].timestampMs, timestamps[i]);
        QVERIFY(r[i].dateTime.isValid());
        QCOMPARE(r[i].bands.size(), 10);
        QCOMPARE(r[i].bandLz.size(), 10);
        QCOMPARE(r[i].bandLa.size(), 10);
        QCOMPARE(r[i].bandLc.size(), 10);
        // Records of one block share their date-time.
        if (i > 0 && producedBy[i] == producedBy[i - 1])
            QCOMPARE(r[i].dateTime, r[i - 1].dateTime);
    }
}

void TestProcessingModules::notInitialisedEmitsNothing()
{
    Rig rig;
    QSignalSpy spy(&rig.module, &AbstractProcessingModule::processingResultsReady);
    rig.module.start();
    for (int i = 0; i < 3; ++i)
        rig.input.push(SignalGen::whiteNoise(48000));
    drain(&rig.module);
    QCOMPARE(spy.size(), 0);
    // Nothing was kept either: once armed, the first record needs a whole new second.
    rig.module.reset();
    rig.input.push(SignalGen::whiteNoise(24000));
    drain(&rig.module);
    QCOMPARE(spy.size(), 0);
    rig.input.push(SignalGen::whiteNoise(24000));
    drain(&rig.module);
    QCOMPARE(spy.size(), 1);
}

void TestProcessingModules::integrationTimeChangeRestarts()
{
    Rig rig;
    rig.module.setIntegrationTime(1.0);
    QSignalSpy spy(&rig.module, &AbstractProcessingModule::processingResultsReady);
    rig.module.start();
    const QVector<double> sine = SignalGen::sine(1000, 0.5, 48000, 48000);
    rig.input.push(sine.mid(0, 30000));
    drain(&rig.module);
    rig.module.setIntegrationTime(2.0);
    // The 30000 samples held are dropped: records now come every 96000 samples.
    for (int i = 0; i < 4; ++i)
        rig.input.push(sine);
    drain(&rig.module);
    QCOMPARE(spy.size(), 2);
    const QVector<ProcessingResults> r = records(spy);
    QCOMPARE(r[0].timestampMs, qint64((30000 + 2 * 48000) * 1000LL / 48000));
    // A 1 kHz sine of amplitude 0.5 is 0.5^2/2 in mean square.
    QVERIFY(std::abs(r[1].rawDbFs - 10 * std::log10(0.125)) < 0.01);
}

void TestProcessingModules::calibrationModuleRecords()
{
    TestAudioInput input(44100);
    input.setOffset(94.0);
    CalibrationProcessingModule module;
    module.setAudioInput(&input);
    QSignalSpy spy(&module, &AbstractProcessingModule::processingResultsReady);
    module.start();
    input.push(SignalGen::sine(1000, 0.5, 44100, 30000));
    drain(&module);
    QCOMPARE(spy.size(), 0);
    input.push(SignalGen::sine(1000, 0.5, 44100, 30000));
    drain(&module);
    QCOMPARE(spy.size(), 1);

    // A new start drops what was held: the next record covers only audio received after it.
    module.stop();
    module.start();
    input.push(QVector<double>(20000, 0.0));
    input.push(QVector<double>(24100, 0.0));
    drain(&module);
    QCOMPARE(spy.size(), 2);
    const QVector<ProcessingResults> r = records(spy);
    QCOMPARE(r[1].timestampMs, qint64(1000));
    QVERIFY(std::isinf(r[1].rawDbFs) && r[1].rawDbFs < 0);
    for (const ProcessingResults &p : r) {
        QCOMPARE(p.lceq, 0.0);
        QVERIFY(p.bands.isEmpty() && p.bandLz.isEmpty() && p.bandLa.isEmpty() &&
                p.bandLc.isEmpty());
    }
    const double raw = 10 * std::log10(0.125);
    QVERIFY(std::abs(r[0].rawDbFs - raw) < 0.01);
    QCOMPARE(r[0].lzeq, r[0].rawDbFs + 94.0);
    QVERIFY(std::abs(r[0].laeq - r[0].lzeq) < 0.05); // A weighting is 0 dB at 1 kHz
}

void TestProcessingModules::blockSizeRoundedOrTruncated()
{
    // 44100 x 0.99999 s = 44099.56 samples: the measurement module rounds to 44100, the
    // calibration module truncates to 44099.
    TestAudioInput input(44100);
    FilterBankProcessingModule measurement;
    CalibrationProcessingModule calibration;
    measurement.setAudioInput(&input);
    calibration.setAudioInput(&input);
    measurement.setIntegrationTime(0.99999);
    calibration.setIntegrationTime(0.99999);
    QSignalSpy measured(&measurement, &AbstractProcessingModule::processingResultsReady);
    QSignalSpy calibrated(&calibration, &AbstractProcessingModule::processingResultsReady);
    measurement.start();
    calibration.start();
    input.push(SignalGen::whiteNoise(44099));
    drain(&measurement);
    drain(&calibration);
    QCOMPARE(measured.size(), 0);
    QCOMPARE(calibrated.size(), 1);
    input.push(SignalGen::whiteNoise(1));
    drain(&measurement);
    drain(&calibration);
    QCOMPARE(measured.size(), 1);
    QCOMPARE(calibrated.size(), 1);
}

void TestProcessingModules::sineLevels_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<int>("band");
    for (int rate : {48000, 44100}) {
        const QByteArray r = QByteArray::number(rate);
        QTest::newRow("31.5 Hz " + r) << rate << 31.5 << 0;
        QTest::newRow("125 Hz " + r) << rate << 125.0 << 2;
        QTest::newRow("1000 Hz " + r) << rate << 1000.0 << 5;
        QTest::newRow("8000 Hz " + r) << rate << 8000.0 << 8;
        QTest::newRow("16000 Hz " + r) << rate << 16000.0 << 9;
    }
}

void TestProcessingModules::sineLevels()
{
    QFETCH(int, rate);
    QFETCH(double, frequency);
    QFETCH(int, band);

    const QVector<double> sine = SignalGen::sine(frequency, 0.5, rate, 4 * rate);
    const QVector<ProcessingResults> r = measure(sine, rate);
    QCOMPARE(r.size(), 4);
    const ProcessingResults &last = r.last();

    // The weighted levels differ from the unweighted one by the cascades' gains.
    auto cascadeGain = [&](eFrequencyWeightType type) {
        IIRFilter f;
        initIIRWeightFilter(f, rate, type);
        const QVector<double> out = f.processSignal(sine);
        return SignalGen::dB(SignalGen::amplitude(out, frequency, rate, 3 * rate) / 0.5);
    };
    QVERIFY(std::abs(last.lzeq - (100.0 + 10 * std::log10(0.125))) < 0.02);
    QVERIFY2(std::abs((last.laeq - last.lzeq) - cascadeGain(AWeighting)) < 0.05,
             qPrintable(QString::number(last.laeq - last.lzeq)));
    QVERIFY(std::abs((last.lceq - last.lzeq) - cascadeGain(CWeighting)) < 0.05);

    for (int i = 0; i < 10; ++i) {
        if (i == band) {
            QVERIFY2(
                std::abs(last.bandLz[i] - last.lzeq) <= 0.05,
                qPrintable(QString("band %1: %2 vs %3").arg(i).arg(last.bandLz[i]).arg(last.lzeq)));
            QVERIFY(std::abs(last.bandLa[i] - last.laeq) <= 0.05);
            QVERIFY(std::abs(last.bandLc[i] - last.lceq) <= 0.05);
        } else {
            QVERIFY2(
                last.bandLz[i] <= last.lzeq - 60.0,
                qPrintable(QString("band %1: %2 vs %3").arg(i).arg(last.bandLz[i]).arg(last.lzeq)));
        }
    }
}

void TestProcessingModules::noiseBandsAddUpToBroadband()
{
    for (int rate : {44100, 48000}) {
        const QVector<ProcessingResults> r = measure(SignalGen::whiteNoise(3 * rate, 4), rate);
        QCOMPARE(r.size(), 3);
        const ProcessingResults &last = r.last();
        // The bands end at 22387 Hz: at 48000 Hz the noise between there and the Nyquist
        // frequency is in the broadband level only.
        const double covered = 10 * std::log10(std::min(1.0, 22387.21 / (rate / 2.0)));
        const double total = sumLog(last.bandLz);
        QVERIFY2(std::abs(total - (last.lzeq + covered)) <= 0.1,
                 qPrintable(
                     QString("%1 Hz: bands %2, broadband %3").arg(rate).arg(total).arg(last.lzeq)));
    }
}

void TestProcessingModules::recordsMatchFiltersRunOneByOne_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("blockSize");
    for (int rate : {44100, 48000, 96000})
        for (int blockSize : {1, 7, 48000})
            QTest::addRow("%d Hz, blocks of %d", rate, blockSize) << rate << blockSize;
}

void TestProcessingModules::recordsMatchFiltersRunOneByOne()
{
    // The module runs its thirty band filters side by side and sums squares as it filters; every
    // level must be exactly the one of the plain computation, whatever the capture's block size.
    QFETCH(int, rate);
    QFETCH(int, blockSize);
    const QVector<double> signal = testSignal(rate);
    const int n = rate / 4;

    Rig rig(rate);
    rig.input.setOffset(100.0);
    rig.module.setIntegrationTime(0.25);
    QSignalSpy spy(&rig.module, &AbstractProcessingModule::processingResultsReady);
    rig.module.start();
    for (int i = 0; i < signal.size(); i += blockSize)
        rig.input.push(signal.mid(i, blockSize));
    drain(&rig.module);
    const QVector<ProcessingResults> got = records(spy);
    const QVector<ProcessingResults> expected = plainRecords(signal, rate, n, 100.0);

    QCOMPARE(got.size(), 4);
    QCOMPARE(got.size(), expected.size());
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (int k = 0; k < got.size(); ++k) {
        const QString where = QString("record %1").arg(k);
        QVERIFY2(same(got[k].rawDbFs, expected[k].rawDbFs), qPrintable(where));
        QVERIFY2(same(got[k].lzeq, expected[k].lzeq), qPrintable(where));
        QVERIFY2(same(got[k].laeq, expected[k].laeq), qPrintable(where));
        QVERIFY2(same(got[k].lceq, expected[k].lceq), qPrintable(where));
        for (int i = 0; i < 10; ++i) {
            const QString band = where + QString(", band %1: ").arg(i);
            QVERIFY2(same(got[k].bandLz[i], expected[k].bandLz[i]),
                     qPrintable(band + QString::number(got[k].bandLz[i], 'g', 17) + " vs " +
                                QString::number(expected[k].bandLz[i], 'g', 17)));
            QVERIFY2(same(got[k].bandLa[i], expected[k].bandLa[i]), qPrintable(band + "A"));
            QVERIFY2(same(got[k].bandLc[i], expected[k].bandLc[i]), qPrintable(band + "C"));
        }
    }
    // The test signal reaches where flushing matters: the third record's squares are denormal
    // numbers, which count, and the last record is below what the filters keep.
    QVERIFY(std::isfinite(got[2].bandLz[5]));
    QVERIFY(std::isfinite(got[1].bandLz[0]));
}

void TestProcessingModules::frequencyResponseCorrectsBandsOnly()
{
    const QVector<double> noise = SignalGen::whiteNoise(2 * 48000, 8);
    const QVector<ProcessingResults> plain = measure(noise, 48000);
    const QVector<ProcessingResults> corrected = measure(noise, 48000, {{20, 1.0}, {20000, 1.0}});
    QCOMPARE(corrected.size(), plain.size());
    for (int k = 0; k < plain.size(); ++k) {
        QCOMPARE(corrected[k].rawDbFs, plain[k].rawDbFs);
        QCOMPARE(corrected[k].lzeq, plain[k].lzeq);
        QCOMPARE(corrected[k].laeq, plain[k].laeq);
        QCOMPARE(corrected[k].lceq, plain[k].lceq);
        for (int i = 0; i < 10; ++i) {
            QVERIFY(std::abs(corrected[k].bandLz[i] - (plain[k].bandLz[i] - 1.0)) < 1e-9);
            QVERIFY(std::abs(corrected[k].bandLa[i] - (plain[k].bandLa[i] - 1.0)) < 1e-9);
            QVERIFY(std::abs(corrected[k].bandLc[i] - (plain[k].bandLc[i] - 1.0)) < 1e-9);
        }
    }
}

void TestProcessingModules::silenceGivesMinusInfinity()
{
    const QVector<ProcessingResults> r = measure(QVector<double>(2 * 48000, 0.0), 48000);
    QCOMPARE(r.size(), 2);
    for (double v : {r.last().rawDbFs, r.last().lzeq, r.last().laeq, r.last().lceq,
                     r.last().bandLz[5], r.last().bandLa[0], r.last().bandLc[9]})
        QVERIFY(std::isinf(v) && v < 0);
}

void TestProcessingModules::unsupportedRateIsNeverReportedAsWeighted_data()
{
    QTest::addColumn<int>("rate");
    QTest::newRow("32000") << 32000;
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -48000;
}

void TestProcessingModules::unsupportedRateIsNeverReportedAsWeighted()
{
    QFETCH(int, rate);
    Rig rig(rate);
    TestAudioInput calibrationInput(rate);
    CalibrationProcessingModule calibration;
    calibration.setAudioInput(&calibrationInput);
    rig.module.setIntegrationTime(1.0);
    QSignalSpy spy(&rig.module, &AbstractProcessingModule::processingResultsReady);
    QSignalSpy calibrationSpy(&calibration, &AbstractProcessingModule::processingResultsReady);
    rig.module.start();
    calibration.start();

    // One warning per module, not one per block.
    MessageRecorder refusals(isRefusal, MessageRecorder::ForwardOthers);
    for (int i = 0; i < 3; ++i) {
        rig.input.push(SignalGen::whiteNoise(48000));
        calibrationInput.push(SignalGen::whiteNoise(48000));
    }
    drain(&rig.module);
    drain(&calibration);
    QCOMPARE(refusals.texts().size(), 2);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(calibrationSpy.size(), 0);

    // Once the source delivers a rate the filters know, levels flow again.
    rig.input.setSampleRate(48000);
    calibrationInput.setSampleRate(48000);
    rig.input.push(SignalGen::whiteNoise(48000));
    calibrationInput.push(SignalGen::whiteNoise(48000));
    drain(&rig.module);
    drain(&calibration);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(calibrationSpy.size(), 1);
    QVERIFY(std::isfinite(records(spy).first().laeq));
}

void TestProcessingModules::startTwiceDoesNotDuplicate()
{
    Rig rig;
    rig.module.setIntegrationTime(1.0);
    QSignalSpy spy(&rig.module, &AbstractProcessingModule::processingResultsReady);
    rig.module.start();
    rig.module.start();
    rig.input.push(SignalGen::whiteNoise(48000));
    rig.input.push(SignalGen::whiteNoise(48000));
    drain(&rig.module);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(records(spy).last().timestampMs, qint64(2000));
}

void TestProcessingModules::stopLeavesOtherReceiversConnected()
{
    Rig rig;
    rig.module.setIntegrationTime(1.0);
    QSignalSpy blocks(&rig.input, &AbstractAudioInput::dataReady);
    QSignalSpy spy(&rig.module, &AbstractProcessingModule::processingResultsReady);
    rig.module.start();
    rig.input.push(SignalGen::whiteNoise(48000));
    drain(&rig.module);
    rig.module.stop();
    rig.input.push(SignalGen::whiteNoise(48000));
    drain(&rig.module);
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(spy.size(), 1);
    // Started again, it receives blocks once more, counting audio from the new start.
    rig.module.start();
    rig.input.push(SignalGen::whiteNoise(48000));
    drain(&rig.module);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(records(spy).last().timestampMs, qint64(1000));
}

void TestProcessingModules::elapsedCountsRunningPeriods()
{
    Rig rig;
    rig.module.setIntegrationTime(1.0);
    rig.module.start();
    QTest::qWait(50);
    QCOMPARE(rig.module.elapsed(), qint64(0)); // a period begins with the first block
    rig.input.push(QVector<double>(4800, 0.0));
    drain(&rig.module);
    QTest::qWait(200);
    rig.module.stop();
    const qint64 first = rig.module.elapsed();
    QVERIFY2(first >= 200, qPrintable(QString::number(first)));
    QTest::qWait(50);
    rig.module.stop();
    QCOMPARE(rig.module.elapsed(), first);
    rig.module.start();
    QTest::qWait(50);
    QCOMPARE(rig.module.elapsed(), first);
    rig.input.push(QVector<double>(4800, 0.0));
    drain(&rig.module);
    QTest::qWait(100);
    QVERIFY(rig.module.elapsed() >= first + 100);
    rig.module.reset();
    QVERIFY(rig.module.elapsed() < first);
    rig.module.stop();
}

void TestProcessingModules::deleteWhileProcessing()
{
    // The module is deleted while its thread filters a long block: the thread must be finished
    // before the filters it uses are destroyed.
    for (int round = 0; round < 3; ++round) {
        TestAudioInput input(48000);
        auto module = std::make_unique<FilterBankProcessingModule>();
        module->setAudioInput(&input);
        module->setIntegrationTime(0.1);
        module->start();
        input.push(SignalGen::whiteNoise(10 * 48000, round));
        input.push(SignalGen::whiteNoise(48000, round));
        QTest::qWait(20 * round);
        module.reset();
        // The source outlives the module and may go on emitting.
        input.push(SignalGen::whiteNoise(480));
    }
    auto calibration = std::make_unique<CalibrationProcessingModule>();
    TestAudioInput input(48000);
    calibration->setAudioInput(&input);
    calibration->start();
    input.push(SignalGen::whiteNoise(10 * 48000));
    calibration.reset();
}

QTEST_GUILESS_MAIN(TestProcessingModules)
#include "tst_processingmodules.moc"
