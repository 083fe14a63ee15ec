// The times of day of a timed concert, seen from a given moment.
#include "app/concertschedule.h"

#include <QtTest>

class TstConcertSchedule : public QObject
{
    Q_OBJECT

private slots:
    void schedule_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("startInMs");
        QTest::addColumn<qint64>("endInMs");

        const qint64 min = 60 * 1000;
        const qint64 hour = 60 * min;
        // The offsets count from the given moment: 18:00 to 20:30 is 2 h 30 min and 18:00 to 23:00
        // is 5 h.
        QTest::newRow("later today") << QTime(18, 0) << "20:30"
                                     << "23:00" << true << 2 * hour + 30 * min << 5 * hour;
        // The window closed at 23:00, so both times move to the next day: 30 min to midnight plus
        // 20 h 30 min gives 21 h.
        QTest::newRow("past today: tomorrow")
            << QTime(23, 30) << "20:30"
            << "23:00" << true << 21 * hour << 23 * hour + 30 * min;
        // A start already past inside the window gives 0, not a negative offset. The qint64 is
        // spelled out because the value's type must match the column's.
        QTest::newRow("inside: at once") << QTime(21, 0) << "20:30"
                                         << "23:00" << true << qint64(0) << 2 * hour;
        QTest::newRow("start now: at once") << QTime(20, 30) << "20:30"
                                            << "23:00" << true << qint64(0) << 2 * hour + 30 * min;
        // The end does not belong to the window: at 23:00 exactly the next one is meant, ending 24
        // h later.
        QTest::newRow("end now: next window")
            << QTime(23, 0) << "20:30"
            << "23:00" << true << 21 * hour + 30 * min << 24 * hour;
        QTest::newRow("overnight, before") << QTime(18, 0) << "22:00"
                                           << "02:00" << true << 4 * hour << 8 * hour;
        QTest::newRow("overnight, inside before midnight")
            << QTime(23, 0) << "22:00"
            << "02:00" << true << qint64(0) << 3 * hour;
        // The window opened the evening before, so at 01:00 the schedule has to look back a day to
        // find that it is inside; 1 h remains.
        QTest::newRow("overnight, inside after midnight")
            << QTime(1, 0) << "22:00"
            << "02:00" << true << qint64(0) << 1 * hour;
        QTest::newRow("overnight, after the end") << QTime(3, 0) << "22:00"
                                                  << "02:00" << true << 19 * hour << 23 * hour;
        // Equal times mean a full day, not an empty window: from noon, the window that opened at
        // midnight has 12 h left.
        QTest::newRow("end equals start: a whole day") << QTime(12, 0) << "00:00"
                                                       << "00:00" << true << qint64(0) << 12 * hour;
        // One unreadable time makes the whole schedule invalid, and both offsets are then 0 even
        // though the other time is good.
        QTest::newRow("invalid start") << QTime(12, 0) << "25:00"
                                       << "23:00" << false << qint64(0) << qint64(0);
        QTest::newRow("invalid end") << QTime(12, 0) << "20:00"
                                     << "soon" << false << qint64(0) << qint64(0);
        QTest::newRow("empty") << QTime(12, 0) << ""
                               << "" << false << qint64(0) << qint64(0);
    }

    void schedule()
    {
        QFETCH(QTime, now);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, valid);
        QFETCH(qint64, startInMs);
        QFETCH(qint64, endInMs);

        // UTC: the day has 24 hours whatever the time zone of the machine.
        const QDateTime moment(QDate(2026, 3, 7), now, Qt::UTC);
        const ConcertSchedule schedule = concertSchedule(moment, start, end);
        QCOMPARE(schedule.valid, valid);
        QCOMPARE(schedule.startInMs, startInMs);
        QCOMPARE(schedule.endInMs, endInMs);
        // Holds for each valid row, the overnight ones included, where the end is the smaller time
        // of day.
        if (valid)
            QVERIFY(schedule.endInMs > schedule.startInMs);
    }
};

QTEST_GUILESS_MAIN(TstConcertSchedule)
#include "tst_concertschedule.moc"
