/*
 * Checks the numeric helpers of SignalProcessingToolbox against values worked out beforehand: band
 * tables, sums and means over index ranges, level means per column, and linear interpolation. Most
 * tests are table-driven: the function ending in _data fills rows, and its partner runs once per
 * row and fetches the columns by name, so names and types must agree between the two. Results are
 * compared within a tolerance that suits the digits written in the tables, while sizes must match
 * exactly.
 */
#include "engine/signalprocessingtoolbox.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace SignalProcessingToolbox;

using Points = QVector<QPair<double, double>>;
// The alias is needed here: the comma in QPair<double, double> would split the macro's argument in
// two.
Q_DECLARE_METATYPE(Points)

class TestLevelArithmetic : public QObject
{
    Q_OBJECT

private slots:
    void octaveBandTable();
    void bandLists_data();
    void bandLists();
    void rangeFunctions_data();
    void rangeFunctions();
    void emptyRanges();
    void rowMeanLog_data();
    void rowMeanLog();
    void interpolation_data();
    void interpolation();
};

void TestLevelArithmetic::octaveBandTable()
{
    struct Row {
        double lower, centre, upper, nominal;
    };
    // Centres follow 1000 * 10^(0.3 * i) Hz and the edges lie a factor of 10^0.15 to either side.
    // For i = -5 that is 31.62 Hz, between 22.39 and 44.67.
    const Row expected[] = {
        {22.39, 31.62, 44.67, 31.5},        {44.67, 63.10, 89.13, 63},
        {89.13, 125.89, 177.83, 125},       {177.83, 251.19, 354.81, 250},
        {354.81, 501.19, 707.95, 500},      {707.95, 1000.00, 1412.54, 1000},
        {1412.54, 1995.26, 2818.38, 2000},  {2818.38, 3981.07, 5623.41, 4000},
        {5623.41, 7943.28, 11220.18, 8000}, {11220.18, 15848.93, 22387.21, 16000},
    };
    const QVector<frequencyBand> bands = octaveBands(1, -5, 4);
    QCOMPARE(bands.size(), 10);
    for (int i = 0; i < 10; ++i) {
        // The table is rounded to two decimals, so a correct value is off by no more than half a
        // unit of the second one, 0.005.
        QVERIFY2(std::abs(bands[i].lowerFrequency - expected[i].lower) < 0.005,
                 qPrintable(QString::number(i)));
        QVERIFY(std::abs(bands[i].centerFrequency - expected[i].centre) < 0.005);
        QVERIFY(std::abs(bands[i].upperFrequency - expected[i].upper) < 0.005);
        QCOMPARE(bands[i].nominalFrequency, expected[i].nominal);
    }
    // Adjacent bands share their edge.
    for (int i = 1; i < 10; ++i)
        QVERIFY(std::abs(bands[i].lowerFrequency - bands[i - 1].upperFrequency) < 1e-9);
}

void TestLevelArithmetic::bandLists_data()
{
    QTest::addColumn<int>("fraction");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("firstCentre");
    QTest::addColumn<double>("firstNominal");
    QTest::addColumn<double>("lastCentre");
    QTest::addColumn<double>("lastNominal");

    // A nominal frequency of -1 means that the band has none. Octave 5 is centred on 1000 * 10^1.5
    // = 31622.78 Hz, one band above the 16000 Hz that ends the table in octaveBandTable().
    QTest::newRow("octave index 5 has no nominal")
        << 1 << 5 << 5 << 1 << 31622.78 << -1.0 << 31622.78 << -1.0;
    // Both ends count: 13 - (-16) + 1 = 30 bands. Third-octave centres are 1000 * 10^(i / 10),
    // thus 25.12 Hz for -16 and 19952.62 Hz for 13.
    QTest::newRow("third octaves 25 Hz to 20 kHz")
        << 3 << -16 << 13 << 30 << 25.12 << 25.0 << 19952.62 << 20000.0;
    QTest::newRow("half octave has no nominal")
        << 2 << 0 << 0 << 1 << 1000.0 << -1.0 << 1000.0 << -1.0;
    // From here on the list is empty, and the four frequencies are only there to fill the columns;
    // bandLists() returns before it fetches them.
    QTest::newRow("first above last") << 1 << 2 << 1 << 0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("zero fraction") << 0 << -5 << 4 << 0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("negative fraction") << -1 << -5 << 4 << 0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestLevelArithmetic::bandLists()
{
    QFETCH(int, fraction);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, count);
    const QVector<frequencyBand> bands = octaveBands(fraction, first, last);
    QCOMPARE(bands.size(), count);
    // first() and last() below need a list that is not empty.
    if (count == 0)
        return;
    QFETCH(double, firstCentre);
    QFETCH(double, firstNominal);
    QFETCH(double, lastCentre);
    QFETCH(double, lastNominal);
    QVERIFY(std::abs(bands.first().centerFrequency - firstCentre) < 0.005);
    QCOMPARE(bands.first().nominalFrequency, firstNominal);
    QVERIFY(std::abs(bands.last().centerFrequency - lastCentre) < 0.005);
    QCOMPARE(bands.last().nominalFrequency, lastNominal);
    for (int i = 1; i < bands.size(); ++i)
        QVERIFY(bands[i].centerFrequency > bands[i - 1].centerFrequency);
    // Compared by position, so a third-octave row must begin at the table's first entry, as the
    // one from -16 (25 Hz) does. A row with another first index would need an offset here.
    if (fraction == 3) {
        const QList<double> nominal = m_thirdOctaveBandNominalFrequency.values();
        for (int i = 0; i < bands.size(); ++i)
            QCOMPARE(bands[i].nominalFrequency, nominal[i]);
    }
}

