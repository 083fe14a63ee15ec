/*
 * Tests two chart models that merge consecutive records into buckets, one row per full bucket,
 * once more than 600 rows are shown. The helpers append records or read a cell, and the tests
 * compare row counts, bucket values, ranges and signals with figures worked out by hand. The
 * thinning is decided once per append call, so the way records are split into calls is part of
 * each expected figure. The last test puts a QML line chart on a model and compares its points
 * with the rows.
 */
#include "app/qmlcorrectionmodel.h"
#include "app/qmlrealtimemodel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace
{

// Records appended one at a time, value = position, so bucket maxima are predictable.
void fillRealTime(QMLRealTimeModel &p_model, int p_count, int p_start = 0)
{
    // 1000LL makes the product 64 bits wide. A second call has to pass the number of records
    // already appended as p_start, or times and values would start again at 0.
    for (int i = p_start; i < p_start + p_count; ++i)
        p_model.appendData(1000LL * i, i, i + 0.5, i + 0.25, i + 0.75);
}

void fillCorrection(QMLCorrectionModel &p_model, int p_count)
{
    // One record per call matters: 602 records in a single call would stay 602 rows instead of
    // becoming 301. Each fill starts again at 80 and 90.
    for (int i = 0; i < p_count; ++i)
        p_model.appendRows({80.0 + i}, {90.0 + i});
}

QVariant cell(const QAbstractItemModel &p_model, int p_row, int p_column,
              int p_role = Qt::DisplayRole)
{
    return p_model.data(p_model.index(p_row, p_column), p_role);
}

// Exposes createIndex, so that data() can be asked about rows the model does not show.
template <typename Model> class Probe : public Model
{
public:
    using Model::createIndex;
};

} // namespace

