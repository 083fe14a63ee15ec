/*
 * Checks the text a measurement file is made of: the header, the minute lines and the results
 * blocks. The helpers at the top build fixed headers, rows and times, and the tests pass them
 * through a format object made for one locale, which settles the separator and the decimal mark.
 * File content is passed along as a byte array: a header starts it, minute lines are appended, and
 * a static function returns a new array with a results block put in place. Tests with a data
 * function run once per row.
 */
#include "engine/measurementfileformat.h"
#include "measurementfiletexts.h"

#include <QtTest>

// The measurement file's bytes from given values, compared byte for byte with the format's own
// lines; no recorder, no clock, no file.

namespace
{

using Format = MeasurementFileFormat;

// A table row: ten band values, then the LAeq and LCeq totals.
QVariantList row(const QVariant &p_band, const QVariant &p_totalA, const QVariant &p_totalC)
{
    // Gives twelve values in the column order of the octave list below, so index 0 is the 31 Hz
    // band and indexes 10 and 11 are the LAeq and LCeq totals.
    return repeated(10, p_band) << p_totalA << p_totalC;
}

const QVariantList Octaves = {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000, "LAeq", "LCeq"};

// The correction table as the recorder keeps it, without a calibration in use.
QVector<QPair<QString, QVariantList>> emptyTable()
{
    // Each row holds twelve cells even when they are empty, to match the twelve column titles.
    QVector<QPair<QString, QVariantList>> rows = {{"Octave ( Hz )", Octaves}};
    for (const char *label :
         {"Mesures salle ( dBA )", "Mesures console ( dBA )", "Correction appliquee ( dBA )",
          "Mesures salle ( dBC )", "Mesures console ( dBC )", "Correction appliquee ( dBC )"})
        rows.append({QString::fromLatin1(label), repeated(12, QString())});
    return rows;
}

// The header of the recordings of the concert "Gala".
Format::Header galaHeader()
{
    Format::Header h;
    h.establishment = QStringLiteral("Le Z\u00e9nith");
    h.configuration = QStringLiteral("Salle 1");
    h.deviceId = QStringLiteral("UMIK-1 7001234");
    h.eventName = QStringLiteral("Gala");
    // Both times are in seconds while the file shows minutes: 900 is written as 15.
    h.recordIntegrationTime = 60;
    h.slowIntegrationTime = 900;
    h.correctionDateTime = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    // The corrections are typed in, not computed here. They equal room minus console, 80.0 - 78.5
    // = 1.5, except the 31 Hz band, which gets a value with three decimals.
    QVariantList correctionA = row(1.5, 1.5, 0);
    correctionA[0] = 1.115;
    h.rows = {{"Octave ( Hz )", Octaves},
              {"Mesures salle ( dBA )", row(80.0, 90.0, 0)},
              {"Mesures console ( dBA )", row(78.5, 88.5, 0)},
              {"Correction appliquee ( dBA )", correctionA},
              {"Mesures salle ( dBC )", row(90.25, 0, 100.25)},
              {"Mesures console ( dBC )", row(91.5, 0, 101.5)},
              {"Correction appliquee ( dBC )", row(-1.25, 0, -1.25)}};
    return h;
}

QDateTime at(const QTime &p_time)
{
    return QDateTime(QDate(2026, 3, 7), p_time);
}

} // namespace

class TestMeasurementFileFormat : public QObject
{
    Q_OBJECT

private slots:
    // Header, a line, its block; a second recording's line and block in the same file.
    void twoRecordingsInOneFile_data() { addTwoRecordingsRows(); }
    // Content grows in the order a file would: header, line, block, then the second line and
    // block. The block is placed by its label line and not at the end, so the second one lands
    // ahead of the first.
    void twoRecordingsInOneFile()
    {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, expected);
        const Format format(locale);