void TestLevelArithmetic::rangeFunctions_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QVector<double>>("data");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<double>("expected");

    // An index of -1 leaves that end open, so -1, -1 takes the whole vector. Two equal levels add
    // up to 90 + 10 * log10(2) = 93.0103.
    QTest::newRow("sumLog 90+90") << "sumLog" << QVector<double>{90, 90} << -1 << -1 << 93.0103;
    QTest::newRow("meanLog 90,90") << "meanLog" << QVector<double>{90, 90} << -1 << -1 << 90.0;
    // Levels are averaged as powers: 10 * log10((10^8 + 10^10) / 2) = 97.0329, far from the
    // arithmetic mean of 90.
    QTest::newRow("meanLog 80,100") << "meanLog" << QVector<double>{80, 100} << -1 << -1 << 97.0329;
    QTest::newRow("meanLog 80,100 range 1..1")
        << "meanLog" << QVector<double>{80, 100} << 1 << 1 << 100.0;
    QTest::newRow("meanSquare range 0..1")
        << "meanSquare" << QVector<double>{1, -1, 0.5} << 0 << 1 << 1.0;
    QTest::newRow("meanSquare whole")
        << "meanSquare" << QVector<double>{1, -1, 0.5} << -1 << -1 << 0.75;
    QTest::newRow("sum whole") << "sum" << QVector<double>{1, -1, 0.5} << -1 << -1 << 0.5;
    QTest::newRow("sum from 1") << "sum" << QVector<double>{1, -1, 0.5} << 1 << -1 << -0.5;
    QTest::newRow("sumSquare whole")
        << "sumSquare" << QVector<double>{1, -1, 0.5} << -1 << -1 << 2.25;
    // Indexes 3 to 1000 inclusive are 998 values of 0.25 each, 249.5 in all.
    QTest::newRow("sumSquare long range")
        << "sumSquare" << QVector<double>(1001, 0.5) << 3 << 1000 << 249.5;
    // Explicit indexes outside the vector are clamped to it.
    QTest::newRow("sum last past end") << "sum" << QVector<double>{1, 2, 3} << 1 << 10 << 5.0;
    // The mean must divide by the 2 values really there, not by the 6 asked for, which would give
    // about 92.26.
    QTest::newRow("meanLog last past end")
        << "meanLog" << QVector<double>{80, 100} << 0 << 5 << 97.0329;
    QTest::newRow("sumSquare first below zero")
        << "sumSquare" << QVector<double>{2, 3} << -7 << 0 << 4.0;
}

// Turns the function name of a data row into the call. Any name not listed ends up in meanLog(),
// so a misspelt one in a new row would quietly test the wrong function.
static double call(const QString &function, const QVector<double> &data, int first, int last)
{
    if (function == "sum")
        return sum(data, first, last);
    if (function == "sumSquare")
        return sumSquare(data, first, last);
    if (function == "meanSquare")
        return meanSquare(data, first, last);
    if (function == "sumLog")
        return sumLog(data, first, last);
    return meanLog(data, first, last);
}

void TestLevelArithmetic::rangeFunctions()
{
    QFETCH(QString, function);
    QFETCH(QVector<double>, data);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(double, expected);
    const double value = call(function, data, first, last);
    // Expected values carry four decimals; 5e-5 is half a unit of the last.
    QVERIFY2(std::abs(value - expected) < 5e-5, qPrintable(QString::number(value, 'f', 6)));
}

void TestLevelArithmetic::emptyRanges()
{
    const QVector<double> empty;
    QCOMPARE(sum(empty), 0.0);
    QCOMPARE(sumSquare(empty), 0.0);
    // A mean over nothing has no value and must come back as NaN rather than 0, which would read
    // as a real result.
    QVERIFY(std::isnan(meanSquare(empty)));
    QVERIFY(std::isnan(meanLog(empty)));
    // The power sum of nothing is 0, and its logarithm is minus infinity.
    const double s = sumLog(empty);
    QVERIFY(std::isinf(s) && s < 0);
    // A range entirely past the end of a vector is empty too, and reads nothing.
    QCOMPARE(sum({1.0, 2.0}, 5, 9), 0.0);
    // A last index of 0 is an ordinary index, so 1 to 0 is empty, whereas 1 to -1 runs to the end.
    QCOMPARE(sum({1.0, 2.0}, 1, 0), 0.0);
}

