/*
 * Checks the IIR filter and the weighting cascades that initIIRWeightFilter() sets up, both for
 * their frequency response and for the state they carry between calls. The response tests compare
 * coefficients, an impulse response and sine gains with fixed numbers. Further tests run the same
 * input through filters set up alike but fed in different ways, and demand equal output. As a
 * filter keeps state between calls, each test builds its own and relies on no other test having
 * run.
 */
#include "engine/iirfilter.h"
#include "engine/signalprocessingtoolbox.h"
#include "signalgen.h"

#include <QtTest>

using namespace SignalProcessingToolbox;

// Qt Test fills the table from the slot ending in _data and calls its namesake once per row, so
// column names and types must match the QFETCH lines.
class TestWeightingFilters : public QObject
{
    Q_OBJECT

private slots:
    void emptyFilterPassesThrough();
    void flatForOtherRatesAndTypes_data();
    void flatForOtherRatesAndTypes();
    void biquadArgumentOrder();
    void cascadeGain_data();
    void cascadeGain();
    void vectorLength_data();
    void vectorLength();
    void splitCallsAreBitIdentical_data();
    void splitCallsAreBitIdentical();
    void pairMatchesEachFilterAlone_data();
    void pairMatchesEachFilterAlone();
};

void TestWeightingFilters::emptyFilterPassesThrough()
{
    IIRFilter f;
    const QVector<double> in{0.5, -0.25, 1e-3, 0.0, -1.0};
    QCOMPARE(f.processSignal(0.75), 0.75);
    QCOMPARE(f.processSignal(in), in);
}

void TestWeightingFilters::flatForOtherRatesAndTypes_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("type");
    QTest::newRow("A at 32000") << 32000 << int(AWeighting);
    QTest::newRow("C at 22050") << 22050 << int(CWeighting);
    QTest::newRow("type 2 at 48000") << 48000 << 2;
    QTest::newRow("type -1 at 44100") << 44100 << -1;
    QTest::newRow("A at 0") << 0 << int(AWeighting);
}

void TestWeightingFilters::flatForOtherRatesAndTypes()
{
    QFETCH(int, rate);
    QFETCH(int, type);
    IIRFilter f;
    // Three sections are put in first, so the emptiness checked below shows that the second set-up
    // removed them, not that the filter was never filled.
    initIIRWeightFilter(f, 48000, AWeighting);
    QCOMPARE(f.biquads().size(), 3);
    // A new set-up replaces the previous sections.
    initIIRWeightFilter(f, rate, static_cast<eFrequencyWeightType>(type));
    QVERIFY(f.biquads().isEmpty());
    QCOMPARE(f.processSignal(0.3), 0.3);
}

void TestWeightingFilters::biquadArgumentOrder()
{
    IIRFilter f;
    // Six different values make a swap of two arguments visible, and all of them are exact in
    // binary.
    f.appendBiQuad(1.0, 2.0, 3.0, 0.5, 0.25, 0.125); // b0, b1, b2, gain, a1, a2
    const IIRFilter::BiQuad &b = f.biquads().first();
    QCOMPARE(b.b0, 1.0);
    QCOMPARE(b.b1, 2.0);
    QCOMPARE(b.b2, 3.0);
    QCOMPARE(b.gain, 0.5);
    QCOMPARE(b.a1, 0.25);
    QCOMPARE(b.a2, 0.125);
    // Impulse response of the direct-form-I step y = g(b0 x + b1 x1 + b2 x2) - a1 y1 - a2 y2.
    const QVector<double> y = f.processSignal(QVector<double>{1, 0, 0, 0});
    // By hand the response is 0.5, then 1 - 0.125 = 0.875, then 1.5 - 0.21875 - 0.0625 = 1.21875,
    // then -0.3046875 - 0.109375 = -0.4140625. The gain scales only the b terms; applied to the
    // feedback as well, it would turn y1 into 0.9375.
    const double y0 = 0.5;
    const double y1 = 0.5 * 2.0 - 0.25 * y0;
    const double y2 = 0.5 * 3.0 - 0.25 * y1 - 0.125 * y0;
    const double y3 = -0.25 * y2 - 0.125 * y1;
    QCOMPARE(y, (QVector<double>{y0, y1, y2, y3}));
}

