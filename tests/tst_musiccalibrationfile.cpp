// The calibration file, byte for byte. Long because the file is a stored format: each section,
// each damaged form that a power cut or a hand edit leaves, and the choice among the files of a
// folder are checked on real files.
#include "engine/musiccalibrationfile.h"
#include "testfiles.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Runs twice under CTest: with the C locale (',' rows) and with a French locale (';' rows).

namespace
{

// Printed as "-inf" in the rows and in the results block. Its negation serves as the positive
// infinity in the number format test.
const double NegInf = -std::numeric_limits<double>::infinity();

// The column line as the format gives it, independent of the code under test.
QByteArray columns(char p_separator)
{
    // Seven leading columns (the time, then three levels, each followed by its average) and three
    // groups of ten bands make 37 names. Spellings such as "1Khz" beside "2kHz" belong to the
    // stored format: the line is compared byte for byte, so tidying them up here would fail the
    // tests.
    const QByteArray names =
        "Time,dB,dB(Avg),dBA,dBA(Avg),dBC,dBC(Avg),"
        "dBSpectrum(31Hz),dBSpectrum(63Hz),dBSpectrum(125Hz),dBSpectrum(250Hz),"
        "dBSpectrum(500Hz),dBSpectrum(1Khz),dBSpectrum(2kHz),dBSpectrum(4kHz),dBSpectrum(8kHz),"
        "dBSpectrum(16kHz),"
        "dBASpectrum(31Hz),dBASpectrum(63Hz),dBASpectrum(125Hz),dBASpectrum(250Hz),"
        "dBASpectrum(500Hz),dBASpectrum(1Khz),dBASpectrum(2kHz),dBASpectrum(4kHz),"
        "dBASpectrum(8kHz),dBASpectrum(16kHz),"
        "dBCSpectrum(31Hz),dBCSpectrum(63Hz),dBCSpectrum(125Hz),dBCSpectrum(250Hz),"
        "dBCSpectrum(500Hz),dBCSpectrum(1Khz),dBCSpectrum(2kHz),dBCSpectrum(4kHz),"
        "dBCSpectrum(8kHz),dBCSpectrum(16kHz)";
    QByteArray line = names;
    // No column name contains a comma, so this replaces the separators and nothing else. With ','
    // it changes nothing.
    line.replace(',', p_separator);
    return line;
}

// The presence of the variable decides, not its value. separatorFollowsSystemLocale() checks that
// it agrees with the real system locale, which the tests that use this separator depend on.
char expectedSeparator()
{
    return qEnvironmentVariableIsSet("KST_EXPECT_FRENCH") ? ';' : ',';
}

// The default of ten matches the ten bands per weighting in the column line.
QVector<double> constant(double p_value, int p_count = 10)
{
    return QVector<double>(p_count, p_value);
}

// Sets the fields that a row stores. rawDbFs has no column and is left as the struct initialises
// it, which readingRowsBack() makes use of.
ProcessingResults result(const QDateTime &p_time, double p_z, double p_a, double p_c,
                         QVector<double> p_bandsZ, QVector<double> p_bandsA,
                         QVector<double> p_bandsC)
{
    ProcessingResults r;
    r.dateTime = p_time;
    r.lzeq = p_z;
    r.laeq = p_a;
    r.lceq = p_c;
    r.bandLz = p_bandsZ;
    r.bandLa = p_bandsA;
    r.bandLc = p_bandsC;
    return r;
}

// A data row with ten bands per weighting, in the system separator.
QByteArray row(const QByteArray &p_time, double p_a, double p_c, double p_band = 70.0)
{
    // Level and average get the same number, so a test on these rows expects one value whichever
    // of the two columns is read. The Z pair is fixed at 90.
    QStringList f{QString::fromLatin1(p_time),
                  "90",
                  "90",
                  QString::number(p_a),
                  QString::number(p_a),
                  QString::number(p_c),
                  QString::number(p_c)};
    // Thirty band fields after the seven leading ones give 37, the same count as in the column
    // line.
    for (int i = 0; i < 30; ++i)
        f << QString::number(p_band);
    return f.join(QLatin1Char(expectedSeparator())).toLatin1() + "\r\n";
}

// Builds the nine result lines with the same values in each. Their commas do not follow the system
// locale, unlike the rows: goldenBytes() expects them in the French run too.
QByteArray resultsBlock(const QByteArray &p_values = "1,2,3,4,5,6,7,8,9,10")
{
    QByteArray block = "CALIBRATION RESULTS\r\n";
    // The order is the one the file is written in: room maxima, console maxima, corrections, each
    // as Z, A, C. The reader accepts other orders, as correctionResults() shows.
    for (const char *prefix :
         {"dBMaxRoom:", "dBAMaxRoom:", "dBCMaxRoom:", "dBMaxConsole:", "dBAMaxConsole:",
          "dBCMaxConsole:", "dBCorrection:", "dBACorrection:", "dBCCorrection:"})
        block += QByteArray(prefix) + p_values + "\r\n";
    return block;
}

// Takes establishment, location, identifier, in the order of the lines in the file.
// writeMainHeader() takes the identifier first, so arguments cannot be copied from one call to the
// other.
QByteArray calibration(const QByteArray &p_etb, const QByteArray &p_loc, const QByteArray &p_id,
                       bool p_complete, const QByteArray &p_date = "01/02/2024 10:11:12")
{
    const char s = expectedSeparator();
    QByteArray text = "CALIBRATION FILE INFORMATIONS\r\nEtb:" + p_etb + "\r\nLoc:" + p_loc +
                      "\r\nId:" + p_id + "\r\nDate:" + p_date + "\r\n";
    // The room rows hold dBA 95 and 96 and dBC 100 and 101, the console row 90 and 95. A reader
    // that ran on past the console title would add a third value, 90, to the dBA list and be
    // noticed.
    text += "ROOM CALIBRATION DATA\r\n" + columns(s) + "\r\n" + row("10:00:00", 95, 100) +
            row("10:00:01", 96, 101);
    text += "CONSOLE CALIBRATION DATA\r\n" + columns(s) + "\r\n" + row("10:01:00", 90, 95);
    // The results block is what makes a calibration complete. Without it, create() and loadLast()
    // treat the file as an unfinished one.
    if (p_complete)
        text += resultsBlock();
    return text;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. The tests share no files, because init() empties the folder before each
// of them.
class TestMusicCalibrationFile : public QObject
{
    Q_OBJECT

private slots:
    // Called by Qt Test before each test function and again before each data row, so a row starts
    // with an empty folder too.
    void init();
    void separatorFollowsSystemLocale();
    void goldenBytes();
    void rowTimeRounding_data();
    void rowTimeRounding();
    void numberFormat_data();
    void numberFormat();
    void sectionCut();
    void sectionPresence();
    void readingRowsBack();
    void rowsOfUnequalLength();
    void correctionMeasures();
    void correctionResults_data();
    void correctionResults();
    void createKeepsCompleteAndDropsIncomplete();
    void createNeverEmptiesAnExistingFile();
    void loadLastPrunesAndSelects();
    void loadLastKeepsRoomsWhoseTextsRunTogether();
    void loadLastWithUnknownLocation();
    void loadLastOrdersByCreationTime_data();
    void loadLastOrdersByCreationTime();
    void loadLastOfCompletedFileOnly();
    void resultsBlockWriteReportsFailure();

private:
    // Depends on m_dir, which init() sets, so it is meant for use inside a test.
    QString path(const QString &p_name) const { return m_dir.absoluteFilePath(p_name); }
    // A negative p_secondsAgo puts the modification time in the future: -7200 means two hours
    // ahead of the clock.
    void setAge(const QString &p_name, int p_secondsAgo);
    // Writes a file of the folder and dates it p_secondsAgo in the past.
    void writeAged(const QString &p_name, const QByteArray &p_bytes, int p_secondsAgo)
    {
        // On failure QVERIFY returns from this helper and not from the calling test. The test is
        // recorded as failed but runs on.
        QVERIFY(writeFile(path(p_name), p_bytes));
        // The date has to be set after the content, since writing sets the modification time to
        // now.
        setAge(p_name, p_secondsAgo);
    }

    // The calibration folder, set anew by init().
    QDir m_dir;
};

// Asks for the folder twice: once to find what has to be removed, and once more to get it back
// empty.
void TestMusicCalibrationFile::init()
{
    // The folder is emptied before each test: only ever inside a temporary home.
    m_dir = MusicCalibrationFile::calibrationDir();
    QVERIFY(m_dir.exists());
    // Must stay ahead of the removal. A failing QVERIFY returns at once, so a folder outside the
    // temporary home is not deleted.
    QVERIFY(insideTemporaryHome(m_dir));
    QVERIFY(m_dir.removeRecursively());
    // The folder was just deleted, so this call has to create it again; the check that follows
    // would fail otherwise.
    m_dir = MusicCalibrationFile::calibrationDir();
    QVERIFY(m_dir.exists());
    // Fixes the place of the folder: directly under the home directory, named after the
    // application.
    QCOMPARE(m_dir.absolutePath(),
             QDir::homePath() + QLatin1Char('/') + QCoreApplication::applicationName());
}

void TestMusicCalibrationFile::setAge(const QString &p_name, int p_secondsAgo)
{
    QFile f(path(p_name));
    // setFileTime() needs an open file. ReadWrite keeps the content, whereas WriteOnly alone would
    // truncate the file that was just written.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-p_secondsAgo),
                          QFileDevice::FileModificationTime));
}

