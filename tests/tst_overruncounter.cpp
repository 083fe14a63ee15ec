#include "fakerecorderclock.h"
#include "engine/overruncounter.h"

#include <QtTest>

#include <memory>

// The overrun count and duration of one level, on a clock that moves only when told.

class TestOverrunCounter : public QObject
{
    Q_OBJECT

private slots:
    // Results one second apart, above the limit or not: the steps they give, the runs counted and
    // the time they lasted.
    void runsCountedAndTimed_data()
    {
        QTest::addColumn<QVector<bool>>("over");
        QTest::addColumn<QVector<int>>("steps");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("elapsedMs");
        using S = OverrunCounter;
        QTest::newRow("never over")
            << QVector<bool>{false, false} << QVector<int>{S::Under, S::Under} << 0 << qint64(0);
        QTest::newRow("one run, ended")
            << QVector<bool>{true, true, true, false}
            << QVector<int>{S::Started, S::Running, S::Running, S::Under} << 1 << qint64(3000);
        QTest::newRow("two runs, the second still going on")
            << QVector<bool>{true, false, true, true}
            << QVector<int>{S::Started, S::Under, S::Started, S::Running} << 2 << qint64(2000);
        QTest::newRow("a single result over")
            << QVector<bool>{true} << QVector<int>{S::Started} << 1 << qint64(0);
    }
    void runsCountedAndTimed()
    {
        QFETCH(QVector<bool>, over);
        QFETCH(QVector<int>, steps);
        QFETCH(int, count);
        QFETCH(qint64, elapsedMs);
        const auto clock = std::make_shared<FakeRecorderClock>();
        OverrunCounter counter(clock);
        QVector<int> taken;
        for (int i = 0; i < over.size(); ++i) {
            if (i > 0)
                clock->advance(1000);
            taken.append(counter.offer(over.at(i), clock->mono));
        }
        QCOMPARE(taken, steps);
        QCOMPARE(counter.count(), count);
        QCOMPARE(counter.elapsedUntil(clock->mono), elapsedMs);
    }

    // A running run lasts until the latest result, not until now: results that stop coming (a lost
    // microphone) do not make it grow.
    void runningRunEndsAtTheLatestResult()
    {
        const auto clock = std::make_shared<FakeRecorderClock>();
        OverrunCounter counter(clock);
        counter.offer(true, clock->mono);
        clock->advance(2000);
        counter.offer(true, clock->mono);
        const qint64 latest = clock->mono;
        clock->advance(3600 * 1000);
        QCOMPARE(counter.elapsedUntil(latest), qint64(2000));

        // A wall clock set back changes nothing: durations come from the monotonic clock.
        clock->now = clock->now.addSecs(-7200);
        QCOMPARE(counter.elapsedUntil(latest), qint64(2000));
    }

    void resetForgetsEveryRun()
    {
        const auto clock = std::make_shared<FakeRecorderClock>();
        OverrunCounter counter(clock);
        counter.offer(true, clock->mono);
        clock->advance(1000);
        counter.offer(false, clock->mono);
        counter.offer(true, clock->mono);
        clock->advance(5000);
        counter.reset();
        QCOMPARE(counter.count(), 0);
        QCOMPARE(counter.elapsedUntil(clock->mono), qint64(0));
        // The run that was going on is counted again from its next result over the limit.
        QCOMPARE(counter.offer(true, clock->mono), OverrunCounter::Started);
        QCOMPARE(counter.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestOverrunCounter)
#include "tst_overruncounter.moc"