void TestWeightingFilters::cascadeGain_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("expectedDb");
    QTest::addColumn<double>("tolerance");

    const int rates[] = {44100, 48000, 96000};
    for (int rate : rates) {
        const QByteArray r = QByteArray::number(rate);
        // Both curves are normalised to 0 dB at 1 kHz, so these rows have the tightest tolerance
        // and catch a wrong overall gain.
        QTest::newRow("A 1 kHz " + r) << rate << int(AWeighting) << 1000.0 << 0.0 << 0.01;
        QTest::newRow("C 1 kHz " + r) << rate << int(CWeighting) << 1000.0 << 0.0 << 0.01;
        // Low and mid frequencies follow the standard weighting curves at every rate.
        QTest::newRow("A 31.5 Hz " + r) << rate << int(AWeighting) << 31.5 << -39.5 << 0.15;
        QTest::newRow("A 125 Hz " + r) << rate << int(AWeighting) << 125.0 << -16.2 << 0.15;
        QTest::newRow("A 2 kHz " + r) << rate << int(AWeighting) << 2000.0 << 1.2 << 0.1;
        QTest::newRow("C 31.5 Hz " + r) << rate << int(CWeighting) << 31.5 << -2.9 << 0.15;
    }
    // Near the Nyquist frequency the bilinear design departs from the analog curve.
    QTest::newRow("A 16 kHz 48000") << 48000 << int(AWeighting) << 16000.0 << -13.1 << 0.1;
    // 16 kHz is a third of 48000, and the departure depends on that ratio, so the 16 kHz values
    // hold for this rate only.
    QTest::newRow("C 16 kHz 48000") << 48000 << int(CWeighting) << 16000.0 << -15.1 << 0.1;
}

void TestWeightingFilters::cascadeGain()
{
    QFETCH(int, rate);
    QFETCH(int, type);
    QFETCH(double, frequency);
    QFETCH(double, expectedDb);
    QFETCH(double, tolerance);

    IIRFilter f;
    initIIRWeightFilter(f, rate, static_cast<eFrequencyWeightType>(type));
    // A cascade that stayed empty would still pass the 0 dB rows, so the number of sections is
    // checked first.
    QCOMPARE(f.biquads().size(), type == AWeighting ? 3 : 2);
    // Three seconds of a sine with peak 0.5 go through the filter. Dividing the measured amplitude
    // by 0.5 leaves the gain: an output of 0.5 is 0 dB, one of 0.25 about -6 dB.
    const QVector<double> out = f.processSignal(SignalGen::sine(frequency, 0.5, rate, 3 * rate));
    const double gain = SignalGen::dB(SignalGen::amplitude(out, frequency, rate, rate) / 0.5);
    QVERIFY2(std::abs(gain - expectedDb) <= tolerance,
             qPrintable(QString("gain %1 dB, expected %2").arg(gain).arg(expectedDb)));
}

void TestWeightingFilters::vectorLength_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("expectedLength");
    // Lengths below 2 or above the vector's size select the whole vector, so 1 yields 100 samples
    // while 2 yields just 2.
    QTest::newRow("-1 means all") << -1 << 100;
    QTest::newRow("0 means all") << 0 << 100;
    QTest::newRow("1 means all") << 1 << 100;
    QTest::newRow("above size means all") << 101 << 100;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("37") << 37 << 37;
    QTest::newRow("size") << 100 << 100;
}

void TestWeightingFilters::vectorLength()
{
    QFETCH(int, n);
    QFETCH(int, expectedLength);
    const QVector<double> in = SignalGen::whiteNoise(100);

    IIRFilter f;
    initIIRWeightFilter(f, 48000, AWeighting);
    const QVector<double> out = f.processSignal(in, n);
    QCOMPARE(out.size(), expectedLength);

    // Exactly n samples of state were consumed: the next sample continues from there.
    IIRFilter reference;
    initIIRWeightFilter(reference, 48000, AWeighting);
    for (int i = 0; i < expectedLength; ++i)
        QCOMPARE(out[i], reference.processSignal(in[i]));
    // If f had run over all 100 samples and merely cut its result to n, its state would differ
    // here.
    QCOMPARE(f.processSignal(0.25), reference.processSignal(0.25));
    QCOMPARE(in.size(), 100); // the input is not changed
}

