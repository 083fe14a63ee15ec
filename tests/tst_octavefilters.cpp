#include "engine/iirfilter.h"
#include "engine/signalprocessingtoolbox.h"
#include "signalgen.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <complex>

using namespace SignalProcessingToolbox;

namespace
{

// Runs a sine through a fresh filter of the band and returns its gain in dB after the transient.
double sineGainDb(const frequencyBand &band, int rate, double frequency)
{
    octaveFilter filter(band, rate);
    const QVector<double> in = SignalGen::sine(frequency, 0.5, rate, 4 * rate);
    QVector<double> out;
    filter.processData(in, out);
    return SignalGen::dB(SignalGen::amplitude(out, frequency, rate, 3 * rate) / 0.5);
}

} // namespace

class TestOctaveFilters : public QObject
{
    Q_OBJECT

private slots:
    void bandResponse_data();
    void bandResponse();
    void polesInsideUnitCircle_data();
    void polesInsideUnitCircle();
    void bandAboveNyquistIsSilent();
    void bankMatchesSingleFilters();
    void lanesMatchSingleFilters_data();
    void lanesMatchSingleFilters();
    void splitCallsAreBitIdentical_data();
    void splitCallsAreBitIdentical();
    void bankRebuildStartsFromZero();
    void longNoiseStaysFinite();
    void silenceLeavesNoDenormals();
};

void TestOctaveFilters::bandResponse_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("index");
    for (int rate : {48000, 44100}) {
        for (int index = -5; index <= 4; ++index) {
            QTest::newRow(qPrintable(QString("%1 Hz band %2").arg(rate).arg(index)))
                << rate << index;
        }
    }
}

void TestOctaveFilters::bandResponse()
{
    QFETCH(int, rate);
    QFETCH(int, index);
    const frequencyBand band = octaveBands(1, index, index).first();
    const double nyquist = rate / 2.0;

    const double centre = sineGainDb(band, rate, band.centerFrequency);
    QVERIFY2(std::abs(centre) <= 0.05, qPrintable(QString("centre %1 dB").arg(centre)));

    const double lower = sineGainDb(band, rate, band.lowerFrequency);
    QVERIFY2(std::abs(lower + 3.01) <= 0.05, qPrintable(QString("lower edge %1 dB").arg(lower)));
    if (band.upperFrequency < nyquist) {
        const double upper = sineGainDb(band, rate, band.upperFrequency);
        QVERIFY2(std::abs(upper + 3.01) <= 0.05,
                 qPrintable(QString("upper edge %1 dB").arg(upper)));
    }

    // One octave away the other bands' energy is out: at least 90 dB down, 60 dB for the top
    // band whose skirts the bilinear transformation compresses near the Nyquist frequency.
    const double required = index == 4 ? -60.0 : -90.0;
    for (double f : {band.centerFrequency / 2, band.centerFrequency * 2}) {
        if (f >= nyquist * 0.98)
            continue;
        const double g = sineGainDb(band, rate, f);
        QVERIFY2(g <= required, qPrintable(QString("%1 Hz: %2 dB").arg(f).arg(g)));
    }
}

void TestOctaveFilters::polesInsideUnitCircle_data()
{
    QTest::addColumn<int>("rate");
    QTest::newRow("44100") << 44100;
    QTest::newRow("48000") << 48000;
    QTest::newRow("96000") << 96000;
}

void TestOctaveFilters::polesInsideUnitCircle()
{
    QFETCH(int, rate);
    octaveFilterBank bank;
    bank.init(rate, 1, -5, 4);
    QCOMPARE(bank.filters().size(), 10);
    for (const octaveFilter *f : bank.filters()) {
        QVERIFY(f->cascade().sectionCount() >= 8);
        for (const SecondOrderSection &s : f->cascade().sections()) {
            // Roots of z^2 + a1 z + a2.
            const std::complex<double> d = std::sqrt(std::complex<double>(s.a1 * s.a1 - 4 * s.a2));
            const double r1 = std::abs((-s.a1 + d) / 2.0);
            const double r2 = std::abs((-s.a1 - d) / 2.0);
            QVERIFY2(std::max(r1, r2) < 1.0 - 1e-6,
                     qPrintable(QString("band %1 Hz: pole radius %2")
                                    .arg(f->band().centerFrequency)
                                    .arg(std::max(r1, r2), 0, 'g', 17)));
        }
    }
}

