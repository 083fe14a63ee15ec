#include "engine/calibrationtext.h"
#include "calibrationtexts.h"

#include <QtTest>

// The calibration text reader alone: no device, no profile store, no file.

class TestCalibrationText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data() { addCalibrationTextRows(); }
    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, applied);
        QFETCH(double, sensitivity);
        QFETCH(Response, response);

        // A refused text leaves what the caller had.
        double read = 42.0;
        Response pairs{{1.0, 2.0}};
        QCOMPARE(parseCalibrationText(decodeCalibrationText(text), &read, &pairs), applied);
        QCOMPARE(read, applied ? sensitivity : 42.0);
        QCOMPARE(pairs, applied ? response : (Response{{1.0, 2.0}}));
    }

    // Bytes are Latin-1 up to the first NUL; a NUL in a text already decoded ends it as well.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("Sens Factor=-1dB\n") << "Sens Factor=-1dB\n";
        QTest::newRow("Latin-1") << QByteArray("\xb5m \xe9t\xe9")
                                 << QStringLiteral("\u00b5m \u00e9t\u00e9");
        QTest::newRow("NUL") << withNul("ab\0cd") << "ab";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeCalibrationText(bytes), text);
    }

    void nulInDecodedText()
    {
        double sensitivity = 0.0;
        Response response;
        QVERIFY(parseCalibrationText(QStringLiteral("Sens Factor=-2dB\n20\t0.5\n") + QChar(0) +
                                         QStringLiteral("\n30\t0.6\n"),
                                     &sensitivity, &response));
        QCOMPARE(sensitivity, -2.0);
        QCOMPARE(response, (Response{{20, 0.5}}));
    }
};

QTEST_GUILESS_MAIN(TestCalibrationText)
#include "tst_calibrationtext.moc"