void TestWeightingFilters::splitCallsAreBitIdentical_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("type");
    for (int rate : {44100, 48000, 96000}) {
        QTest::newRow(QByteArray("A ") + QByteArray::number(rate)) << rate << int(AWeighting);
        QTest::newRow(QByteArray("C ") + QByteArray::number(rate)) << rate << int(CWeighting);
    }
}

void TestWeightingFilters::splitCallsAreBitIdentical()
{
    QFETCH(int, rate);
    QFETCH(int, type);
    const QVector<double> in = SignalGen::whiteNoise(rate);
    IIRFilter whole, split;
    initIIRWeightFilter(whole, rate, static_cast<eFrequencyWeightType>(type));
    initIIRWeightFilter(split, rate, static_cast<eFrequencyWeightType>(type));
    const QVector<double> one = whole.processSignal(in);
    // The second call is right only if the state left after the first 1000 samples is carried
    // over. QVector equality is exact, with no tolerance.
    QVector<double> two = split.processSignal(in.mid(0, 1000));
    two += split.processSignal(in.mid(1000));
    QCOMPARE(two, one);
}

void TestWeightingFilters::pairMatchesEachFilterAlone_data()
{
    QTest::addColumn<int>("kernel");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("scale");
    const QList<QPair<const char *, BiquadLanes::Kernel>> kernels = {
        {"portable", BiquadLanes::Kernel::Portable}, {"AVX-512", BiquadLanes::Kernel::Avx512}};
    for (const auto &k : kernels) {
        for (int rate : {44100, 48000, 96000}) {
            QTest::addRow("%s, %d Hz", k.first, rate) << int(k.second) << rate << 0.5;
            // The smallest normal double is about 2.2e-308, so at this scale attenuated values
            // fall into the subnormal range, where a kernel that flushed them to zero would
            // differ.
            QTest::addRow("%s, %d Hz, near underflow", k.first, rate)
                << int(k.second) << rate << 1e-306;
        }
        QTest::addRow("%s, unsupported rate (flat)", k.first) << int(k.second) << 22050 << 0.5;
    }
}

void TestWeightingFilters::pairMatchesEachFilterAlone()
{
    // The A and C cascades run together, their sections staggered, in calls of every length from
    // one sample up: every output and the state left behind are those of each filter alone.
    QFETCH(int, kernel);
    QFETCH(int, rate);
    QFETCH(double, scale);
    const auto k = BiquadLanes::Kernel(kernel);
    if (!BiquadLanes::kernelAvailable(k))
        QSKIP("this processor lacks the instruction set");
    QVector<double> in = SignalGen::whiteNoise(rate / 2, 5);
    for (double &v : in)
        v *= scale;
    in += QVector<double>(rate / 2, 0.0);
    IIRFilter a, c, aAlone, cAlone;
    initIIRWeightFilter(a, rate, AWeighting);
    initIIRWeightFilter(c, rate, CWeighting);
    initIIRWeightFilter(aAlone, rate, AWeighting);
    initIIRWeightFilter(cAlone, rate, CWeighting);
    const QVector<double> expectedA = aAlone.processSignal(in);
    const QVector<double> expectedC = cAlone.processSignal(in);

    QVector<double> outA(in.size()), outC(in.size());
    // Calls shorter than, as long as and just longer than the rounds the staggered sections
    // need to fill up (and to drain), then a long one.
    const int sizes[] = {1, 2, 3, 7, 0, 5, 6, 13, 12, 4000};
    const int kinds = int(sizeof(sizes) / sizeof(sizes[0]));
    for (int first = 0, call = 0; first < in.size(); ++call) {
        // The size 0 makes a call that must leave state and output alone; call still advances, so
        // the loop moves on to the next size. The minimum trims the last call to what is left of
        // the input.
        const int n = std::min(sizes[call % kinds], in.size() - first);
        IIRFilter::processSignals(a, c, in.constData() + first, n, outA.data() + first,
                                  outC.data() + first, k);
        first += n;
    }
    QVERIFY(outA == expectedA);
    QVERIFY(outC == expectedC);
    // QCOMPARE would accept nearly equal doubles, while == demands the same value. One more sample
    // through each filter brings out a difference in the state left by the paired calls.
    QVERIFY(a.processSignal(0.25) == aAlone.processSignal(0.25));
    QVERIFY(c.processSignal(-0.25) == cAlone.processSignal(-0.25));
}

QTEST_GUILESS_MAIN(TestWeightingFilters)
#include "tst_weightingfilters.moc"