// Guards the set-up of the two runs. If variable and locale disagreed, expectedSeparator() would
// give the other tests the wrong character and their failures would be hard to explain.
void TestMusicCalibrationFile::separatorFollowsSystemLocale()
{
    const bool french = qEnvironmentVariableIsSet("KST_EXPECT_FRENCH");
    QCOMPARE(QLocale::system().language() == QLocale::French, french);
    QCOMPARE(MusicCalibrationFile().separator(), QLatin1Char(expectedSeparator()));
}

// Writes a whole calibration through the public calls, in the order of a real one, and compares
// the complete file. Just the creation date varies from run to run, so it is checked on its own
// and then masked.
void TestMusicCalibrationFile::goldenBytes()
{
    const char s = expectedSeparator();
    MusicCalibrationFile file;
    file.setFileName(path("golden.txt"));
    // The Date line holds whole seconds, so a file written at 10:00:00.900 reads back as
    // 10:00:00.000. The margin of one second on both sides keeps that truncated time within the
    // bounds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    file.writeMainHeader("UMIK-1 7001234", "Le Club", "Grande salle");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    file.writeRoomCalibrationHeader();
    const QDate day(2024, 3, 9);
    // The band values straddle the points where the number format changes: 100000 stays as it is
    // but 1000000 becomes 1e+06, and 0.0001 stays but 0.00001 becomes 1e-05. The three last
    // arguments are the averages, each written right after its level: 85.1235,90 then -inf,1e-20
    // then 1.23457e+08,0.5.
    file.writeResults(result(QDateTime(day, QTime(20, 15, 2, 600)), 85.123456, NegInf, 123456789,
                             {40, 41.5, 42.25, NegInf, 0, 100000, 1000000, 0.0001, 0.00001, -3.25},
                             constant(50), constant(-7.5)),
                      90.0, 1e-20, 0.5);
    file.writeConsoleCalibrationHeader();
    // 499 milliseconds round down, so the row reads 20:16:10, while the 600 of the room row round
    // up from 20:15:02 to 20:15:03.
    file.writeResults(result(QDateTime(day, QTime(20, 16, 10, 499)), 80, 70, 75, constant(60),
                             constant(55), constant(58)),
                      80, 70, 75);
    file.writeCorrectionResults(constant(1), constant(2), constant(3), constant(4), constant(5),
                                constant(6), constant(85.123456), constant(NegInf), constant(-0.5));
    // writeCorrectionResults() closes the file itself. The test does not call close() before it
    // reads the file.
    QVERIFY(!file.isOpen());

    QByteArray actual = readFile(path("golden.txt"));
    const QRegularExpression dateLine("Date:(\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d)\r\n");
    // The pattern includes the line end, so a date followed by further text would not match.
    const QRegularExpressionMatch m = dateLine.match(QString::fromLatin1(actual));
    QVERIFY(m.hasMatch());
    const QDateTime written = QDateTime::fromString(m.captured(1), "dd/MM/yyyy hh:mm:ss");
    QVERIFY(written >= before && written <= after);
    // With the varying text masked, the rest of the file can be compared as fixed bytes.
    actual.replace(m.captured(1).toLatin1(), "<date>");

    QByteArray row1 = "20:15:03,85.1235,90,-inf,1e-20,1.23457e+08,0.5,"
                      "40,41.5,42.25,-inf,0,100000,1e+06,0.0001,1e-05,-3.25,"
                      "50,50,50,50,50,50,50,50,50,50,"
                      "-7.5,-7.5,-7.5,-7.5,-7.5,-7.5,-7.5,-7.5,-7.5,-7.5";
    QByteArray row2 = "20:16:10,80,80,70,70,75,75,60,60,60,60,60,60,60,60,60,60,"
                      "55,55,55,55,55,55,55,55,55,55,58,58,58,58,58,58,58,58,58,58";
    // Rows and column lines follow the locale. The results lines in the expected text are left
    // with their commas in both runs.
    row1.replace(',', s);
    row2.replace(',', s);
    const QByteArray expected =
        "CALIBRATION FILE INFORMATIONS\r\n"
        "Etb:Le Club\r\n"
        "Loc:Grande salle\r\n"
        "Id:UMIK-1 7001234\r\n"
        "Date:<date>\r\n"
        "ROOM CALIBRATION DATA\r\n" +
        columns(s) + "\r\n" + row1 + "\r\n" + "CONSOLE CALIBRATION DATA\r\n" + columns(s) + "\r\n" +
        row2 + "\r\n" +
        "CALIBRATION RESULTS\r\n"
        "dBMaxRoom:1,1,1,1,1,1,1,1,1,1\r\n"
        "dBAMaxRoom:2,2,2,2,2,2,2,2,2,2\r\n"
        "dBCMaxRoom:3,3,3,3,3,3,3,3,3,3\r\n"
        "dBMaxConsole:4,4,4,4,4,4,4,4,4,4\r\n"
        "dBAMaxConsole:5,5,5,5,5,5,5,5,5,5\r\n"
        "dBCMaxConsole:6,6,6,6,6,6,6,6,6,6\r\n"
        "dBCorrection:85.1235,85.1235,85.1235,85.1235,85.1235,85.1235,85.1235,85.1235,85.1235,"
        "85.1235\r\n"
        "dBACorrection:-inf,-inf,-inf,-inf,-inf,-inf,-inf,-inf,-inf,-inf\r\n"
        "dBCCorrection:-0.5,-0.5,-0.5,-0.5,-0.5,-0.5,-0.5,-0.5,-0.5,-0.5\r\n";
    QCOMPARE(actual, expected);
}

