// The recorder's time sources: the system clock it reads by default and the stopwatch it times
// durations with, on a clock that moves only when told.
#include "engine/recorderclock.h"
#include "fakerecorderclock.h"

#include <QtTest>

#include <memory>

class TestRecorderClock : public QObject
{
    Q_OBJECT

private slots:
    void systemClockFollowsTheWallClockAndNeverGoesBack()
    {
        RecorderClock clock;
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = clock.currentDateTime();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(before <= now && now <= after);
        QCOMPARE(now.timeSpec(), Qt::LocalTime);

        qint64 last = clock.monotonicMs();
        for (int i = 0; i < 1000; ++i) {
            const qint64 reading = clock.monotonicMs();
            QVERIFY(reading >= last);
            last = reading;
        }
    }

    void stopwatchTimesFromItsStart()
    {
        auto clock = std::make_shared<FakeRecorderClock>();
        RecorderStopwatch watch(clock);
        QVERIFY(!watch.isValid());
        clock->advance(5000);
        QCOMPARE(watch.elapsed(), qint64(0));
        QCOMPARE(watch.elapsedUntil(clock->mono), qint64(0));

        watch.start();
        QVERIFY(watch.isValid());
        QCOMPARE(watch.elapsed(), qint64(0));
        clock->advance(1500);
        QCOMPARE(watch.elapsed(), qint64(1500));
        QCOMPARE(watch.elapsedUntil(clock->mono + 250), qint64(1750));

        // A step of the wall clock alone (a time correction) leaves durations alone.
        clock->now = clock->now.addSecs(-3600);
        QCOMPARE(watch.elapsed(), qint64(1500));

        // A new start counts from then.
        watch.start();
        clock->advance(200);
        QCOMPARE(watch.elapsed(), qint64(200));

        watch.invalidate();
        QVERIFY(!watch.isValid());
        QCOMPARE(watch.elapsed(), qint64(0));
        QCOMPARE(watch.elapsedUntil(clock->mono), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestRecorderClock)
#include "tst_recorderclock.moc"
