/*
 * Checks how a base address and a typed serial number become the address of a calibration text, or
 * are refused. One table feeds one test: each row gives a base, a serial number and the expected
 * address, where an empty address stands for a refusal. A refused row has to yield an invalid URL
 * and a debug message, an accepted one exactly the expected text.
 */
#include "engine/calibrationdownload.h"

#include <QtTest>

// The address a calibration text is asked for, from the service's base address and the serial
// number the user typed in. The download itself is tested through the microphone profile, against
// a local calibration service.

class TestCalibrationDownload : public QObject
{
    Q_OBJECT

private slots:
    void textAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("address"); // empty: no address, nothing is asked for

        const QString text = QStringLiteral("/scripts/umikcal/umik.php/7001234.txt");
        QTest::newRow("serial number") << "https://cal.example"
                                       << "7001234"
                                       << "https://cal.example" + text;
        QTest::newRow("dashes dropped") << "https://cal.example"
                                        << "700-12-34"
                                        << "https://cal.example" + text;
        // Points and letter case survive: Ab.9 becomes Ab.9.txt.
        QTest::newRow("letters and points")
            << "https://cal.example"
            << "Ab.9"
            << "https://cal.example/scripts/umikcal/umik.php/Ab.9.txt";
        // Port and path of the base are kept and its trailing slashes dropped, so /svc// leads to
        // /svc/scripts and not to /svc///scripts.
        QTest::newRow("base with a path and slashes") << "https://cal.example:8443/svc//"
                                                      << "7001234"
                                                      << "https://cal.example:8443/svc" + text;
        QTest::newRow("no serial number") << "https://cal.example"
                                          << ""
                                          << "";
        // Dropping the dashes leaves nothing, so this has to end like the empty serial number
        // above.
        QTest::newRow("dashes only") << "https://cal.example"
                                     << "---"
                                     << "";
        QTest::newRow("path climbing") << "https://cal.example"
                                       << "../../admin/x"
                                       << "";
        QTest::newRow("slash") << "https://cal.example"
                               << "7001234/x"
                               << "";
        QTest::newRow("query") << "https://cal.example"
                               << "7001234?x=1"
                               << "";
        QTest::newRow("encoded dots") << "https://cal.example"
                                      << "%2e%2e"
                                      << "";
        // The part before the line feed would be accepted on its own; the whole input is refused
        // instead of being cut there.
        QTest::newRow("line feed") << "https://cal.example"
                                   << "7001234\nHost: x"
                                   << "";
        // This is a letter to Unicode, so a check built on QChar::isLetter() alone would let it
        // through.
        QTest::newRow("non-ASCII letter")
            << "https://cal.example" << QString::fromUtf8("700é1234") << "";
        QTest::newRow("plain http") << "http://cal.example"
                                    << "7001234"
                                    << "";
        QTest::newRow("no host") << "https://"
                                 << "7001234"
                                 << "";
        QTest::newRow("base with a query") << "https://cal.example?a=1"
                                           << "7001234"
                                           << "";
        QTest::newRow("base with a fragment") << "https://cal.example#a"
                                              << "7001234"
                                              << "";
        // Without slashes, the text before the colon parses as a scheme, not as a host.
        QTest::newRow("not an address") << "cal.example:443"
                                        << "7001234"
                                        << "";
    }
    void textAddress()
    {
        QFETCH(QString, base);
        QFETCH(QString, serial);
        QFETCH(QString, address);
        // The expectation has to be set before the call that logs. QtTest fails the row if no such
        // message arrives, so a silent refusal does not pass.
        if (address.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Calibration download: "));
        const QUrl url = CalibrationDownload::textAddress(QUrl(base, QUrl::StrictMode), serial);
        QCOMPARE(url.isValid(), !address.isEmpty());
        if (!address.isEmpty())
            QCOMPARE(url.toString(), address);
    }
};

QTEST_GUILESS_MAIN(TestCalibrationDownload)
#include "tst_calibrationdownload.moc"