// Times are rounded to the nearest second, with the half going up. 23:59:59.700 becomes 00:00:00
// and, as a row stores no date, nothing in it tells of the change of day.
void TestMusicCalibrationFile::rowTimeRounding_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("written");
    QTest::newRow("up") << QTime(20, 15, 2, 600) << "20:15:03";
    QTest::newRow("down") << QTime(20, 15, 2, 499) << "20:15:02";
    QTest::newRow("half goes up") << QTime(20, 15, 2, 500) << "20:15:03";
    QTest::newRow("exact") << QTime(20, 15, 2, 0) << "20:15:02";
    QTest::newRow("past midnight") << QTime(23, 59, 59, 700) << "00:00:00";
    QTest::newRow("afternoon stays 24h") << QTime(13, 0, 0, 1) << "13:00:00";
}

void TestMusicCalibrationFile::rowTimeRounding()
{
    QFETCH(QTime, time);
    QFETCH(QString, written);
    MusicCalibrationFile file;
    file.setFileName(path("rounding.txt"));
    // A row can be written without any header before it. The file then holds this single row, so
    // its first field is the time under test.
    file.writeResults(
        result(QDateTime(QDate(2024, 5, 1), time), 1, 2, 3, constant(1), constant(2), constant(3)),
        1, 2, 3);
    // Closing flushes the buffered row, which the separate read below would otherwise not be sure
    // to find.
    file.close();
    const QByteArray line = readFile(path("rounding.txt"));
    QVERIFY(line.endsWith("\r\n"));
    QCOMPARE(QString::fromLatin1(line.split(expectedSeparator()).first()), written);
}

// The separator is passed explicitly as ';', so these texts are the same under both locales.
void TestMusicCalibrationFile::numberFormat_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<QString>("text");
    QTest::newRow("six significant digits") << QVector<double>{85.123456, 90.0} << "85.1235;90";
    QTest::newRow("infinities and nan")
        << QVector<double>{NegInf, -NegInf, std::nan("")} << "-inf;inf;nan";
    QTest::newRow("exponents") << QVector<double>{1e-20, 123456789, 0.00001}
                               << "1e-20;1.23457e+08;1e-05";
    // An empty list gives an empty text, but the way back is not symmetrical: see the special case
    // in the test.
    QTest::newRow("empty") << QVector<double>{} << "";
}

void TestMusicCalibrationFile::numberFormat()
{
    QFETCH(QVector<double>, values);
    QFETCH(QString, text);
    QCOMPARE(MusicCalibrationFile::doubleToString(values, ';'), text);
    const QVector<double> back = MusicCalibrationFile::stringToDouble(text.toLatin1(), ';');
    // Splitting an empty text still leaves one empty piece, and it reads as 0. The result is a
    // list with one zero, not an empty list, so callers cannot detect missing values by isEmpty().
    if (values.isEmpty()) {
        QCOMPARE(back, QVector<double>{0.0});
        return;
    }
    QCOMPARE(back.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        // NaN is not equal to itself, so it needs a test of its own.
        if (std::isnan(values[i]))
            QVERIFY(std::isnan(back[i]));
        else
            QCOMPARE(back[i], QString::number(values[i], 'g', 6).toDouble());
    }
}

