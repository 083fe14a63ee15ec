#include "engine/correctiontable.h"

#include <QtTest>

#include <memory>

// The correction table's rows on their own: created, reset, filled from a correction result and
// listed for the measurement file.

namespace
{

QVariantList repeated(int p_count, const QVariant &p_value)
{
    QVariantList values;
    for (int i = 0; i < p_count; ++i)
        values.append(p_value);
    return values;
}

// Deletes the rows when the test ends, the replaced ones included (they wait for the event loop).
struct OwnedRows {
    CorrectionTable::Rows rows = CorrectionTable::create();
    ~OwnedRows()
    {
        qDeleteAll(rows);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Translates every text of the recorder into capitals.
class ShoutingTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *p_context, const char *p_source, const char *, int) const override
    {
        return qstrcmp(p_context, "DataMusicRecordMgr") == 0
                   ? QString::fromLatin1(p_source).toUpper()
                   : QString();
    }
};

} // namespace

class TestCorrectionTable : public QObject
{
    Q_OBJECT

private slots:
    void created()
    {
        OwnedRows t;
        QCOMPARE(t.rows.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6}));
        QCOMPARE(t.rows[0]->measureList(), QVariantList({31, 63, 125, 250, 500, 1000, 2000, 4000,
                                                         8000, 16000, "LAeq", "LCeq"}));
        const QStringList labels = {"Octave ( Hz )",
                                    "Mesures salle ( dBA )",
                                    "Mesures console ( dBA )",
                                    "Correction appliquee ( dBA )",
                                    "Mesures salle ( dBC )",
                                    "Mesures console ( dBC )",
                                    "Correction appliquee ( dBC )"};
        for (int key = 0; key < CorrectionTable::RowCount; ++key)
            QCOMPARE(t.rows[key]->label(), labels.at(key));
        for (int key = 1; key < CorrectionTable::RowCount; ++key)
            QCOMPARE(t.rows[key]->measureList(), repeated(12, QString()));
    }

    // Each part of a result fills its own rows: the bands, then the A total in the dBA rows and
    // the C total in the dBC rows, 0 for the other; a part without bands leaves its rows alone.
    void filled()
    {
        OwnedRows t;
        MusicCorrectionResults c;
        c.roomBandsA = QVector<double>(10, 80);
        c.roomLA = 90;
        c.correctionC = QVector<double>(10, -1.25);
        c.correctionLC = -1.25;
        CorrectionTable::fill(t.rows, c);
        QCOMPARE(t.rows[1]->measureList(), repeated(10, 80.0) << 90.0 << 0);
        QCOMPARE(t.rows[6]->measureList(), repeated(10, -1.25) << 0 << -1.25);
        QCOMPARE(t.rows[6]->measureList().at(10).type(), QVariant::Int);
        for (int key : {2, 3, 4, 5})
            QCOMPARE(t.rows[key]->measureList(), repeated(12, QString()));
    }

    // A reset row is a new object with the empty values; the old one goes with the event loop.
    void resetReplacesTheRow()
    {
        OwnedRows t;
        MusicCorrectionResults c;
        c.consoleBandsA = QVector<double>(10, 78.5);
        CorrectionTable::fill(t.rows, c);
        QPointer<CorrectionResult> old = t.rows[2];
        CorrectionTable::resetRow(t.rows, 2);
        QVERIFY(t.rows[2] != old.data());
        QCOMPARE(t.rows[2]->label(), QStringLiteral("Mesures console ( dBA )"));
        QCOMPARE(t.rows[2]->measureList(), repeated(12, QString()));
        QVERIFY(!old.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
    }

    // The views show the labels translated, the file shows them as written, in key order, with
    // the rows' values.
    void fileRows()
    {
        ShoutingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        OwnedRows t;
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(t.rows[4]->label(), QStringLiteral("MESURES SALLE ( DBC )"));
        MusicCorrectionResults c;
        c.roomBandsC = QVector<double>(10, 90.25);
        c.roomLC = 100.25;
        CorrectionTable::fill(t.rows, c);
        const auto rows = CorrectionTable::fileRows(t.rows);
        QCOMPARE(rows.size(), CorrectionTable::RowCount);
        QCOMPARE(rows.at(0).first, QStringLiteral("Octave ( Hz )"));
        QCOMPARE(rows.at(0).second, t.rows[0]->measureList());
        QCOMPARE(rows.at(4).first, QStringLiteral("Mesures salle ( dBC )"));
        QCOMPARE(rows.at(4).second, repeated(10, 90.25) << 0 << 100.25);
        QCOMPARE(rows.at(6).first, QStringLiteral("Correction appliquee ( dBC )"));
    }
};

QTEST_GUILESS_MAIN(TestCorrectionTable)
#include "tst_correctiontable.moc"