void TestOctaveFilters::bandAboveNyquistIsSilent()
{
    // At 16000 Hz the 16 kHz band starts above half the sample rate.
    octaveFilterBank bank;
    bank.init(16000, 1, -5, 4);
    QVector<QVector<double>> out;
    bank.processData(SignalGen::whiteNoise(16000), out);
    QCOMPARE(out.size(), 10);
    for (double v : out.last())
        QCOMPARE(v, 0.0);
    double energy = 0;
    for (double v : out[5])
        energy += v * v;
    QVERIFY(energy > 0);
}

void TestOctaveFilters::bankMatchesSingleFilters()
{
    // The bank runs its filters side by side; each band must be exactly what the band's filter
    // alone computes.
    for (int rate : {44100, 48000}) {
        octaveFilterBank bank;
        bank.init(rate, 1, -5, 4);
        QVector<octaveFilter *> single;
        for (const frequencyBand &b : bank.m_bands)
            single.append(new octaveFilter(b, rate));
        for (int block = 0; block < 3; ++block) {
            const QVector<double> in = SignalGen::whiteNoise(rate / 2 + 17 * block, 10 + block);
            QVector<QVector<double>> out;
            bank.processData(in, out);
            QCOMPARE(out.size(), single.size());
            for (int i = 0; i < single.size(); ++i) {
                QVector<double> expected;
                single[i]->processData(in, expected);
                QVERIFY2(out[i] == expected,
                         qPrintable(QString("band %1, block %2").arg(i).arg(block)));
            }
        }
        qDeleteAll(single);
    }
    // Third-octave banks have more filters than one pass of lanes.
    octaveFilterBank third;
    third.init(48000, 3, -16, 13);
    const QVector<double> in = SignalGen::whiteNoise(4800, 3);
    QVector<QVector<double>> out;
    third.processData(in, out);
    QCOMPARE(out.size(), 30);
    for (int i = 0; i < 30; ++i) {
        octaveFilter f(third.m_bands[i], 48000);
        QVector<double> expected;
        f.processData(in, expected);
        QVERIFY(out[i] == expected);
    }
}

void TestOctaveFilters::lanesMatchSingleFilters_data()
{
    QTest::addColumn<int>("kernel");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("squares");
    QTest::addColumn<int>("bankCount");
    const QList<QPair<const char *, BiquadLanes::Kernel>> kernels = {
        {"portable", BiquadLanes::Kernel::Portable},
        {"AVX2", BiquadLanes::Kernel::Avx2},
        {"AVX-512", BiquadLanes::Kernel::Avx512}};
    for (const auto &k : kernels)
        for (int rate : {44100, 48000, 96000})
            for (const char *signal : {"noise", "silence after noise", "near underflow"})
                QTest::addRow("%s, %d Hz, %s", k.first, rate, signal)
                    << int(k.second) << rate << QString(signal) << true << 3;
    // Outputs alone: the chunks are then laid on the outputs' cache lines, which the calls below
    // start at different places of.
    for (const auto &k : kernels)
        for (int rate : {44100, 48000})
            QTest::addRow("%s, %d Hz, noise, outputs only", k.first, rate)
                << int(k.second) << rate << QString("noise") << false << 3;
    // One bank alone, all lanes on one input: the kernels with four-lane vectors read it directly
    // instead of gathering it first.
    for (const auto &k : kernels)
        for (int rate : {44100, 48000, 96000})
            for (const char *signal : {"noise", "silence after noise"})
                QTest::addRow("%s, %d Hz, %s, one bank", k.first, rate, signal)
                    << int(k.second) << rate << QString(signal) << false << 1;
}