// Writing a section header has two effects. If the section is there, the file is cut at its title
// and no new header is written; if it is not, title and column line are appended. Starting a
// section again therefore takes two calls.
void TestMusicCalibrationFile::sectionCut()
{
    const QByteArray complete = calibration("E", "R", "I", true);
    // The offset of the title is also the length of what must remain, so left(consoleAt) is the
    // expected file after the cut.
    const int consoleAt = complete.indexOf("CONSOLE CALIBRATION DATA");
    const int roomAt = complete.indexOf("ROOM CALIBRATION DATA");

    QVERIFY(writeFile(path("cut.txt"), complete));
    MusicCalibrationFile file;
    file.setFileName(path("cut.txt"));
    // The section exists, so this call cuts. The results block behind it goes as well, since it
    // was computed from the rows being discarded.
    file.writeConsoleCalibrationHeader();
    file.close();
    QCOMPARE(readFile(path("cut.txt")), complete.left(consoleAt));

    // The next row finds no console section, so the header comes back with it.
    QVERIFY(!file.containsConsoleCalibrationData());
    // The same call now finds no section and appends one, directly after the last room row.
    file.writeConsoleCalibrationHeader();
    file.close();
    QCOMPARE(readFile(path("cut.txt")), complete.left(consoleAt) + "CONSOLE CALIBRATION DATA\r\n" +
                                            columns(expectedSeparator()) + "\r\n");

    QVERIFY(writeFile(path("cut.txt"), complete));
    // Cutting the room section takes the console section and the results with it and leaves the
    // main header alone in the file.
    file.writeRoomCalibrationHeader();
    file.close();
    QCOMPARE(readFile(path("cut.txt")), complete.left(roomAt));

    // A title written with a bare line feed is cut at its own start as well.
    QByteArray lf = complete;
    // This title is one byte shorter than usual. A cut that assumed "\r\n" when counting back from
    // the end of the line would land one byte off.
    lf.replace("CONSOLE CALIBRATION DATA\r\n", "CONSOLE CALIBRATION DATA\n");
    QVERIFY(writeFile(path("cut.txt"), lf));
    file.writeConsoleCalibrationHeader();
    file.close();
    QCOMPARE(readFile(path("cut.txt")), complete.left(consoleAt));
}

// A section counts as present once its title is followed by another line, even if it has no rows
// yet.
void TestMusicCalibrationFile::sectionPresence()
{
    MusicCalibrationFile file;
    file.setFileName(path("presence.txt"));
    QVERIFY(!file.containsRoomCalibrationData());
    file.writeMainHeader("I", "E", "R");
    file.writeRoomCalibrationHeader();
    // Asked while the header has just been written and the file not yet closed, so the answer must
    // include what was written last.
    QVERIFY(file.containsRoomCalibrationData());
    QVERIFY(!file.containsConsoleCalibrationData());
    file.close();
    file.open();
    // The jump succeeds although the section is empty. It is the following read that reports the
    // absence of rows.
    QVERIFY(file.goToRoomCalibration());
    ProcessingResults r;
    double z = 0, a = 0, c = 0;
    QVERIFY(!file.readResults(r, z, a, c));
    file.close();

    // A title on the last line does not count.
    QVERIFY(writeFile(path("presence.txt"),
                      "CALIBRATION FILE INFORMATIONS\r\nROOM CALIBRATION DATA\r\n"));
    QVERIFY(!file.containsRoomCalibrationData());
    file.close();

    // Nothing is found in a file that does not exist.
    MusicCalibrationFile missing;
    missing.setFileName(path("missing.txt"));
    QVERIFY(!missing.containsRoomCalibrationData());
    // One vector for each of the nine result lines, passed in the order in which the file is
    // written.
    QVector<double> v[9];
    QVERIFY(!missing.readCorrectionResults(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]));
    // Asking must leave no trace: a missing file is not created by the attempts to read it.
    QVERIFY(!QFile::exists(path("missing.txt")));
}

// Writes three room rows and one console row with numbers that differ by row, band and weighting,
// so that a swapped column or a skipped row shows up.
void TestMusicCalibrationFile::readingRowsBack()
{
    MusicCalibrationFile file;
    file.setFileName(path("rows.txt"));
    file.writeMainHeader("I", "E", "R");
    file.writeRoomCalibrationHeader();
    const QDateTime t0(QDate(2024, 1, 1), QTime(10, 0, 0));
    for (int i = 0; i < 3; ++i) {
        QVector<double> z, a, c;
        for (int b = 0; b < 10; ++b) {
            // The steps 0.25, 0.125 and 1.5 are exact in binary and the values need at most five
            // digits, such as 53.125. Writing with six significant digits therefore loses nothing,
            // and the rows read back exactly.
            z << 60 + i + b * 0.25;
            a << 50 + i + b * 0.125;
            c << 55 + i - b * 1.5;
        }
        file.writeResults(result(t0.addSecs(i), 80 + i, 70.5 + i, 75 + i, z, a, c), 81 + i, 71 + i,
                          76 + i);
    }
    // Its title ends the room rows for the reader, which the loop below runs into after the third
    // row.
    file.writeConsoleCalibrationHeader();
    file.writeResults(result(t0.addSecs(60), 1, 2, 3, constant(4), constant(5), constant(6)), 7, 8,
                      9);

    QVERIFY(file.containsRoomCalibrationData());
    QVERIFY(file.goToRoomCalibration());
    for (int i = 0; i < 3; ++i) {
        ProcessingResults r;
        // A row has no column for this field. The value set here must survive the read.
        r.rawDbFs = -12;
        double z = 0, a = 0, c = 0;
        // Each call reads one row and moves on to the next, after goToRoomCalibration() has placed
        // the reader behind the column line.
        QVERIFY(file.readResults(r, z, a, c));
        QCOMPARE(r.lzeq, 80.0 + i);
        QCOMPARE(r.laeq, 70.5 + i);
        QCOMPARE(r.lceq, 75.0 + i);
        QCOMPARE(z, 81.0 + i);
        QCOMPARE(a, 71.0 + i);
        QCOMPARE(c, 76.0 + i);
        QCOMPARE(r.bandLz.size(), 10);
        QCOMPARE(r.bandLa.size(), 10);
        QCOMPARE(r.bandLc.size(), 10);
        QCOMPARE(r.bandLz[9], 60 + i + 9 * 0.25);
        QCOMPARE(r.bandLa[3], 50 + i + 3 * 0.125);
        QCOMPARE(r.bandLc[9], 55 + i - 9 * 1.5);
        QCOMPARE(r.rawDbFs, -12.0); // untouched
    }
    ProcessingResults end;
    // Preset to a value found in no row, so that a failed read that touched the averages would be
    // seen.
    double z = -1, a = -1, c = -1;
    QVERIFY(!file.readResults(end, z, a, c)); // the console title
    QCOMPARE(z, -1.0);

    // The section is still found after the previous read has already met its title.
    QVERIFY(file.goToConsoleCalibration());
    QVERIFY(file.readResults(end, z, a, c));
    QCOMPARE(end.bandLc, constant(6));
    QCOMPARE(c, 9.0);
    QVERIFY(!file.readResults(end, z, a, c)); // end of the file
    file.close();
}

