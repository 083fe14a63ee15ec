/*
 * Checks what a device profile keeps when a calibration text reaches it as a string, from a file
 * or over https, and that a refused text leaves it unchanged. Results are read from the profile
 * and again from the settings store, so a value held only in memory does not pass. Downloads go to
 * a TLS server in this process, whose certificate initTestCase() creates with the openssl tool.
 * Before each row init() restores the server's answer and the stored service address, and each
 * profile gets a newly numbered device name, so that rows do not share stored values.
 */
#include "engine/advancedaudiodeviceinfo.h"
#include "calibrationtexts.h"
#include "settingsfixture.h"
#include "testfiles.h"
#include "virtualmic.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// What a restarted program would read from the store.
QVariant storedOnDisk(const QString &p_group, const QString &p_key)
{
    // A key that was not stored has to come back as an invalid QVariant, which verifyUntouched()
    // relies on.
    return readSettingsOnDisk(storePath()).value(p_group + QLatin1Char('/') + p_key);
}

// Builds the stored form of a response, one "frequency|value" text per pair: {50, 1.5} becomes
// "50|1.5". A plain %1 ignores the default locale, so the decimal point stays a point under the
// French locale set in initTestCase().
QStringList responseEntries(const Response &p_response)
{
    QStringList entries;
    for (const auto &pair : p_response)
        entries << QStringLiteral("%1|%2").arg(pair.first).arg(pair.second);
    return entries;
}

// Needs the openssl program on the search path. A failed start, more than 30 s, a crash and a
// non-zero exit code all give false, and the tool's output goes to the log.
bool runOpenSsl(const QString &p_dir, const QStringList &p_arguments)
{
    QProcess process;
    process.setWorkingDirectory(p_dir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), p_arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << "openssl" << p_arguments << "failed:" << process.readAll();
        return false;
    }
    return true;
}

// A calibration service on 127.0.0.1 in this process: TLS with a certificate of the test's own
// authority, one canned answer to every request.
class CalibrationServer : public QTcpServer
{
public:
    // Both must be set before the first connection, because each new socket is given them before
    // its handshake.
    QSslCertificate certificate;
    QSslKey key;
    int status = 200;
    QByteArray body;
    // Without a Content-Length the client learns the end of the body only from the closing of the
    // connection.
    bool sendLength = true;
    // When set, a request is still recorded in paths, but nothing is written and the server leaves
    // the connection open.
    bool stall = false;

    // Counts accepted TCP connections, before the TLS handshake. The paths grow only once a whole
    // request header has been decrypted, so a refused certificate shows as a connection without a
    // path.
    int connections = 0;
    QStringList paths;

protected:
    // Takes over the raw descriptor, since QTcpServer by itself would make a plain socket without
    // TLS. The signals are connected before the handshake starts, so no decrypted data is missed.
    void incomingConnection(qintptr p_descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(p_descriptor)) {
            delete socket;
            return;
        }
        ++connections;
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        // The server asks for no client certificate; this does not loosen the client's check of
        // the server.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    void onReadyRead(QSslSocket *p_socket)
    {
        // A request may arrive in several pieces, so they are gathered per socket until the blank
        // line that ends the header.
        QByteArray &request = m_requests[p_socket];
        request += p_socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // The target is the second word of the request line: "GET /a HTTP/1.1" gives "/a". With
        // fewer words value(1) gives an empty entry instead of failing.
        paths << QString::fromLatin1(request.left(request.indexOf("\r\n")).split(' ').value(1));
        request.clear();
        if (stall)
            return;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\n";
        answer += "Content-Type: text/plain\r\nConnection: close\r\n";
        if (sendLength)
            answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        answer += "\r\n" + body;
        p_socket->write(answer);
        // Bytes still waiting are sent before the socket closes, and the close marks the end of a
        // body sent without a length.
        p_socket->disconnectFromHost();
    }

    QHash<QSslSocket *, QByteArray> m_requests;
};

} // namespace

class TstCalibrationData : public QObject
{
    Q_OBJECT

    VirtualMic::Rig m_mic;
    // Numbers the virtual devices, so that two profiles of the same model still have different
    // names.
    int m_devices = 0;
    QTemporaryDir m_pki;
    CalibrationServer m_server;
    // Filled by initTestCase(); the default configuration serves as its counterpart in
    // untrustedCertificate().
    QSslConfiguration m_trustingTestAuthority;

