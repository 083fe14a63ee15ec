/*
 * Supplies a shared table of calibration texts with the outcome expected of each.
 * addCalibrationTextRows() declares four columns and then streams one row per text in that same
 * order, so it belongs in the data function of a Qt test, whose test function fetches the columns
 * by name. A text that must be refused expects a sensitivity of 0 and an empty response.
 */
#ifndef CALIBRATIONTEXTS_H
#define CALIBRATIONTEXTS_H

#include <QByteArray>
#include <QMetaType>
#include <QPair>
#include <QTest>
#include <QVector>

// Microphone calibration texts and what they hold, for the tests of the text reader and of the
// profiles that apply them.

using Response = QVector<QPair<double, double>>;
// The alias is needed because the macro would take the comma inside the full type for an argument
// separator.
Q_DECLARE_METATYPE(Response)

inline const QByteArray validText = "\"Sens Factor =-1.378dB, SERNO: 7001234\"\n"
                                    "20.000\t-0.56\n"
                                    "1000.0\t0.00\n"
                                    "20000\t1.25\n";
inline const Response validResponse{{20.0, -0.56}, {1000.0, 0.0}, {20000.0, 1.25}};

// The bytes of a literal that holds NUL bytes, without its terminating NUL.
template <int N> inline QByteArray withNul(const char (&p_literal)[N])
{
    // The length is passed explicitly, as the constructor would otherwise stop at the first NUL. N
    // counts the terminating NUL too, hence N - 1.
    return QByteArray(p_literal, N - 1);
}
// The columns text, applied, sensitivity and response, and a row per text: whether it is a
// calibration, and the sensitivity and response it gives.
inline void addCalibrationTextRows()
{
    // Qt Test checks the type of each streamed value against its column, so the rows write 0.0 or
    // -1.0 for the sensitivity, never a plain integer.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<double>("sensitivity");
    QTest::addColumn<Response>("response");

    QTest::newRow("vendor text") << validText << true << -1.378 << validResponse;
    QTest::newRow("spaces everywhere")
        << QByteArray("Sens   Factor  =  -2.5   dB\n100 1.0\n200  \t 2.0\n") << true << -2.5
        << Response{{100.0, 1.0}, {200.0, 2.0}};
    QTest::newRow("spaces only between the numbers")
        << QByteArray("Sens Factor=-1dB\n20   0.5\n") << true << -1.0 << Response{{20, 0.5}};
    QTest::newRow("lower case matches nothing")
        << QByteArray("sens factor = -2.5 db\n100\t1.0\n") << false << 0.0 << Response{};
    // replace() changes the array in place, so it works on a copy of the constant text.
    QTest::newRow("CRLF") << QByteArray(validText).replace("\n", "\r\n") << true << -1.378
                          << validResponse;
    QTest::newRow("three numbers on a line")
        << QByteArray("Sens Factor=-1dB\n20\t0.5\t90\n") << true << -1.0 << Response{{20, 0.5}};
    // The dropped line is a well-formed pair, which shows that position decides and not content;
    // the sensitivity is found on the second line.
    QTest::newRow("first line always dropped")
        << QByteArray("20\t0.5\nSens Factor = -3 dB\n30\t0.6\n") << true << -3.0
        << Response{{30, 0.6}};
    // Lines that do not parse are passed over one by one, unlike the non-finite values below,
    // which spoil the whole text.
    QTest::newRow("comma decimals skipped")
        << QByteArray("Sens Factor=-1dB\n20,5\t0,3\n30\t0.6\nrubbish\n\n") << true << -1.0
        << Response{{30, 0.6}};
    QTest::newRow("NUL ends the text") << withNul("Sens Factor=-1dB\n20\t0.5\n\0\n30\t0.6\n")
                                       << true << -1.0 << Response{{20, 0.5}};
    QTest::newRow("NUL before the sensitivity")
        << withNul("\"\0Sens Factor=-1dB\n20\t0.5\n") << false << 0.0 << Response{};
    // A value that is not finite, or no microphone could have, means a damaged text.
    QTest::newRow("nan frequency")
        << QByteArray("Sens Factor=-1dB\nnan\t0.5\n30\t0.6\n") << false << 0.0 << Response{};
    // The good line at 30 comes before the bad one and still must not survive.
    QTest::newRow("NaN correction")
        << QByteArray("Sens Factor=-1dB\n30\t0.6\n40\tNaN\n") << false << 0.0 << Response{};
    QTest::newRow("inf correction")
        << QByteArray("Sens Factor=-1dB\n20\tinf\n30\t0.6\n") << false << 0.0 << Response{};
    QTest::newRow("-inf frequency")
        << QByteArray("Sens Factor=-1dB\n30\t0.6\n-inf\t1\n") << false << 0.0 << Response{};
    // 1e999 lies beyond the largest double, about 1.8e308.
    QTest::newRow("correction too large for a number")
        << QByteArray("Sens Factor=-1dB\n20\t1e999\n30\t0.6\n") << false << 0.0 << Response{};
    QTest::newRow("frequency too large for a number")
        << QByteArray("Sens Factor=-1dB\n1e999 0.5\n") << false << 0.0 << Response{};
    QTest::newRow("correction beyond 100 dB")
        << QByteArray("Sens Factor=-1dB\n20\t-100.5\n30\t0.6\n") << false << 0.0 << Response{};
    // The limit itself is allowed on both sides, while the -100.5 of the previous row is not.
    QTest::newRow("corrections of 100 dB") << QByteArray("Sens Factor=-1dB\n20\t-100\n30\t100\n")
                                           << true << -1.0 << Response{{20, -100}, {30, 100}};
    QTest::newRow("sensitivity beyond 100 dB")
        << QByteArray("Sens Factor=-140dB\n20\t0.5\n") << false << 0.0 << Response{};
    // Four hundred nines match the shape of a number but overflow a double.
    QTest::newRow("sensitivity too large for a number")
        << QByteArray("Sens Factor=-") + QByteArray(400, '9') + "dB\n20\t0.5\n"
        << false << 0.0 << Response{};
    // For 40 the value 0.4 precedes 9, and for 20 the value 0.2 precedes 7, so the later ones
    // disappear.
    QTest::newRow("sorted, first of equal frequencies kept")
        << QByteArray("Sens Factor=-1dB\n40\t0.4\n20\t0.2\n40\t9\n30\t0.3\n20\t7\n") << true << -1.0
        << Response{{20, 0.2}, {30, 0.3}, {40, 0.4}};
    QTest::newRow("sensitivity not a number")
        << QByteArray("Sens Factor=-1.2.3dB\n20\t1\n") << false << 0.0 << Response{};
    QTest::newRow("empty sensitivity")
        << QByteArray("Sens Factor= dB\n20\t1\n") << false << 0.0 << Response{};
    QTest::newRow("empty text") << QByteArray() << false << 0.0 << Response{};
}

#endif // CALIBRATIONTEXTS_H