class TestChartModels : public QObject
{
    Q_OBJECT

private slots:
    // Rows shown after n records appended one by one: the thinning raises the decimation by one
    // at the append that finds more than 600 shown rows.
    void decimation_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("rows");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("599") << 599 << 599;
        QTest::newRow("600") << 600 << 600;
        QTest::newRow("601 shows one row too many") << 601 << 601;
        // Record 602 finds 601 rows, so the decimation goes to 2 and 602 / 2 = 301 rows remain.
        QTest::newRow("602 halves") << 602 << 301;
        QTest::newRow("603") << 603 << 301;
        QTest::newRow("604") << 604 << 302;
        QTest::newRow("1201: last bucket incomplete") << 1201 << 600;
        QTest::newRow("1202") << 1202 << 601;
        QTest::newRow("1203 thirds") << 1203 << 401;
        // At decimation 3, 1803 records make 601 rows; the next one raises it to 4, and 1804 / 4 =
        // 451.
        QTest::newRow("1804 quarters") << 1804 << 451;
    }

    void decimation()
    {
        QFETCH(int, records);
        QFETCH(int, rows);
        // The tester checks the whole model at every change: it watches the last appends, which
        // are the ones that thin or complete a bucket.
        const int unwatched = qMax(0, records - 6);

        QMLRealTimeModel realTime;
        fillRealTime(realTime, unwatched);
        // With 602 records, 596 go in unwatched and the tester sees the last six, the thinning
        // among them. In Fatal mode an inconsistency ends the whole program, not just this row.
        QAbstractItemModelTester realTimeTester(
            &realTime, QAbstractItemModelTester::FailureReportingMode::Fatal);
        fillRealTime(realTime, records - unwatched, unwatched);
        QCOMPARE(realTime.rowCount(), rows);

        QMLCorrectionModel correction;
        fillCorrection(correction, unwatched);
        QAbstractItemModelTester correctionTester(
            &correction, QAbstractItemModelTester::FailureReportingMode::Fatal);
        fillCorrection(correction, records - unwatched);
        QCOMPARE(correction.rowCount(), rows);
    }

    // Exactly the completed rows are announced, never a row that does not exist yet.
    void insertedRowsAreAnnounced()
    {
        QMLCorrectionModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        fillCorrection(model, 602); // decimation 2, 301 rows
        // The spies are created after the fill, so that signals from the first 602 records are not
        // counted.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        model.appendRows({1.0}, {1.0}); // 603 records: bucket incomplete
        QCOMPARE(inserted.count(), 0);
        model.appendRows({1.0}, {1.0}); // 604 records: row 301 complete
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 301);
        QCOMPARE(inserted.at(0).at(2).toInt(), 301);

        inserted.clear();
        // 302 rows are shown before this call and 611 / 2 = 305 after it, so three rows come in
        // one signal while the last record waits for a partner.
        model.appendRows(QVector<double>(7, 1.0), QVector<double>(7, 2.0)); // 611: rows 302..304
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 302);
        QCOMPARE(inserted.at(0).at(2).toInt(), 304);
        QCOMPARE(model.rowCount(), 305);
        // Growth at an unchanged decimation has to insert rows; a reset would make attached views
        // rebuild everything.
        QCOMPARE(reset.count(), 0);
    }

    // A whole series in one call is shown at the current decimation; the next call thins.
    void appendRowsSeries()
    {
        QMLCorrectionModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy xMax(&model, &QMLCorrectionModel::xMaxChanged);

        model.appendRows({1, 2, 3}, {4, 5, 6});
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.xMin(), 0);
        QCOMPARE(model.xMax(), 2);
        // Three records in one call, yet one notification.
        QCOMPARE(xMax.count(), 1);
        model.appendRows({7, 8}, {9, 10});
        QCOMPARE(cell(model, 3, 0).toInt(), 3);
        QCOMPARE(cell(model, 4, 0).toInt(), 4);
        QCOMPARE(model.xMax(), 4);

        model.appendRows(QVector<double>(1500, 70.0), QVector<double>(1500, 75.0));
        QCOMPARE(model.rowCount(), 1505);
        // This call finds 1505 rows and raises the decimation by a single step, to 2, although 753
        // rows are still more than 600. xMax is the position of the last record, 1505, while the
        // last row starts at 1504.
        model.appendRows({1.0}, {1.0});
        QCOMPARE(model.rowCount(), 1506 / 2);
        QCOMPARE(model.xMax(), 1505);
    }

    void appendRowsUnequalOrEmpty_data()
    {
        QTest::addColumn<QVector<double>>("dBAs");
        QTest::addColumn<QVector<double>>("dBCs");
        QTest::addColumn<int>("rows");
        QTest::newRow("both empty") << QVector<double>() << QVector<double>() << 0;
        QTest::newRow("dBC empty") << QVector<double>{80, 81} << QVector<double>() << 0;
        QTest::newRow("dBA empty") << QVector<double>() << QVector<double>{80, 81} << 0;
        QTest::newRow("more dBA") << QVector<double>{80, 81, 82} << QVector<double>{90, 91} << 2;
        QTest::newRow("more dBC") << QVector<double>{80} << QVector<double>{90, 91, 92} << 1;
    }

    void appendRowsUnequalOrEmpty()
    {
        QFETCH(QVector<double>, dBAs);
        QFETCH(QVector<double>, dBCs);
        QFETCH(int, rows);

        QMLCorrectionModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The shorter list sets the number of records: 80, 81, 82 with 90, 91 gives two rows, and
        // 82 is dropped.
        model.appendRows(dBAs, dBCs);
        QCOMPARE(model.rowCount(), rows);
        for (int row = 0; row < rows; ++row) {
            QCOMPARE(cell(model, row, 0).toInt(), row);
            QCOMPARE(cell(model, row, 1).toDouble(), dBAs.at(row));
            QCOMPARE(cell(model, row, 2).toDouble(), dBCs.at(row));
        }
        QCOMPARE(model.xMax(), qMax(rows - 1, 0));
    }

    // Each column shows the maximum of its own field over the bucket, wherever it lies.
    void bucketMaxima()
    {
        QMLRealTimeModel realTime;
        fillRealTime(realTime, 1203); // decimation 3
        QAbstractItemModelTester tester(&realTime,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        // clear() drops the records but keeps the decimation, so three new records are needed
        // before the first row appears.
        realTime.clear();
        QCOMPARE(realTime.rowCount(), 0);

        // time, slowLAeq, slowLCeq, recordLAeq, recordLCeq
        realTime.appendData(5000, 80.0, 60.0, 70.0, 50.0);
        realTime.appendData(6000, 85.5, 59.0, 71.0, 40.0);
        QCOMPARE(realTime.rowCount(), 0);
        realTime.appendData(7000, 83.0, 58.0, 72.5, 45.0);
        QCOMPARE(realTime.rowCount(), 1);
        // The time is the exception to the maximum: it is that of the first record, 5000, not
        // 7000.
        QCOMPARE(cell(realTime, 0, 0), QVariant::fromValue<qlonglong>(5000));
        // 85.5 comes from the second record, 60.0 from the first and 72.5 from the third, so a row
        // copied from one record would fail.
        QCOMPARE(cell(realTime, 0, 1).toDouble(), 85.5);
        QCOMPARE(cell(realTime, 0, 2).toDouble(), 60.0);
        QCOMPARE(cell(realTime, 0, 5).toDouble(), 72.5);
        QCOMPARE(cell(realTime, 0, 6).toDouble(), 50.0);

        QMLCorrectionModel correction;
        fillCorrection(correction, 1203);
        correction.clear();
        // The second list is negative throughout, so a maximum that starts from 0 would show 0
        // instead of -1.
        correction.appendRows({80.0, 85.5, 83.0}, {-3.0, -1.0, -2.0});
        QCOMPARE(correction.rowCount(), 1);
        QCOMPARE(cell(correction, 0, 0).toInt(), 0);
        QCOMPARE(cell(correction, 0, 1).toDouble(), 85.5);
        QCOMPARE(cell(correction, 0, 2).toDouble(), -1.0);
    }

    void invalidCells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        // Columns 3 and 4 are within columnCount() but hold no value; 7 is the first column past
        // the end.
        QTest::newRow("column 3") << 0 << 3 << int(Qt::DisplayRole);
        QTest::newRow("column 4") << 0 << 4 << int(Qt::DisplayRole);
        QTest::newRow("column 7") << 0 << 7 << int(Qt::DisplayRole);
        QTest::newRow("incomplete bucket") << 2 << 1 << int(Qt::DisplayRole);
        QTest::newRow("edit role") << 0 << 1 << int(Qt::EditRole);
        QTest::newRow("user role") << 0 << 0 << int(Qt::UserRole);
    }

    void invalidCells()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, role);

        Probe<QMLRealTimeModel> model;
        fillRealTime(model, 602); // decimation 2: rows 0..300, record 601 not shown
        fillRealTime(model, 1, 602);
        QCOMPARE(model.rowCount(), 301);
        // Row 2 in the table stands for row 301, the bucket that the record at position 602 has
        // opened but not filled.
        const QModelIndex index = model.createIndex(row == 2 ? 301 : row, column);
        QVERIFY(!model.data(index, role).isValid());
        // Counter-check: a data() that answers nothing at all would pass the line above.
        QVERIFY(model.data(model.index(0, 1), Qt::DisplayRole).isValid());
    }

    void emptyModels()
    {
        Probe<QMLRealTimeModel> realTime;
        Probe<QMLCorrectionModel> correction;
        QCOMPARE(realTime.rowCount(), 0);
        QCOMPARE(realTime.columnCount(), 7);
        QCOMPARE(correction.columnCount(), 3);
        QCOMPARE(realTime.xMin(), 0);
        QCOMPARE(realTime.xMax(), 0);
        QCOMPARE(correction.xMin(), 0);
        QCOMPARE(correction.xMax(), 0);
        // These indexes are well formed but point into an empty model, so data() has to check the
        // row itself.
        QVERIFY(!realTime.data(realTime.createIndex(0, 0)).isValid());
        QVERIFY(!correction.data(correction.createIndex(0, 0)).isValid());
        QVERIFY(!realTime.data(QModelIndex()).isValid());
    }

    // xMin/xMax follow the first and last record (low 32 bits of the time) and are notified.
    void timeRange()
    {
        QMLRealTimeModel model;
        QSignalSpy xMin(&model, &QMLRealTimeModel::xMinChanged);
        QSignalSpy xMax(&model, &QMLRealTimeModel::xMaxChanged);
        const qint64 start = 1700000000000LL;
        model.appendData(start, 1, 2, 3, 4);
        model.appendData(start + 60000, 1, 2, 3, 4);
        // The start does not fit an int: its low 32 bits read as -807049216, and those of the end
        // as -806989216. The difference is still 60000, and the cells keep the full time.
        QCOMPARE(model.xMin(), static_cast<int>(start));
        QCOMPARE(model.xMax(), static_cast<int>(start + 60000));
        // The second record moves only the end, so xMin was notified once and xMax twice; clear()
        // then adds one to each.
        QCOMPARE(xMin.count(), 1);
        QCOMPARE(xMax.count(), 2);
        QCOMPARE(cell(model, 1, 0).toLongLong(), start + 60000);

        model.clear();
        QCOMPARE(model.xMin(), 0);
        QCOMPARE(model.xMax(), 0);
        QCOMPARE(xMin.count(), 2);
        QCOMPARE(xMax.count(), 3);
    }

    // A line chart fed through a vertical model mapper keeps one point per shown row, with the
    // row's values, while the model grows across a change of decimation.
    void chartMapperFollowsRows()
    {
        QMLCorrectionModel model;
        QQmlEngine engine;
        // The name has to be in the context before the component is created, or chartModel would
        // not resolve. The model is declared before the engine and so outlives the chart that
        // reads it.
        engine.rootContext()->setContextProperty(QStringLiteral("chartModel"), &model);
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\n"
                          "import QtCharts 2.15\n"
                          "ChartView {\n"
                          "    width: 400; height: 300\n"
                          "    property alias series: line\n"
                          "    LineSeries {\n"
                          "        id: line\n"
                          "        VXYModelMapper { model: chartModel; xColumn: 0; yColumn: 1 }\n"
                          "    }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> chart(component.create());
        QVERIFY2(chart, qPrintable(component.errorString()));
        QObject *series = chart->property("series").value<QObject *>();
        QVERIFY(series);

        auto pointCount = [series] { return series->property("count").toInt(); };
        auto pointY = [series](int p_index) {
            QPointF point;
            QMetaObject::invokeMethod(series, "at", Q_RETURN_ARG(QPointF, point),
                                      Q_ARG(int, p_index));
            return point.y();
        };

        // The first three steps reach 602 rows without thinning, as the third call finds only 305.
        // The next single record halves them to 301, and the remaining steps grow the model to 615
        // / 2 = 307 rows.
        for (int step : {5, 300, 297, 1, 1, 1, 3, 7}) {
            model.appendRows(QVector<double>(step, 80.0 + step), QVector<double>(step, 90.0));
            QCOMPARE(pointCount(), model.rowCount());
        }
        // 615 records were appended, so fewer rows prove that the decimation did change.
        QVERIFY(model.rowCount() < 615);
        // Counts could match while points are stale, so the values are compared too. Row 2 joins a
        // record of 85 with one of 380 and has to show 380.
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(pointY(row), cell(model, row, 1).toDouble());
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv); // the chart draws through a graphics scene
    TestChartModels test;
    // qExec() returns the number of failed tests, so the exit code is 0 when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chartmodels.moc"
