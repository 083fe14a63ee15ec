#include "engine/loudestselection.h"

#include <QtTest>

#include <cmath>

// The loudest rows of a room calibration, kept with their band vectors.

class TestLoudestSelection : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheHighest_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QVector<double>>("offered");
        QTest::addColumn<QVector<double>>("kept");
        QTest::newRow("fewer than kept") << 3 << QVector<double>{90, 80} << QVector<double>{80, 90};
        QTest::newRow("highest, ascending")
            << 2 << QVector<double>{85, 95, 70, 90, 60} << QVector<double>{90, 95};
        QTest::newRow("one") << 1 << QVector<double>{85, 95, 70} << QVector<double>{95};
        QTest::newRow("none offered") << 2 << QVector<double>{} << QVector<double>{};
    }
    void keepsTheHighest()
    {
        QFETCH(int, keep);
        QFETCH(QVector<double>, offered);
        QFETCH(QVector<double>, kept);
        LoudestSelection selection(keep);
        for (double value : offered)
            selection.offer(value, {value});
        QCOMPARE(selection.values(), kept);
        // Each kept level brought its own bands.
        QCOMPARE(selection.bandLevels().size(), kept.isEmpty() ? 0 : 1);
    }

    // A level equal to the lowest kept one leaves the earlier row in place once the selection is
    // full; before that, it is kept beside it.
    void equalLevels()
    {
        LoudestSelection selection(2);
        selection.offer(90, {1, 1});
        selection.offer(80, {2, 2});
        selection.offer(80, {3, 3});
        QCOMPARE(selection.values(), (QVector<double>{80, 90}));
        // The rows of 90 and of the first 80 (1 and 2 dB in each band), not the later 80 (3 dB).
        const double mean = 10 * std::log10((std::pow(10.0, 0.1) + std::pow(10.0, 0.2)) / 2);
        QCOMPARE(selection.bandLevels(), (QVector<double>{mean, mean}));
    }

    // The band levels are the energy means of the kept rows, band by band.
    void bandLevelsAreEnergyMeans()
    {
        LoudestSelection selection(2);
        selection.offer(100, {90, 60});
        selection.offer(50, {0, 0});
        selection.offer(99, {80, 60});
        const QVector<double> levels = selection.bandLevels();
        QCOMPARE(levels.size(), 2);
        QVERIFY(std::abs(levels[0] - 10 * std::log10((1e9 + 1e8) / 2)) < 1e-9);
        QVERIFY(std::abs(levels[1] - 60.0) < 1e-9);
        QVERIFY(LoudestSelection(3).bandLevels().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLoudestSelection)
#include "tst_loudestselection.moc"