        QByteArray content = format.header(galaHeader());
        content += format.minuteLine(level(at(QTime(20, 1, 2, 517)), 97.85, 109.9), false);
        Format::Results first;
        first.startTime = at(QTime(20, 0, 1));
        first.lastLineTime = at(QTime(20, 1, 2, 517));
        first.maxDbA = 100;
        first.maxDbC = 99.5;
        first.lineCount = 1;
        // The function returns the new content, so the result has to be assigned back.
        content = Format::withResultsBlock(content, format.resultsBlock(first));

        content += format.minuteLine(level(at(QTime(21, 16, 46, 250)), 101, 99), true);
        // Starts as a copy, so the limits of 100 and 99.5 and the line count of 1 carry over to
        // the second block.
        Format::Results second = first;
        second.startTime = at(QTime(21, 0));
        second.lastLineTime = at(QTime(21, 16, 46, 250));
        second.lAeqOverrunCount = 1;
        second.lAeqOverrunMs = 45000;
        content = Format::withResultsBlock(content, format.resultsBlock(second));

        QCOMPARE(content, expected);
    }

    void recordingWithoutResult()
    {
        const Format format(QLocale::c());
        Format::Header h;
        h.recordIntegrationTime = 60;
        h.slowIntegrationTime = 900;
        h.rows = emptyTable();
        Format::Results none;
        none.maxDbA = 100;
        none.maxDbC = 105;
        QCOMPARE(Format::withResultsBlock(format.header(h), format.resultsBlock(none)),
                 NoCalibrationHeadC + EmptyBlockC + "\n" + NoCalibrationTailC);
    }

    // 300 s gives the 5min columns and 600 s the 10min ones. The LAeq and LCeq columns come in
    // both lengths, the overall and band levels in the record time alone.
    void integrationTimesNameTheColumns()
    {
        const Format format(French);
        Format::Header h;
        h.recordIntegrationTime = 300;
        h.slowIntegrationTime = 600;
        const QByteArray header = format.header(h);
        QVERIFY(header.contains("TempsIntegration(min);10\n\nResultats\n"));
        // The column titles must end the header with a line break, because minute lines are
        // appended straight after it.
        QVERIFY(header.endsWith(
            "Heure;Depassement;LAeq5min;LAeq10min;LCeq5min;LCeq10min;Leq5min;;Leq5min(31Hz);"
            "Leq5min(63Hz);Leq5min(125Hz);Leq5min(250Hz);Leq5min(500Hz);Leq5min(1Khz);"
            "Leq5min(2kHz);Leq5min(4kHz);Leq5min(8kHz);Leq5min(16kHz)\n"));
    }

    // The header is Latin-1: what it cannot hold becomes '?'.
    void headerInLatin1()
    {
        const Format format(French);
        Format::Header h = galaHeader();
        // Values equal to the block label must not be taken for it: each follows a field name and
        // separator, so the first line made of the label alone is still the real one.
        h.establishment = QStringLiteral("Resultats");
        h.configuration = QStringLiteral("Caf\u00e9 \u20ac");
        h.deviceId = QStringLiteral("Resultats\u00e0");
        h.eventName = QStringLiteral("Resultats");
        QVERIFY(format.header(h).startsWith("Reglages\n"
                                            "Etablissement;Resultats\n"
                                            "Configuration;Caf\xe9 ?\n"
                                            "DeviceId;Resultats\xe0\n"
                                            "Concert;Resultats\n"
                                            "TempsIntegration(min);15\n"
                                            "\n"
                                            "Resultats\n"
                                            "Correction\n"));
    }

    void numbersInOtherLocales_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("separator");
        // The 1234,50 shows that thousands are not grouped, and the empty cell before the bands
        // matches the untitled column of the header.
        QTest::newRow("French") << French
                                << QByteArray("20:00:00.000;1;1234,50;-97,85;110,40;0,00;111,05;;"
                                              "-3,25;1000,00")
                                << ";";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << QByteArray("20:00:00.000,1,1234.50,-97.85,110.40,0.00,111.05,,"
                                               "-3.25,1000.00")
                                 << ",";
        QTest::newRow("German, decimal comma")
            << QLocale(QLocale::German, QLocale::Germany)
            << QByteArray("20:00:00.000;1;1234,50;-97,85;110,40;0,00;111,05;;-3,25;1000,00") << ";";
        QTest::newRow("Swedish, typographic minus")
            << QLocale(QLocale::Swedish, QLocale::Sweden)
            << QByteArray("20:00:00.000;1;1234,50;-97,85;110,40;0,00;111,05;;-3,25;1000,00") << ";";
    }
    void numbersInOtherLocales()
    {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, line);
        QFETCH(QString, separator);
        const Format format(locale);
        QCOMPARE(QString(format.separator()), separator);
        MusicLevelResults res = level(at(QTime(20, 0)), -97.85, 0);
        res.laeqMedium = 1234.5;
        // Two bands keep the expected line short; the band levels set next must have the same
        // count.
        res.bands.resize(2);
        res.bandLzMedium = {-3.25, 1000};
        QCOMPARE(format.minuteLine(res, true), line + "\n");
    }

    // Where a results block goes in the content of a file.
    void resultsBlockPlace_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray block = "Resultats\nB\n";
        // The block brings its own label, yet the result holds it once: the old label line gives
        // way to the block, and an empty line parts it from what followed.
        QTest::newRow("after the label line, ahead of older blocks")
            << QByteArray("H\nResultats\nOld\nC\n") << QByteArray("H\nResultats\nB\n\nOld\nC\n");
        QTest::newRow("first label line only") << QByteArray("Resultats\nx\nResultats\n")
                                               << QByteArray("Resultats\nB\n\nx\nResultats\n");
        // With nothing after the label, no empty line is added.
        QTest::newRow("label as the last line, unended")
            << QByteArray("H\nResultats") << QByteArray("H\nResultats\nB\n");
        // The whole line has to match, so a longer word containing the label does not count.
        QTest::newRow("no label line: appended")
            << QByteArray("H\nResultats2\nxResultats\n")
            << QByteArray("H\nResultats2\nxResultats\nResultats\nB\n");
        // Without the added line break the label would be glued to "98." and no longer stand on a
        // line of its own.
        QTest::newRow("line cut short: ended first")
            << QByteArray("H\n20:00:00.000,0,98.")
            << QByteArray("H\n20:00:00.000,0,98.\nResultats\nB\n");
        QTest::newRow("empty file") << QByteArray() << block;
    }
    void resultsBlockPlace()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, expected);
        QCOMPARE(Format::withResultsBlock(content, "Resultats\nB\n"), expected);
    }

    // Durations as times of day; from a whole day on, an empty duration in the block.
    void durations()
    {
        QCOMPARE(timeOfDay(0), QTime(0, 0));
        // 3723004 ms is 3600000 + 120000 + 3000 + 4, hence 1 h 2 min 3 s 4 ms.
        QCOMPARE(timeOfDay(3723004), QTime(1, 2, 3, 4));
        QCOMPARE(timeOfDay(24 * 3600 * 1000 - 1), QTime(23, 59, 59, 999));
        QVERIFY(!timeOfDay(24 * 3600 * 1000).isValid());
        // Thirty days are 2592000000 ms, more than a 32-bit int holds, so the product must start
        // as qint64.
        QVERIFY(!timeOfDay(qint64(30) * 24 * 3600 * 1000).isValid());
        QVERIFY(!timeOfDay(-1).isValid());

        Format::Results results;
        results.maxDbA = 100;
        results.maxDbC = 105;
        results.lAeqOverrunCount = 1;
        results.lAeqOverrunMs = 24 * 3600 * 1000;
        // The overrun count is still written when its duration is a whole day; the duration's cell
        // alone stays empty.
        QVERIFY(Format(QLocale::c())
                    .resultsBlock(results)
                    .contains("LAeq,\n,Seuil,100\nDepassement,Nombre,1\n,Duree,\n"));
    }
};

// Runs the tests with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestMeasurementFileFormat)
#include "tst_measurementfileformat.moc"