    // The profile of a fresh virtual device (a group of its own in the store).
    AdvancedAudioDeviceInfo freshProfile(const QString &p_model = QStringLiteral("UMIK-1"))
    {
        VirtualMic::Device device;
        device.name = QStringLiteral("sysdefault:CARD=%1 #%2").arg(p_model).arg(++m_devices);
        m_mic.setDevices({device});
        const QAudioDeviceInfo info = VirtualMic::Rig::device(device.name);
        // QVERIFY cannot be used here, since it returns without a value, so a missing device ends
        // the whole program.
        if (info.isNull())
            qFatal("virtual device %s not found", qPrintable(device.name));
        return AdvancedAudioDeviceInfo(info);
    }

    void setServiceAddress(const QString &p_address)
    {
        // The settings object goes out of scope at once, which writes the address to the file
        // before a profile uses it.
        QSettings store(storePath(), QSettings::IniFormat);
        store.setValue("CalibrationService/baseAddress", p_address);
    }

    QString serverAddress() const
    {
        // The port is known only once the server listens, so this must not be called earlier.
        return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort());
    }

    // The profile was left as a fresh profile is.
    static void verifyUntouched(const AdvancedAudioDeviceInfo &p_profile)
    {
        // A failed check returns from this helper only: the test is marked as failed, but its
        // caller goes on.
        QCOMPARE(p_profile.sensitivity(), 0.0);
        QVERIFY(!p_profile.calibrated());
        QVERIFY(!storedOnDisk(p_profile.deviceId(), "sensitivity").isValid());
        QVERIFY(!storedOnDisk(p_profile.deviceId(), "frequencyResponse").isValid());
    }