// The two readers treat a row that breaks off differently: readCorrectionMeasures() passes over
// it, while readResults() returns it with the fields it has.
void TestMusicCalibrationFile::rowsOfUnequalLength()
{
    const char s = expectedSeparator();
    // Five fields: the time, the Z pair and the A pair. The row has a dBA value, 97, but no dBC
    // value.
    QByteArray cut = "10:00:02" + QByteArray(1, s) + "91" + QByteArray(1, s) + "91" +
                     QByteArray(1, s) + "97" + QByteArray(1, s) + "97\r\n";
    QByteArray text = "ROOM CALIBRATION DATA\r\n" + columns(s) + "\r\n" + row("10:00:00", 95, 100) +
                      cut + row("10:00:03", 96, 101);
    text.chop(2); // the last row ends the file without a line end
    QVERIFY(writeFile(path("short.txt"), text));

    MusicCalibrationFile file;
    file.setFileName(path("short.txt"));
    QVector<double> dBAs, dBCs;
    QVERIFY(file.readCorrectionMeasures(dBAs, dBCs));
    // 97 is left out although it could be read. Taking it would give three dBA values against two
    // dBC values, and the two lists would no longer match row by row.
    QCOMPARE(dBAs, (QVector<double>{95, 96}));
    QCOMPARE(dBCs, (QVector<double>{100, 101}));

    // readCorrectionMeasures() leaves the file closed, so it is opened again before the rows are
    // read one at a time.
    file.open();
    QVERIFY(file.goToRoomCalibration());
    ProcessingResults r;
    double z, a, c;
    QVERIFY(file.readResults(r, z, a, c));
    // A fresh struct, since r still holds the ten bands of the previous row and could not show
    // that this row has none.
    ProcessingResults shortRow;
    QVERIFY(file.readResults(shortRow, z, a, c));
    QCOMPARE(shortRow.laeq, 97.0);
    QVERIFY(shortRow.bandLz.isEmpty());
    QVERIFY(file.readResults(r, z, a, c));
    QCOMPARE(r.laeq, 96.0);
    // The last row has no line end and was still read; the end of the file is reported by the call
    // after it.
    QVERIFY(!file.readResults(r, z, a, c));
    file.close();
}

void TestMusicCalibrationFile::correctionMeasures()
{
    // The room rows stop at the console title; the last room row is read as well.
    QVERIFY(writeFile(path("m.txt"), calibration("E", "R", "I", true)));
    MusicCalibrationFile file;
    file.setFileName(path("m.txt"));
    QVector<double> dBAs, dBCs;
    QVERIFY(file.readCorrectionMeasures(dBAs, dBCs));
    QCOMPARE(dBAs, (QVector<double>{95, 96}));
    QCOMPARE(dBCs, (QVector<double>{100, 101}));
    QVERIFY(!file.isOpen());

    // Room rows that end the file.
    const char s = expectedSeparator();
    QVERIFY(writeFile(path("m.txt"), "ROOM CALIBRATION DATA\r\n" + columns(s) + "\r\n" +
                                         row("10:00:00", 95.5, 100) + row("10:00:01", 96, 101.25)));
    // Emptied so that the values compared below can come from the next call alone.
    dBAs.clear();
    dBCs.clear();
    QVERIFY(file.readCorrectionMeasures(dBAs, dBCs));
    QCOMPARE(dBAs, (QVector<double>{95.5, 96}));
    QCOMPARE(dBCs, (QVector<double>{100, 101.25}));

    // A room section without rows is found, with nothing in it.
    QVERIFY(writeFile(path("m.txt"), "ROOM CALIBRATION DATA\r\n" + columns(s) + "\r\n"));
    dBAs.clear();
    QVERIFY(file.readCorrectionMeasures(dBAs, dBCs));
    QVERIFY(dBAs.isEmpty());

    // No room title at all gives false, unlike the section without rows above, which gives true
    // and an empty list.
    QVERIFY(writeFile(path("m.txt"), "CALIBRATION FILE INFORMATIONS\r\nEtb:E\r\n"));
    QVERIFY(!file.readCorrectionMeasures(dBAs, dBCs));
}

