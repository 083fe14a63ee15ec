// The automatic recording's decision alone, on a clock the test sets: trigger 75 dB, hold 5 s.
#include "app/automatictrigger.h"
#include "fakerecorderclock.h"

#include <QtTest>

#include <memory>

namespace
{

const int TriggerLevel = 75;
const qint64 HoldMs = 5000;

// One letter per action: '-' none, 'S' start, 'T' stop.
char letter(AutomaticTrigger::Action p_action)
{
    // There is no default label, so a compiler can warn about an action without a case; such an
    // action would read as '-'.
    switch (p_action) {
    case AutomaticTrigger::StartRecording:
        return 'S';
    case AutomaticTrigger::StopRecording:
        return 'T';
    case AutomaticTrigger::None:
        break;
    }
    return '-';
}

} // namespace

class TstAutomaticTrigger : public QObject
{
    Q_OBJECT

private slots:
    // Entry i of all four columns belongs to the same result. The loop in runs() goes by the
    // length of times, so the other columns must be as long.
    void runs_data()
    {
        QTest::addColumn<QVector<qint64>>("times");
        QTest::addColumn<QVector<double>>("levels");
        // Whether the recorder runs when each result comes.
        QTest::addColumn<QString>("recording");
        QTest::addColumn<QString>("actions");

        // The hold must be exceeded: at 5000 the run is exactly as old as the hold, at 5001 it is
        // past it. At 6000 the recorder already runs, so no second start comes.
        QTest::newRow("starts after the hold, not on it")
            << QVector<qint64>{0, 3000, 5000, 5001, 6000} << QVector<double>{80, 80, 80, 80, 80}
            << "FFFFT"
            << "---S-";
        QTest::newRow("the trigger level counts as below")
            << QVector<qint64>{0, 6000, 12000} << QVector<double>{75, 75, 75} << "FFF"
            << "---";
        // The run below begins at 5002 with the level of 75. At 10002 it is 5000 ms old, which is
        // not enough; at 10003 it is 5001 ms old.
        QTest::newRow("stops after the hold below")
            << QVector<qint64>{0, 5001, 5002, 10002, 10003} << QVector<double>{80, 80, 75, 70, 60}
            << "FFTTT"
            << "-S--T";
        // The 70 at 4500 discards the first run and 4600 begins another, so 9000 is only 4400 ms
        // in and 9601 is 5001 ms in.
        QTest::newRow("one result below ends the run")
            << QVector<qint64>{0, 4000, 4500, 4600, 9000, 9601}
            << QVector<double>{80, 80, 70, 80, 80, 80} << "FFFFFF"
            << "-----S";
        // The run below restarts at 8000, so at 8101 it is 101 ms old, although almost all results
        // were below.
        QTest::newRow("one result above ends the run below")
            << QVector<qint64>{0, 3000, 3100, 8000, 8101} << QVector<double>{60, 60, 90, 60, 60}
            << "TTTTT"
            << "-----";
        QTest::newRow("a recorder in the wanted state is left alone")
            << QVector<qint64>{0, 6000, 7000} << QVector<double>{80, 80, 80} << "TTT"
            << "---";
    }

    void runs()
    {
        QFETCH(QVector<qint64>, times);
        QFETCH(QVector<double>, levels);
        QFETCH(QString, recording);
        QFETCH(QString, actions);

        // The test and the trigger share this clock, so writing mono sets the time for the next
        // update().
        auto clock = std::make_shared<FakeRecorderClock>();
        AutomaticTrigger trigger(clock);
        QString seen;
        for (int i = 0; i < times.size(); ++i) {
            clock->mono = times[i];
            // The recorder's state comes from the row and is not fed back from the actions, so a
            // row must switch to 'T' itself after an 'S'.
            seen += letter(
                trigger.update(levels[i], TriggerLevel, HoldMs, recording[i] == QLatin1Char('T')));
        }
        QCOMPARE(seen, actions);
    }

    // A start that failed is not tried again during the same run above the trigger.
    void failedStartWaitsForTheNextRun()
    {
        auto clock = std::make_shared<FakeRecorderClock>();
        clock->mono = 0;
        AutomaticTrigger trigger(clock);
        QCOMPARE(trigger.update(80, TriggerLevel, HoldMs, false), AutomaticTrigger::None);
        clock->mono = 5001;
        QCOMPARE(trigger.update(80, TriggerLevel, HoldMs, false), AutomaticTrigger::StartRecording);
        // At 20000 the run is far past the hold and the recorder is off, so only the reported
        // failure holds back another start.
        trigger.recordingFailed();
        clock->mono = 20000;
        QCOMPARE(trigger.update(80, TriggerLevel, HoldMs, false), AutomaticTrigger::None);
        // The 70 ends the failed run. The next begins at 22000, and 27001 is 5001 ms into it.
        clock->mono = 21000;
        QCOMPARE(trigger.update(70, TriggerLevel, HoldMs, false), AutomaticTrigger::None);
        clock->mono = 22000;
        QCOMPARE(trigger.update(80, TriggerLevel, HoldMs, false), AutomaticTrigger::None);
        clock->mono = 27001;
        QCOMPARE(trigger.update(80, TriggerLevel, HoldMs, false), AutomaticTrigger::StartRecording);
    }

    // After a reset a run that began before counts from its next result.
    void resetForgetsTheRuns()
    {
        auto clock = std::make_shared<FakeRecorderClock>();
        clock->mono = 0;
        AutomaticTrigger trigger(clock);
        trigger.update(80, TriggerLevel, HoldMs, false);
        // Gives reset() two things to clear: a surviving run would start the recorder at 10000, a
        // surviving failure would prevent the start at 15001.
        trigger.recordingFailed();
        trigger.reset();
        clock->mono = 10000;
        QCOMPARE(trigger.update(80, TriggerLevel, HoldMs, false), AutomaticTrigger::None);
        clock->mono = 15000;
        QCOMPARE(trigger.update(80, TriggerLevel, HoldMs, false), AutomaticTrigger::None);
        clock->mono = 15001;
        QCOMPARE(trigger.update(80, TriggerLevel, HoldMs, false), AutomaticTrigger::StartRecording);
    }
};

QTEST_GUILESS_MAIN(TstAutomaticTrigger)
#include "tst_automatictrigger.moc"
