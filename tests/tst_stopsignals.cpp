// The real program, started over a root document that starts a concert at once, stopped by the
// signals a service manager, a terminal or a user sends: it quits through its normal path, so the
// measurement file of the running concert gets its results.
#include "concertprogram.h"

#include <csignal>

#include <sys/types.h>

class TestStopSignals : public QObject
{
    Q_OBJECT

    ConcertProgram m_program;

private slots:
    void initTestCase()
    {
        // A calibrated microphone playing a tone.
        VirtualMic::Device tone;
        tone.speed = 20.0;
        m_program.setUp(tone);
    }

    void cleanup()
    {
        // Each start writes a log of its own and records into the same event file.
        ConcertProgram::removeFolder(QStringLiteral("events"));
        ConcertProgram::removeFolder(QStringLiteral("logs"));
    }

    void stopSignalEndsTheRecording_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM (service manager)") << int(SIGTERM);
        QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
        QTest::newRow("SIGHUP (terminal closed)") << int(SIGHUP);
    }

    void stopSignalEndsTheRecording()
    {
        QFETCH(int, signal);
        QProcess program;
        m_program.start(program);
        QVERIFY(program.waitForStarted());

        // Recording, with levels coming in.
        QTRY_VERIFY2_WITH_TIMEOUT(
            ConcertProgram::logText().contains(QStringLiteral("Concert level: ")),
            qPrintable(ConcertProgram::logText()), 30000);
        QVERIFY(ConcertProgram::logText().contains(QStringLiteral("Concert recording: true")));
        const QStringList files = ConcertProgram::measurementFiles();
        QCOMPARE(files.size(), 1);
        QVERIFY(!readFile(files.first()).contains("NbLignes"));

        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const QByteArray measurements = readFile(files.first());
        QVERIFY2(measurements.contains("\nDebut,"), measurements.constData());
        QVERIFY2(measurements.contains("\nFin,"), measurements.constData());
        QVERIFY2(measurements.contains("\nNbLignes,"), measurements.constData());
        QVERIFY(ConcertProgram::logText().contains(QStringLiteral("Stop signal %1").arg(signal)));
    }
};

QTEST_GUILESS_MAIN(TestStopSignals)
#include "tst_stopsignals.moc"