void TestOctaveFilters::lanesMatchSingleFilters()
{
    // Three banks side by side, as the measurement runs them (unweighted, A- and C-weighted
    // inputs), fed in calls of 1, 7 and 48000 samples: every output, every sum of squares and the
    // state left behind must be exactly what each band filter computes on its own.
    QFETCH(int, kernel);
    QFETCH(int, rate);
    QFETCH(QString, signal);
    QFETCH(bool, squares);
    QFETCH(int, bankCount);
    const auto k = BiquadLanes::Kernel(kernel);
    if (!BiquadLanes::kernelAvailable(k))
        QSKIP("this processor lacks the instruction set");

    QVector<double> in = SignalGen::whiteNoise(rate, 31);
    if (signal == "silence after noise") {
        std::fill(in.begin() + rate / 10, in.end(), 0.0);
    } else if (signal == "near underflow") {
        // Outputs whose squares are denormal numbers, then outputs at the bottom of the normal
        // range, where the filters' values fall below it.
        for (int i = 0; i < rate; ++i)
            in[i] *= i < rate / 2 ? 1e-160 : 1e-306;
    }
    IIRFilter a, c;
    initIIRWeightFilter(a, rate, AWeighting);
    initIIRWeightFilter(c, rate, CWeighting);
    const QVector<double> inputs[3] = {in, a.processSignal(in), c.processSignal(in)};

    octaveFilterBank banks[3];
    QVector<BiquadCascade *> cascades;
    QVector<QVector<double>> expected;
    for (int b = 0; b < 3; ++b) {
        banks[b].init(rate, 1, -5, 4);
        if (b < bankCount)
            cascades += banks[b].cascades();
        for (const frequencyBand &band : banks[b].m_bands) {
            octaveFilter single(band, rate);
            expected.append(QVector<double>());
            single.processData(inputs[b], expected.last());
        }
    }

    BiquadLanes lanes;
    lanes.setKernel(k);
    const int filters = cascades.size();
    QVector<QVector<double>> out(filters, QVector<double>(rate));
    const int sizes[] = {1, 7, 48000};
    for (int first = 0, call = 0; first < rate; ++call) {
        const int count = std::min(sizes[call % 3], rate - first);
        const double *laneIn[30];
        double *laneOut[30];
        double sums[30];
        for (int i = 0; i < filters; ++i) {
            laneIn[i] = inputs[i / 10].constData() + first;
            laneOut[i] = out[i].data() + first;
        }
        lanes.run(cascades, laneIn, count, laneOut, squares ? sums : nullptr);
        for (int i = 0; i < filters && squares; ++i)
            QVERIFY2(sums[i] == sumSquare(expected[i], first, first + count - 1),
                     qPrintable(QString("filter %1, samples from %2").arg(i).arg(first)));
        first += count;
    }
    for (int i = 0; i < filters; ++i) {
        QVERIFY2(out[i] == expected[i], qPrintable(QString("filter %1").arg(i)));
        for (double v : out[i])
            QVERIFY(std::fpclassify(v) != FP_SUBNORMAL);
    }

    // The state left behind is the single filter's: the next block continues alike.
    const int last = bankCount - 1;
    const QVector<double> more = SignalGen::whiteNoise(100, 32);
    QVector<QVector<double>> next;
    banks[last].processData(more, next);
    for (int f = 0; f < 10; ++f) {
        octaveFilter single(banks[last].m_bands[f], rate);
        QVector<double> ignored, expectedNext;
        single.processData(inputs[last], ignored);
        single.processData(more, expectedNext);
        QVERIFY(next[f] == expectedNext);
    }
    if (signal == "silence after noise") {
        for (const BiquadCascade *cascade : qAsConst(cascades))
            for (int s = 0; s < cascade->sectionCount(); ++s)
                QVERIFY(std::fpclassify(cascade->stateW1(s)) != FP_SUBNORMAL &&
                        std::fpclassify(cascade->stateW2(s)) != FP_SUBNORMAL);
    }
}