using Rows = QVector<QVector<double>>;

void TestLevelArithmetic::rowMeanLog_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QVector<double>>("expected");

    // The mean runs down each column: 90 and 90 give 90, while 60 and 80 give 10 * log10((10^6 +
    // 10^8) / 2) = 77.0329.
    QTest::newRow("two rows") << Rows{{90, 60}, {90, 80}} << -1 << -1
                              << QVector<double>{90, 77.0329};
    // The range selects rows, not columns.
    QTest::newRow("second row only")
        << Rows{{90, 60}, {70, 80}} << 1 << 1 << QVector<double>{70, 80};
    QTest::newRow("no rows") << Rows{} << -1 << -1 << QVector<double>{};
    // A short row contributes to the columns it has; the others average over the rows that
    // have them.
    QTest::newRow("short row") << Rows{{90, 60}, {90}} << -1 << -1 << QVector<double>{90, 60};
    QTest::newRow("last past end")
        << Rows{{80, 80}, {100, 100}} << 0 << 9 << QVector<double>{97.0329, 97.0329};
}

void TestLevelArithmetic::rowMeanLog()
{
    QFETCH(Rows, rows);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QVector<double>, expected);
    const QVector<double> result = meanLog(rows, first, last);
    // Comparing the sizes first also keeps expected[i] in range in the loop.
    QCOMPARE(result.size(), expected.size());
    for (int i = 0; i < result.size(); ++i)
        QVERIFY2(std::abs(result[i] - expected[i]) < 5e-5, qPrintable(QString::number(result[i])));
}

void TestLevelArithmetic::interpolation_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<Points>("points");
    QTest::addColumn<QVector<double>>("queries");
    QTest::addColumn<QVector<double>>("expected");

    // The queries cover both outsides, where the end values hold (10 gives -1, 25000 gives 2), two
    // exact points, and 510, halfway between 20 and 1000 in plain Hz, which gives -0.5.
    const Points response{{20, -1}, {1000, 0}, {20000, 2}};
    const QVector<double> queries{10, 20, 510, 1000, 25000};
    const QVector<double> values{-1, -1, -0.5, 0, 2};
    QTest::newRow("three points") << response << queries << values;
    // Round brackets matter: they make five equal values, one per query, where braces would make a
    // vector of two.
    QTest::newRow("no points") << Points{} << queries << QVector<double>(5, 0.0);
    QTest::newRow("one point") << Points{{1000, 3}} << queries << QVector<double>(5, 3.0);
    QTest::newRow("unsorted points")
        << Points{{20000, 2}, {20, -1}, {1000, 0}} << queries << values;
    // One bad half is enough to drop a point, be it the frequency (nan) or the value (inf).
    QTest::newRow("non-finite points dropped")
        << Points{{20, -1}, {nan, 5}, {1000, 0}, {500, inf}, {20000, 2}} << queries << values;
    // Had the second point at 1000 won, that query would give 50 instead of 0.
    QTest::newRow("equal frequencies keep the first")
        << Points{{20, -1}, {1000, 0}, {1000, 50}, {20000, 2}} << queries << values;
    QTest::newRow("only non-finite points")
        << Points{{nan, 1}, {inf, 2}} << queries << QVector<double>(5, 0.0);
    // Results keep the order of the queries, so the values are reversed as well.
    QTest::newRow("descending queries") << response << QVector<double>{25000, 1000, 510, 20, 10}
                                        << QVector<double>{2, 0, -0.5, -1, -1};
    // Each query falls into a different segment, and the slope changes sign between them: 15 lies
    // halfway down from 10 to 0, 25 halfway up again.
    QTest::newRow("query between later points")
        << Points{{0, 0}, {10, 10}, {20, 0}, {30, 10}} << QVector<double>{5, 15, 25, 30}
        << QVector<double>{5, 5, 5, 10};
}

void TestLevelArithmetic::interpolation()
{
    QFETCH(Points, points);
    QFETCH(QVector<double>, queries);
    QFETCH(QVector<double>, expected);
    const QVector<double> result = interpolate(points, queries, Linear);
    QCOMPARE(result.size(), expected.size());
    for (int i = 0; i < result.size(); ++i)
        QVERIFY2(std::abs(result[i] - expected[i]) < 1e-12,
                 qPrintable(QString("query %1 gave %2").arg(queries[i]).arg(result[i])));
}

QTEST_GUILESS_MAIN(TestLevelArithmetic)
#include "tst_levelarithmetic.moc"