private slots:
    void initTestCase()
    {
        // French writes decimals with a comma, so reading or storing "-1.378" by the default
        // locale would show up as a wrong value.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        freshProfile(); // creates the store
        QVERIFY(QSslSocket::supportsSsl());

        // A test authority and a server certificate for 127.0.0.1 that it signed.
        const QString dir = m_pki.path();
        // The client compares the host it asked for with the certificate, so the address has to be
        // listed there as an IP entry.
        QVERIFY(writeFile(dir + "/server.ext", "basicConstraints=CA:FALSE\n"
                                               "subjectAltName=IP:127.0.0.1\n"));
        // With -nodes the private keys are written unencrypted, so QSslKey can read the server's
        // key without a passphrase.
        const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                "-nodes"};
        // The authority signs itself and is marked as allowed to sign others. The three commands
        // must run in this order, because the last one reads the files of the first two.
        QVERIFY(runOpenSsl(dir, QStringList{"req", "-x509"} + ecKey +
                                    QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2",
                                                "-subj", "/CN=Calibration Test Authority",
                                                "-addext", "basicConstraints=critical,CA:TRUE",
                                                "-addext", "keyUsage=critical,keyCertSign"}));
        QVERIFY(runOpenSsl(dir, QStringList{"req"} + ecKey +
                                    QStringList{"-keyout", "server.key", "-out", "server.csr",
                                                "-subj", "/CN=127.0.0.1"}));
        QVERIFY(runOpenSsl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey",
                                 "ca.key", "-CAcreateserial", "-out", "server.crt", "-days", "2",
                                 "-extfile", "server.ext"}));

        const QList<QSslCertificate> authority = QSslCertificate::fromPath(dir + "/ca.crt");
        // fromPath() gives an empty list for a missing or unreadable file, so the size is checked
        // before the list is trusted.
        QCOMPARE(authority.size(), 1);
        m_server.certificate = QSslCertificate::fromPath(dir + "/server.crt").value(0);
        QVERIFY(!m_server.certificate.isNull());
        QFile keyFile(dir + "/server.key");
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        // The algorithm must match the key type requested from openssl, or the key comes out null.
        m_server.key = QSslKey(&keyFile, QSsl::Ec);
        QVERIFY(!m_server.key.isNull());
        // No port is given, so the system picks a free one and parallel runs do not collide.
        QVERIFY(m_server.listen(QHostAddress::LocalHost));

        // Trusted by this request configuration only: nothing else in the process trusts it.
        m_trustingTestAuthority = QSslConfiguration::defaultConfiguration();
        // Replaces the list of authorities instead of adding to it: a download with this
        // configuration accepts the test's authority alone.
        m_trustingTestAuthority.setCaCertificates(authority);
    }

    // Runs before each data row, not just each test. It also restores the address that noRequest()
    // overwrites and defaultServiceAddressIsNoRealHost() removes.
    void init()
    {
        m_server.status = 200;
        m_server.body = validText;
        m_server.sendLength = true;
        m_server.stall = false;
        m_server.connections = 0;
        m_server.paths.clear();
        setServiceAddress(serverAddress());
    }

    void parseCalibrationText_data() { addCalibrationTextRows(); }

    // Through a real file and the real store.
    void parseCalibrationText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, applied);
        QFETCH(double, sensitivity);
        QFETCH(Response, response);

        AdvancedAudioDeviceInfo profile = freshProfile();
        const QString path = QDir::homePath() + "/calibration.txt";
        QVERIFY(writeFile(path, text));
        // One second of slack lets a calibration time kept in whole seconds still pass the
        // comparison below.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(profile.loadCalibrationFile(path), applied);
        // For a refused text the expected sensitivity and response of the row are not looked at;
        // the profile must equal a fresh one.
        if (!applied) {
            verifyUntouched(profile);
            return;
        }
        QCOMPARE(profile.sensitivity(), sensitivity);
        QVERIFY(profile.calibrated());
        QVERIFY(!profile.isCustomSensitivity());
        QVERIFY(profile.calibrationDateTime() >= before);
        QCOMPARE(profile.frequencyResponse(), response);
        const QString id = profile.deviceId();
        QCOMPARE(storedOnDisk(id, "sensitivity").toDouble(), sensitivity);
        // Compared as text, because an INI file holds its booleans as the words true and false.
        QCOMPARE(storedOnDisk(id, "calibrated").toString(), QStringLiteral("true"));
        QCOMPARE(storedOnDisk(id, "isCustomSensitivity").toString(), QStringLiteral("false"));
        QCOMPARE(storedOnDisk(id, "frequencyResponse").toStringList(), responseEntries(response));

        // A restarted program reads the same response.
        AdvancedAudioDeviceInfo reread(profile.audioDeviceInfo());
        QCOMPARE(reread.frequencyResponse(), response);
    }

    // A calibration replaces the response entirely, also with none when its table yields no pair:
    // the previous microphone's response must not stay.
    void responseReplaced_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("sensitivity");
        QTest::addColumn<Response>("response");
        QTest::newRow("new table") << "Sens Factor=-4dB\n50\t1.5\n" << -4.0 << Response{{50, 1.5}};
        QTest::newRow("sensitivity only") << "Sens Factor=-4.5dB" << -4.5 << Response{};
        // "20,5" and "0,3" must not be read as numbers, even under the French locale, so this
        // table yields no pair while the sensitivity still applies.
        QTest::newRow("table without a pair")
            << "Sens Factor=-4.5dB\nFreq\tdB\n20,5\t0,3\nrubbish\n\n"
            << -4.5 << Response{};
    }

    void responseReplaced()
    {
        QFETCH(QString, text);
        QFETCH(double, sensitivity);
        QFETCH(Response, response);

        AdvancedAudioDeviceInfo profile = freshProfile();
        QVERIFY(profile.loadCalibrationString(QString::fromLatin1(validText)));
        // Its response must not be read here: the last check needs a copy whose first read comes
        // after the second calibration was stored.
        AdvancedAudioDeviceInfo copyBefore(profile.audioDeviceInfo());
        QVERIFY(profile.loadCalibrationString(text));
        QCOMPARE(profile.sensitivity(), sensitivity);
        QCOMPARE(profile.frequencyResponse(), response);
        QCOMPARE(storedOnDisk(profile.deviceId(), "frequencyResponse").toStringList(),
                 responseEntries(response));
        // What a restarted program, or a copy that never read the response, finds.
        QCOMPARE(AdvancedAudioDeviceInfo(profile.audioDeviceInfo()).frequencyResponse(), response);
        QCOMPARE(copyBefore.frequencyResponse(), response);
    }

    // A damaged text is refused whole: the calibration in place stays as it was.
    void damagedTextKeepsTheCalibration()
    {
        AdvancedAudioDeviceInfo profile = freshProfile();
        QVERIFY(profile.loadCalibrationString(QString::fromLatin1(validText)));
        // The damages are a value that is no number, one that overflows a double, one out of range
        // and a sensitivity out of range. In the first three the sensitivity line is good, so
        // applying the text line by line would leave -4 behind.
        for (const char *text : {"Sens Factor=-4dB\n20\tnan\n", "Sens Factor=-4dB\n20\t1e999\n",
                                 "Sens Factor=-4dB\n20\t250\n", "Sens Factor=-400dB\n20\t1\n"}) {
            QVERIFY2(!profile.loadCalibrationString(QString::fromLatin1(text)), text);
            QCOMPARE(profile.sensitivity(), -1.378);
            QCOMPARE(profile.frequencyResponse(), validResponse);
            // The store is checked after each text as well, since a partial write would survive a
            // restart even if the profile looked right.
            QCOMPARE(storedOnDisk(profile.deviceId(), "sensitivity").toDouble(), -1.378);
            QCOMPARE(storedOnDisk(profile.deviceId(), "frequencyResponse").toStringList(),
                     responseEntries(validResponse));
        }
    }

    void unreadableFiles()
    {
        AdvancedAudioDeviceInfo profile = freshProfile();
        QVERIFY(!profile.loadCalibrationFile(QDir::homePath() + "/missing.txt"));
        // A directory exists but cannot be read as a file, which tells this case from the missing
        // path above.
        QVERIFY(!profile.loadCalibrationFile(QDir::homePath()));
        QVERIFY(!profile.loadCalibrationFile(QString()));

        // A valid text followed by more than the size limit: refused whole.
        const QString big = QDir::homePath() + "/big.txt";
        // The valid text comes first, so a reader that merely cut the file at the limit would find
        // a good calibration and accept it.
        QByteArray content = validText;
        content.append(QByteArray(int(AdvancedAudioDeviceInfo::maxCalibrationTextBytes), '\n'));
        QVERIFY(writeFile(big, content));
        QVERIFY(!profile.loadCalibrationFile(big));
        verifyUntouched(profile);

        // Exactly at the limit still loads.
        content.truncate(int(AdvancedAudioDeviceInfo::maxCalibrationTextBytes));
        // The limit is inclusive: the same text with its line feeds cut to exactly that size is
        // accepted.
        QVERIFY(writeFile(big, content));
        QVERIFY(profile.loadCalibrationFile(big));
        QCOMPARE(profile.sensitivity(), -1.378);
    }

    void defaultServiceAddressIsNoRealHost()
    {
        // Removes the address that init() stored, so that the built-in default shows. Names under
        // .invalid are reserved and never resolve, so an unconfigured program reaches no server.
        QSettings(storePath(), QSettings::IniFormat).remove("CalibrationService");
        const QUrl address = freshProfile().calibrationServiceAddress();
        QCOMPARE(address.scheme(), QStringLiteral("https"));
        QVERIFY(address.host().endsWith(QLatin1String(".invalid")));
    }

    void download_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("sendLength");
        QTest::addColumn<bool>("applied");

        QTest::newRow("found") << 200 << validText << true << true;
        QTest::newRow("found, no length") << 200 << validText << false << true;
        // The first line alone would be a usable sensitivity; the message after it must still make
        // the whole answer count as a failure.
        QTest::newRow("unable to locate")
            << 200 << QByteArray("Sens Factor=-1dB\nUnable to locate 7001234.txt\n") << true
            << false;
        // The body is a good calibration, so only the status can be the reason for refusing it.
        QTest::newRow("status 500 with a calibration body") << 500 << validText << true << false;
        QTest::newRow("status 404") << 404 << QByteArray("Not found") << true << false;
        QTest::newRow("error page with status 200")
            << 200 << QByteArray("<html><body>Service down</body></html>") << true << false;
        QTest::newRow("empty body") << 200 << QByteArray() << true << false;
        QByteArray huge = validText;
        // The valid text leads here too, so a download cut at the limit would be wrongly accepted.
        huge.append(QByteArray(int(AdvancedAudioDeviceInfo::maxCalibrationTextBytes), '\n'));
        QTest::newRow("body above the limit") << 200 << huge << true << false;
        // No header announces the size, so the limit has to be enforced on the bytes as they
        // arrive.
        QTest::newRow("body above the limit, no length") << 200 << huge << false << false;
    }

    void download()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, sendLength);
        QFETCH(bool, applied);

        m_server.status = status;
        m_server.body = body;
        m_server.sendLength = sendLength;
        AdvancedAudioDeviceInfo profile = freshProfile();
        // The dash is left out of the request: "700-1234" is asked for as 7001234.
        profile.setSerialNumber("700-1234");

        // The server runs in this same thread, so it can answer only because the call keeps
        // processing events while it waits.
        QCOMPARE(profile.loadCalibrationFromNetwork(m_trustingTestAuthority, 10000), applied);
        // Comparing the whole list also shows that exactly one request was made, without a retry
        // after a refused answer.
        QCOMPARE(m_server.paths, QStringList{"/scripts/umikcal/umik.php/7001234.txt"});
        if (!applied) {
            verifyUntouched(profile);
            return;
        }
        QCOMPARE(profile.sensitivity(), -1.378);
        QVERIFY(profile.calibrated());
        QVERIFY(!profile.isCustomSensitivity());
        QCOMPARE(storedOnDisk(profile.deviceId(), "frequencyResponse").toStringList(),
                 responseEntries(validResponse));
    }

    // The request leaves only for a usable serial number of a UMIK-family microphone, to an
    // https address.
    void noRequest_data()
    {
        // Each row spoils one condition, the serial number, the model or the address, and leaves
        // the other two usable, so a refusal can be traced to that one.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("address"); // empty: the test server

        QTest::newRow("no serial number") << "UMIK-1"
                                          << ""
                                          << "";
        // Dashes are dropped from a serial number, so nothing is left of this one.
        QTest::newRow("dashes only") << "UMIK-1"
                                     << "---"
                                     << "";
        QTest::newRow("path climbing") << "UMIK-1"
                                       << "../../admin/x"
                                       << "";
        QTest::newRow("slash") << "UMIK-1"
                               << "7001234/x"
                               << "";
        QTest::newRow("query") << "UMIK-1"
                               << "7001234?x=1"
                               << "";
        QTest::newRow("fragment") << "UMIK-1"
                                  << "7001234#x"
                                  << "";
        QTest::newRow("encoded dots") << "UMIK-1"
                                      << "%2e%2e"
                                      << "";
        QTest::newRow("space") << "UMIK-1"
                               << "700 1234"
                               << "";
        // Put into a request unchanged, the line feed would end the request line and begin a
        // header of its own.
        QTest::newRow("line feed") << "UMIK-1"
                                   << "7001234\nHost: x"
                                   << "";
        // The é is a letter in Unicode, so a check for letters in general would let it pass; only
        // ASCII is usable.
        QTest::newRow("non-ASCII letter") << "UMIK-1" << QString::fromUtf8("700é1234") << "";
        QTest::newRow("not of the UMIK family") << "MM6"
                                                << "7001234"
                                                << "";
        QTest::newRow("generic microphone") << "Generic"
                                            << "7001234"
                                            << "";
        // %1 becomes the test server's port, so a request sent in spite of the scheme would arrive
        // there and be counted.
        QTest::newRow("plain http") << "UMIK-1"
                                    << "7001234"
                                    << "http://127.0.0.1:%1";
        QTest::newRow("no host") << "UMIK-1"
                                 << "7001234"
                                 << "https://";
        QTest::newRow("not an address") << "UMIK-1"
                                        << "7001234"
                                        << "127.0.0.1:%1";
    }

    void noRequest()
    {
        QFETCH(QString, model);
        QFETCH(QString, serial);
        QFETCH(QString, address);

        if (!address.isEmpty())
            setServiceAddress(address.contains("%1") ? address.arg(m_server.serverPort())
                                                     : address);
        AdvancedAudioDeviceInfo profile = freshProfile(model);
        profile.setSerialNumber(serial);
        QVERIFY(!profile.loadCalibrationFromNetwork(m_trustingTestAuthority, 10000));
        QTest::qWait(50); // a connection that was made would be seen by now
        // Connections are counted rather than paths, so even an attempt that failed in the TLS
        // handshake would be noticed.
        QCOMPARE(m_server.connections, 0);
        verifyUntouched(profile);
    }

    // Certificate checking stays on: the system's authorities do not know the test's one.
    void untrustedCertificate()
    {
        AdvancedAudioDeviceInfo profile = freshProfile();
        profile.setSerialNumber("7001234");
        QVERIFY(
            !profile.loadCalibrationFromNetwork(QSslConfiguration::defaultConfiguration(), 10000));
        // The client has to connect to see the certificate, but it gives up during the handshake.
        // The empty paths show that the serial number was never sent.
        QCOMPARE(m_server.connections, 1);
        QVERIFY(m_server.paths.isEmpty());
        verifyUntouched(profile);
    }

    // A server that takes the request and never answers: the call gives up at its time limit.
    // A second call on the same profile while the first waits sends nothing.
    void stalledServer()
    {
        m_server.stall = true;
        AdvancedAudioDeviceInfo profile = freshProfile();
        profile.setSerialNumber("7001234");
        // Stays -1 if the timer never fires. A refused call stores false, which is 0, so the check
        // below shows that the nested call both ran and failed.
        int nestedResult = -1;
        // Fires 200 ms into the outer call, well before its limit of 1000 ms, from the events that
        // call processes while waiting.
        QTimer::singleShot(200, this, [&] {
            nestedResult = profile.loadCalibrationFromNetwork(m_trustingTestAuthority, 1000);
        });
        QVERIFY(!profile.loadCalibrationFromNetwork(m_trustingTestAuthority, 1000));
        QCOMPARE(nestedResult, 0);
        // The one path belongs to the outer call; a request from the nested one would have added a
        // second.
        QCOMPARE(m_server.paths.size(), 1);
        verifyUntouched(profile);
    }
};

QTEST_GUILESS_MAIN(TstCalibrationData)
#include "tst_calibrationdata.moc"