// "consistent" is the expected return value and "length" the expected size of the first vector.
// The two are independent: a refused block may still have filled vectors, so callers must go by
// the return value.
void TestMusicCalibrationFile::correctionResults_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("consistent");
    QTest::addColumn<int>("length");

    const QByteArray good = resultsBlock();
    QTest::newRow("complete") << good << true << 10;
    QByteArray nine = good;
    nine.replace("dBCCorrection:1,2,3,4,5,6,7,8,9,10", "dBCCorrection:1,2,3,4,5,6,7,8,9");
    QTest::newRow("nine values in one line") << nine << false << 10;
    QList<QByteArray> lines = good.split('\n');
    // Splitting leaves the title as the first piece and an empty piece after the last line feed.
    // Both stay in place, and the nine lines between them change order, each with its carriage
    // return.
    std::reverse(lines.begin() + 1, lines.end() - 1);
    QTest::newRow("lines in another order") << lines.join('\n') << true << 10;
    QByteArray emptyLine = good;
    emptyLine.replace("dBAMaxConsole:1,2,3,4,5,6,7,8,9,10", "dBAMaxConsole:");
    QTest::newRow("line without values") << emptyLine << false << 10;
    // Length 1 and not 0, because an empty text reads as a single zero, as in numberFormat().
    QTest::newRow("all lines empty") << resultsBlock("") << false << 1;
    // The nine lines agree with each other here, yet the block is refused: equal lengths are not
    // enough.
    QTest::newRow("three bands") << resultsBlock("1,2,3") << false << 3;
    // A value that is not a finite number would turn every corrected level into nonsense.
    for (const char *value : {"nan", "inf", "-inf", "1e999", "abc", ""}) {
        // Starts from the good block in each pass, so a case holds one altered value.
        QByteArray damaged = good;
        // Replaces the fifth of ten values, as in "1,2,3,4,nan,6,...". The count stays at ten, so
        // the refusal must come from the value and not from the length. 1e999 is included because
        // it is well-formed but too large for a double.
        damaged.replace("dBACorrection:1,2,3,4,5,",
                        QByteArray("dBACorrection:1,2,3,4,") + value + ',');
        QTest::addRow("correction value \"%s\"", value) << damaged << false << 10;
    }
    QByteArray twice = good;
    // There are still nine lines of ten values, so counting lines would accept the block. What is
    // missing is the line for one particular name.
    twice.replace("dBCCorrection:", "dBACorrection:");
    QTest::newRow("a line twice, another missing") << twice << false << 10;
    QTest::newRow("title only") << QByteArray("CALIBRATION RESULTS\r\n") << false << 0;
    QTest::newRow("missing") << QByteArray() << false << 0;
    // Cut before the first console line, as when writing stopped there. The three room lines are
    // read, hence length 10, but the block is refused.
    QTest::newRow("three lines") << good.left(good.indexOf("dBMaxConsole")) << false << 10;
}