void TestOctaveFilters::splitCallsAreBitIdentical_data()
{
    QTest::addColumn<int>("rate");
    QTest::newRow("44100") << 44100;
    QTest::newRow("48000") << 48000;
    QTest::newRow("96000") << 96000;
}

void TestOctaveFilters::splitCallsAreBitIdentical()
{
    QFETCH(int, rate);
    const QVector<double> in = SignalGen::whiteNoise(rate, 7);
    octaveFilterBank whole, split;
    whole.init(rate, 1, -5, 4);
    split.init(rate, 1, -5, 4);
    QVector<QVector<double>> one, first, second;
    whole.processData(in, one);
    split.processData(in.mid(0, 1000), first);
    split.processData(in.mid(1000), second);
    for (int i = 0; i < one.size(); ++i)
        QVERIFY2(first[i] + second[i] == one[i], qPrintable(QString("band %1").arg(i)));

    // The same for one band filter on its own.
    octaveFilter a(whole.m_bands[3], rate), b(whole.m_bands[3], rate);
    QVector<double> outA, outB1, outB2;
    a.processData(in, outA);
    b.processData(in.mid(0, 1000), outB1);
    b.processData(in.mid(1000), outB2);
    QVERIFY(outB1 + outB2 == outA);
}

void TestOctaveFilters::bankRebuildStartsFromZero()
{
    const QVector<double> in = SignalGen::whiteNoise(4800, 5);
    octaveFilterBank fresh, reused;
    fresh.init(48000, 1, -5, 4);
    reused.init(48000, 1, -5, 4);
    QVector<QVector<double>> expected, out;
    reused.processData(SignalGen::whiteNoise(4800, 9), out);
    reused.init(48000, 1, -5, 4);
    fresh.processData(in, expected);
    reused.processData(in, out);
    QVERIFY(out == expected);
    QCOMPARE(reused.higherSubSamplingFactor(), 1);
    QCOMPARE(reused.sampleRate(), 48000);
}

void TestOctaveFilters::longNoiseStaysFinite()
{
    // Sixty seconds of full-scale noise at 44100 Hz: the 16 kHz band, whose upper edge lies
    // above the Nyquist frequency, must stay stable with every other band.
    const int rate = 44100;
    octaveFilterBank bank;
    bank.init(rate, 1, -5, 4);
    QVector<QVector<double>> out;
    for (int second = 0; second < 60; ++second) {
        bank.processData(SignalGen::whiteNoise(rate, 100 + second, 1.0), out);
        for (const QVector<double> &band : out)
            for (double v : band)
                QVERIFY(std::isfinite(v) && std::abs(v) < 10.0);
    }
}

void TestOctaveFilters::silenceLeavesNoDenormals()
{
    octaveFilterBank bank;
    bank.init(48000, 1, -5, 4);
    QVector<QVector<double>> out;
    bank.processData(SignalGen::whiteNoise(4800, 2), out);
    const QVector<double> silence(100, 0.0);
    for (int block = 0; block < 480; ++block) {
        bank.processData(silence, out);
        for (const octaveFilter *f : bank.filters())
            for (int s = 0; s < f->cascade().sectionCount(); ++s) {
                QVERIFY(std::fpclassify(f->cascade().stateW1(s)) != FP_SUBNORMAL);
                QVERIFY(std::fpclassify(f->cascade().stateW2(s)) != FP_SUBNORMAL);
            }
        for (const QVector<double> &band : out)
            for (double v : band)
                QVERIFY(std::fpclassify(v) != FP_SUBNORMAL);
    }
    // The high bands have decayed through the denormal range to exact zero by now.
    QCOMPARE(bank.filters().last()->cascade().stateW1(0), 0.0);

    // The flush mode is the filters' own business: the thread's arithmetic is left as it was.
    volatile double tiny = DBL_MIN;
    volatile double half = tiny / 2;
    QVERIFY(half != 0.0);
}

QTEST_GUILESS_MAIN(TestOctaveFilters)
#include "tst_octavefilters.moc"
