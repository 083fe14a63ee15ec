// The Butterworth designer alone: the sections it returns, their response at the edges, at the
// frequency of unity gain and at the zeros, and the place of their poles.
#include "engine/butterworthdesign.h"

#include <QtTest>

#include <cmath>
#include <complex>

namespace
{

// An edge of a Butterworth filter lies 3.0103 dB below the pass band.
const double EdgeDb = -10.0 * std::log10(2.0);

double toOmega(double p_frequency, double p_sampleRate)
{
    return 2.0 * M_PI * p_frequency / p_sampleRate;
}

std::complex<double> response(const QVector<SecondOrderSection> &p_sections, double p_omega)
{
    std::complex<double> total = 1.0;
    for (const SecondOrderSection &s : p_sections)
        total *= s.response(p_omega);
    return total;
}

double responseDb(const QVector<SecondOrderSection> &p_sections, double p_omega)
{
    return 20.0 * std::log10(std::abs(response(p_sections, p_omega)));
}

// A section is stable when both poles of 1 + a1 z^-1 + a2 z^-2 lie inside the unit circle.
bool polesInside(const SecondOrderSection &p_section)
{
    return std::abs(p_section.a2) < 1.0 && std::abs(p_section.a1) < 1.0 + p_section.a2;
}

} // namespace

class TestButterworthDesign : public QObject
{
    Q_OBJECT

private slots:
    // Octave bands at the capture rates, from the lowest (poles closest to z = 1) to one that
    // reaches close to the Nyquist frequency.
    void bandPass_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::newRow("31.5 Hz, order 16, 48 kHz") << 16 << 48000.0 << 22.4 << 44.7;
        QTest::newRow("1 kHz, order 16, 48 kHz") << 16 << 48000.0 << 707.9 << 1412.5;
        QTest::newRow("8 kHz, order 16, 44.1 kHz") << 16 << 44100.0 << 5623.4 << 11220.2;
        QTest::newRow("1 kHz, order 4, 44.1 kHz") << 4 << 44100.0 << 707.9 << 1412.5;
        QTest::newRow("wide, order 2, 48 kHz") << 2 << 48000.0 << 100.0 << 10000.0;
    }

    void bandPass()
    {
        QFETCH(int, order);
        QFETCH(double, rate);
        QFETCH(double, lower);
        QFETCH(double, upper);
        const double lowerOmega = toOmega(lower, rate);
        const double upperOmega = toOmega(upper, rate);
        // The band's centre, where the pass band peaks: the image of the prototype's 0 rad/s.
        const double normalOmega = std::acos(std::cos((upperOmega + lowerOmega) / 2.0) /
                                             std::cos((upperOmega - lowerOmega) / 2.0));

        const QVector<SecondOrderSection> sections =
            ButterworthDesign::bandPass(order, lowerOmega, upperOmega, normalOmega);

        QCOMPARE(sections.size(), order);
        for (const SecondOrderSection &s : sections)
            QVERIFY2(polesInside(s),
                     qPrintable(QStringLiteral("a1 %1, a2 %2").arg(s.a1).arg(s.a2)));
        QVERIFY(std::abs(std::abs(response(sections, normalOmega)) - 1.0) < 1e-12);
        QVERIFY2(std::abs(responseDb(sections, lowerOmega) - EdgeDb) < 1e-6,
                 qPrintable(QString::number(responseDb(sections, lowerOmega))));
        QVERIFY2(std::abs(responseDb(sections, upperOmega) - EdgeDb) < 1e-6,
                 qPrintable(QString::number(responseDb(sections, upperOmega))));
        // Zeros at z = 1 and z = -1.
        QCOMPARE(std::abs(response(sections, 0.0)), 0.0);
        QVERIFY(std::abs(response(sections, M_PI)) < 1e-12);
        // An octave outside the band on either side, well below the edges (the second-order
        // prototype is 9.3 dB further down there, higher orders much more).
        QVERIFY(responseDb(sections, lowerOmega / 2.0) < EdgeDb - 6.0);
        if (upperOmega * 2.0 < M_PI)
            QVERIFY(responseDb(sections, upperOmega * 2.0) < EdgeDb - 6.0);
    }

    void highPass_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("cutoff");
        QTest::addColumn<double>("normal");
        QTest::newRow("16 kHz band's edge, order 16, 44.1 kHz")
            << 16 << 44100.0 << 11220.2 << 16000.0;
        QTest::newRow("order 16, 48 kHz") << 16 << 48000.0 << 11220.2 << 16000.0;
        QTest::newRow("order 2, 48 kHz") << 2 << 48000.0 << 1000.0 << 20000.0;
    }

    void highPass()
    {
        QFETCH(int, order);
        QFETCH(double, rate);
        QFETCH(double, cutoff);
        QFETCH(double, normal);
        const double cutoffOmega = toOmega(cutoff, rate);
        const double normalOmega = toOmega(normal, rate);

        const QVector<SecondOrderSection> sections =
            ButterworthDesign::highPass(order, cutoffOmega, normalOmega);

        QCOMPARE(sections.size(), order / 2);
        for (const SecondOrderSection &s : sections)
            QVERIFY(polesInside(s));
        QVERIFY(std::abs(std::abs(response(sections, normalOmega)) - 1.0) < 1e-12);
        QVERIFY2(std::abs(responseDb(sections, cutoffOmega) - EdgeDb) < 1e-6,
                 qPrintable(QString::number(responseDb(sections, cutoffOmega))));
        // All zeros at z = 1; the pass band stays flat up to the Nyquist frequency.
        QCOMPARE(std::abs(response(sections, 0.0)), 0.0);
        QVERIFY(std::abs(responseDb(sections, M_PI)) < 0.01);
        QVERIFY(responseDb(sections, cutoffOmega / 2.0) < EdgeDb - 6.0);
    }
};

QTEST_GUILESS_MAIN(TestButterworthDesign)
#include "tst_butterworthdesign.moc"