void TestMusicCalibrationFile::correctionResults()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, consistent);
    QFETCH(int, length);
    // Built without its own results block, so the block under test is the one in the file.
    QVERIFY(writeFile(path("r.txt"), calibration("E", "R", "I", false) + block));
    MusicCalibrationFile file;
    file.setFileName(path("r.txt"));
    QVector<double> v[9];
    // The corrections in place before the read, as the music-level module passes its own.
    for (int i = 6; i < 9; ++i)
        v[i] = constant(5.0);
    // The three corrections go in with ten finite values already in them. A reader that checked
    // just the vectors afterwards would take these leftovers for values from the file in cases
    // such as "three lines".
    QCOMPARE(file.readCorrectionResults(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]),
             consistent);
    QCOMPARE(v[0].size(), length);
    if (length == 10)
        QCOMPARE(v[0], (QVector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Holds for accepted and refused blocks alike, so the caller has nothing to close after a
    // failure.
    QVERIFY(!file.isOpen());
}

// Calls create() three times on one object: the file left with just a main header disappears at
// the next call, the one with a results block stays.
void TestMusicCalibrationFile::createKeepsCompleteAndDropsIncomplete()
{
    MusicCalibrationFile file;
    file.create();
    const QString first = file.fileName();
    QVERIFY(QFileInfo(first).fileName().startsWith("musiccalibration_"));
    QCOMPARE(QFileInfo(first).absolutePath(), m_dir.absolutePath());
    QVERIFY(QFile::exists(first));
    file.writeMainHeader("I", "E", "R");
    file.close();
    // The file name carries a time stamp in whole seconds. Waiting 1.1 seconds makes sure the next
    // name differs from the last.
    QTest::qWait(1100);
    file.create();
    QVERIFY(!QFile::exists(first)); // incomplete, so not kept
    const QString second = file.fileName();
    QVERIFY(second != first);

    // Overwrites the new file directly with a complete calibration, which saves going through the
    // individual writes.
    QVERIFY(writeFile(second, calibration("E", "R", "I", true)));
    QTest::qWait(1100);
    file.create();
    // Compares the bytes and not just the existence, so a file that was emptied or extended would
    // be noticed too.
    QCOMPARE(readFile(second), calibration("E", "R", "I", true));
    QVERIFY(file.fileName() != second);
}

void TestMusicCalibrationFile::createNeverEmptiesAnExistingFile()
{
    // Occupy the names of this second and the next ones, as another calibration started in the
    // same second would.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    // Three consecutive seconds are occupied because the clock may tick between here and create().
    // Whichever of them create() meets, the plain name is taken.
    for (int i = 0; i < 3; ++i) {
        const QString name =
            "musiccalibration_" + now.addSecs(i).toString("yyyy_MM_dd_hh_mm_ss") + ".txt";
        QVERIFY(writeFile(path(name), calibration("E", "R", "I", true)));
        taken << path(name);
    }
    MusicCalibrationFile file;
    file.create();
    for (const QString &name : taken)
        QCOMPARE(readFile(name), calibration("E", "R", "I", true));
    QVERIFY(!taken.contains(file.fileName()));
    // A taken name gets the suffix "_1" before the extension instead of being reused.
    QVERIFY(file.fileName().endsWith("_1.txt"));
    // Without the suffix the name must be one of the occupied ones. This proves that the collision
    // really took place.
    QVERIFY(taken.contains(file.fileName().replace("_1.txt", ".txt")));
    QVERIFY(QFile::exists(file.fileName()));
    // create() makes the file on disk at once, with nothing in it; the main header is a separate
    // step.
    QCOMPARE(QFileInfo(file.fileName()).size(), qint64(0));
}

// loadLast() does two things in one call: it deletes superseded files and then selects the newest
// complete one for the given location. The table states for each file whether it must survive.
void TestMusicCalibrationFile::loadLastPrunesAndSelects()
{
    // "age" is in seconds before now, and "remains" tells whether the file must exist after the
    // first loadLast().
    struct Fixture {
        const char *name;
        QByteArray content;
        int age;
        bool remains;
    };
    // Has the results block in place, but its last line is cut to three values below, so that it
    // cannot be read back as consistent.
    QByteArray broken = calibration("Etb", "R1", "MIC", false) + resultsBlock();
    broken.replace("dBCCorrection:1,2,3,4,5,6,7,8,9,10", "dBCCorrection:1,2,3");
    // The names' time stamps and the modification times tell the same order, oldest first: 01,
    // 02 (OTHER), 03, 04 (broken), 05, 06, 07 (incomplete), 08 (R2).
    const Fixture fixtures[] = {
        {"musiccalibration_2024_01_01_10_00_00.txt", calibration("Etb", "R1", "MIC", true), 100,
         false},
        {"musiccalibration_2024_01_03_10_00_00.txt",
         calibration("Etb", "R1", "MIC", true, "03/01/2024 10:00:00"), 50, true},
        {"musiccalibration_2024_01_08_10_00_00.txt", calibration("Etb", "R2", "MIC", true), 10,
         true},
        {"musiccalibration_2024_01_02_10_00_00.txt", calibration("Etb", "R1", "OTHER", true), 60,
         true},
        {"musiccalibration_2024_01_07_10_00_00.txt", calibration("Etb", "R1", "MIC", false), 20,
         true},
        {"musiccalibration_2024_01_06_10_00_00.txt", calibration("Etb", "R1", "MIC", false), 30,
         false},
        {"musiccalibration_2024_01_05_10_00_00.txt", calibration("Etb", "R1", "MIC", false), 40,
         false},
        // A results block that does not read back is not a calibration: the newest file of the
        // room, yet neither selected nor kept as one.
        {"musiccalibration_2024_01_04_10_00_00.txt", broken, 45, false},
        {"musiccalibration_2024_01_09_10_00_00.png", "picture", 500, true},
        {"other.txt", calibration("Etb", "R1", "MIC", true), 500, true},
    };
    // The table is not in order of age, so the outcome cannot depend on the order in which the
    // files were created.
    for (const Fixture &f : fixtures) {
        writeAged(f.name, f.content, f.age);
    }

    MusicCalibrationFile file;
    QString identifier, establishment;
    // The location is the question; the other three are filled in from the file that is selected.
    QString location = "R1";
    QDateTime date;
    QVERIFY(file.loadLast(identifier, establishment, location, date));
    // Of the files for R1 and MIC, 03 replaces the older complete 01, and 07 is kept as the newest
    // incomplete one while 05 and 06 go. OTHER and R2 have no rival, and names that do not fit the
    // pattern are left alone.
    for (const Fixture &f : fixtures)
        QVERIFY2(QFile::exists(path(f.name)) == f.remains, f.name);
    QCOMPARE(readFile(path(fixtures[8].name)), QByteArray("picture"));
    // 03 wins for R1: 08 is newer but belongs to R2, 07 is incomplete, and 04 does not read back.
    QCOMPARE(file.fileName(), path(fixtures[1].name));
    QCOMPARE(identifier, QString("MIC"));
    QCOMPARE(establishment, QString("Etb"));
    QCOMPARE(date, QDateTime(QDate(2024, 1, 3), QTime(10, 0, 0)));

    // The room's newest complete file is selected whatever its identifier.
    const QString newest = "musiccalibration_2024_01_10_10_00_00.txt";
    // Moves the OTHER file from second oldest to newest by its name. The modification time is
    // adjusted next, so that both again tell the same order.
    QVERIFY(QFile::rename(path(fixtures[3].name), path(newest)));
    setAge(newest, 5);
    QVERIFY(file.loadLast(identifier, establishment, location, date));
    QCOMPARE(file.fileName(), path(newest));
    QCOMPARE(identifier, QString("OTHER"));
    // Still there although a newer complete file exists for the room: it was made with another
    // identifier, and files replace each other within the same identifier only.
    QVERIFY(QFile::exists(path(fixtures[1].name)));
}

void TestMusicCalibrationFile::loadLastKeepsRoomsWhoseTextsRunTogether()
{
    // Run together, both would read "ABCMIC".
    writeAged("musiccalibration_2024_02_01_10_00_00.txt", calibration("AB", "C", "MIC", true), 10);
    // The name is the newer one but the modification time the older one. Were the two taken for
    // the same room, one of them would be deleted whichever order ruled, and either loadLast() or
    // the existence check below would fail.
    writeAged("musiccalibration_2024_02_02_10_00_00.txt", calibration("A", "BC", "MIC", true), 20);

    MusicCalibrationFile file;
    QString identifier, establishment, location = "BC";
    QDateTime date;
    QVERIFY(file.loadLast(identifier, establishment, location, date));
    QVERIFY(QFile::exists(path("musiccalibration_2024_02_01_10_00_00.txt")));
    QCOMPARE(file.fileName(), path("musiccalibration_2024_02_02_10_00_00.txt"));
    QCOMPARE(establishment, QString("A"));
}

// Finding nothing for the location does not prevent the clean-up: the older of the two R2 files is
// deleted even though the call returns false.
void TestMusicCalibrationFile::loadLastWithUnknownLocation()
{
    writeAged("musiccalibration_2024_03_02_10_00_00.txt", calibration("E", "R2", "I", true), 10);
    writeAged("musiccalibration_2024_03_01_10_00_00.txt", calibration("E", "R2", "I", true), 20);

    MusicCalibrationFile file;
    QString identifier = "unchanged", establishment, location = "Nowhere";
    QDateTime date;
    QVERIFY(!file.loadLast(identifier, establishment, location, date));
    // A failed call leaves the caller's identifier as it was.
    QCOMPARE(identifier, QString("unchanged"));
    QVERIFY(QFile::exists(path("musiccalibration_2024_03_02_10_00_00.txt")));
    QVERIFY(!QFile::exists(path("musiccalibration_2024_03_01_10_00_00.txt")));
}

// In each row the second file must win. The rows set the sources of time against each other: the
// stamp in the name outranks the Date line and the modification time, the Date line serves when
// the name has no stamp, and a file passed as just completed outranks them all.
void TestMusicCalibrationFile::loadLastOrdersByCreationTime_data()
{
    QTest::addColumn<QStringList>("names"); // the older calibration first
    QTest::addColumn<QStringList>("dates"); // their "Date:" lines
    QTest::addColumn<QList<int>>("ages");   // seconds since their last change; < 0: ahead
    QTest::addColumn<QString>("completed"); // the file just completed, if any

    QTest::newRow("sane clocks") << QStringList{"musiccalibration_2024_05_01_10_00_00.txt",
                                                "musiccalibration_2024_05_02_10_00_00.txt"}
                                 << QStringList{"01/05/2024 10:00:00", "02/05/2024 10:00:00"}
                                 << QList<int>{200, 100} << QString();
    QTest::newRow("name over a modification time ahead of the clock")
        << QStringList{"musiccalibration_2024_05_01_10_00_00.txt",
                       "musiccalibration_2024_05_02_10_00_00.txt"}
        << QStringList{"01/05/2024 10:00:00", "02/05/2024 10:00:00"} << QList<int>{-7200, 0}
        << QString();
    QTest::newRow("name over the Date line")
        << QStringList{"musiccalibration_2024_05_01_10_00_00.txt",
                       "musiccalibration_2024_05_02_10_00_00.txt"}
        << QStringList{"03/05/2024 10:00:00", "02/05/2024 10:00:00"} << QList<int>{-7200, 0}
        << QString();
    QTest::newRow("Date line of names without a time stamp")
        << QStringList{"musiccalibration_copy.txt", "musiccalibration_backup.txt"}
        << QStringList{"01/05/2024 10:00:00", "02/05/2024 10:00:00"} << QList<int>{-7200, 100}
        << QString();
    // Stamp and Date line are equal here and the modification time speaks for the first file. The
    // suffix "_1" decides, as create() gives it to the later file.
    QTest::newRow("second file of the same second")
        << QStringList{"musiccalibration_2024_05_01_10_00_00.txt",
                       "musiccalibration_2024_05_01_10_00_00_1.txt"}
        << QStringList{"01/05/2024 10:00:00", "01/05/2024 10:00:00"} << QList<int>{0, 100}
        << QString();
    // A clock set back since the older calibration was written: the new one is kept and loaded.
    QTest::newRow("completed file older by its time stamps")
        << QStringList{"musiccalibration_2099_01_01_10_00_00.txt",
                       "musiccalibration_2024_05_01_10_00_00.txt"}
        << QStringList{"01/01/2099 10:00:00", "01/05/2024 10:00:00"} << QList<int>{-7200, 0}
        << "musiccalibration_2024_05_01_10_00_00.txt";
}

// Two complete calibrations of one room, microphone and establishment: the newer one, by the time
// stamps the files carry, is kept and selected, the older one deleted.
void TestMusicCalibrationFile::loadLastOrdersByCreationTime()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, dates);
    QFETCH(QList<int>, ages);
    QFETCH(QString, completed);
    // The dates go into the files' Date lines and the ages into their modification times,
    // independently of the stamps in the names.
    for (int i = 0; i < 2; ++i)
        writeAged(names[i], calibration("E", "R", "I", true, dates[i].toLatin1()), ages[i]);

    MusicCalibrationFile file;
    QString identifier, establishment, location = "R";
    QDateTime date;
    // An empty path means that no file was just completed, the same as leaving the argument out.
    QVERIFY(file.loadLast(identifier, establishment, location, date,
                          completed.isEmpty() ? QString() : path(completed)));
    QCOMPARE(file.fileName(), path(names[1]));
    QCOMPARE(date, QDateTime::fromString(dates[1], "dd/MM/yyyy hh:mm:ss"));
    QVERIFY(QFile::exists(path(names[1])));
    QVERIFY(!QFile::exists(path(names[0])));

    // Loaded again later, as at the next start, the choice stays.
    QVERIFY(file.loadLast(identifier, establishment, location, date));
    QCOMPARE(file.fileName(), path(names[1]));
}

// After a validation only the file just completed may be loaded, never an older correction.
void TestMusicCalibrationFile::loadLastOfCompletedFileOnly()
{
    // Complete and for the right room, so an ordinary loadLast() could select it. Naming the other
    // file as the completed one must rule it out.
    writeAged("musiccalibration_2024_06_01_10_00_00.txt", calibration("E", "R", "I", true), 100);
    writeAged("musiccalibration_2024_06_02_10_00_00.txt", calibration("E", "R", "I", false), 0);

    MusicCalibrationFile file;
    QString identifier, establishment, location = "R";
    QDateTime date;
    QVERIFY(!file.loadLast(identifier, establishment, location, date,
                           path("musiccalibration_2024_06_02_10_00_00.txt")));
    // Both files survive the refusal, so the earlier calibration is still there for a later load.
    QVERIFY(QFile::exists(path("musiccalibration_2024_06_01_10_00_00.txt")));
    QVERIFY(QFile::exists(path("musiccalibration_2024_06_02_10_00_00.txt")));
}

// The results block reaches the disk before anything relies on it.
void TestMusicCalibrationFile::resultsBlockWriteReportsFailure()
{
    MusicCalibrationFile file;
    file.create();
    file.writeMainHeader("I", "E", "R");
    const QString name = file.fileName();
    // The size after the header becomes the limit, so there is no room for a single byte of the
    // results block.
    const qint64 size = QFileInfo(name).size();
    {
        // Lives inside the braces so that the limit is lifted before the second attempt, which has
        // to succeed.
        const FileSizeLimit limit(size);
        QVERIFY(limit.isActive());
        // The failure must show in the return value, and the file must be closed all the same, as
        // after a success.
        QVERIFY(!file.writeCorrectionResults(constant(1), constant(2), constant(3), constant(4),
                                             constant(5), constant(6), constant(7), constant(8),
                                             constant(9)));
    }
    QVERIFY(!file.isOpen());
    // The same object can simply try again once writing is possible.
    QVERIFY(file.writeCorrectionResults(constant(1), constant(2), constant(3), constant(4),
                                        constant(5), constant(6), constant(7), constant(8),
                                        constant(9)));
    QVERIFY(!file.isOpen());
    // The last of the nine lines, with its line end, shows that the second attempt wrote the block
    // to its end.
    QVERIFY(readFile(name).endsWith("dBCCorrection:9,9,9,9,9,9,9,9,9,9\r\n"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMusicCalibrationFile)
#include "tst_musiccalibrationfile.moc"
