// Power cuts with the real program: recording a concert from the virtual microphone, it is killed
// (SIGKILL, nothing of it runs afterwards) at random moments, during its start or while it
// records. After each kill every measurement file reads whole, keeps its header and the lines
// written before, and loses at most the line being written; the next start is not kept out by
// the lock and socket the killed process left behind, and records.
//
// KST_POWERCUT_KILLS sets the number of kills (10 unless given), KST_POWERCUT_SEED the random
// moments (printed at the start, so that a run can be repeated).
#include "concertprogram.h"
#include "measurementfile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <csignal>

#include <sys/types.h>

namespace
{

// The recorder's minute in this test; the microphone runs twenty times faster than real time, so
// that a line comes after every three seconds of sound.
constexpr int LineIntervalMs = 150;
constexpr int StartTimeoutMs = 30000;

// The complete minute lines of the file at p_path; -1 when it cannot be read or taken apart.
int completeLines(const QString &p_path)
{
    QFile file(p_path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const MeasurementFile measurements(file.readAll());
    if (!measurements.problem().isEmpty())
        return -1;
    int count = 0;
    for (const QByteArray &line : measurements.lines())
        count += measurements.minuteLineProblem(line).isEmpty() ? 1 : 0;
    return count;
}

int completeLinesOfAll()
{
    int count = 0;
    for (const QString &path : ConcertProgram::measurementFiles())
        count += qMax(0, completeLines(path));
    return count;
}

} // namespace

class TestPowerCut : public QObject
{
    Q_OBJECT

    ConcertProgram m_program;
    // Per measurement file: its header as first written and its content after the latest kill.
    QHash<QString, QByteArray> m_headers;
    QHash<QString, QByteArray> m_contents;
    int m_kills = 0;

    // Starts the program and waits until it records and has written a line of its own.
    void startRecording(QProcess &p_program, qint64 *p_startMs)
    {
        ConcertProgram::removeFolder(QStringLiteral("logs"));
        const int before = completeLinesOfAll();
        QElapsedTimer clock;
        clock.start();
        m_program.start(p_program, LineIntervalMs);
        QVERIFY(p_program.waitForStarted());
        const auto recording = [] {
            return ConcertProgram::logText().contains(QStringLiteral("Concert recording: true"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(recording() || p_program.state() == QProcess::NotRunning,
                                 StartTimeoutMs);
        QVERIFY2(recording(), qPrintable(QStringLiteral("Not recording after kill %1 (exit code "
                                                        "%2); log:\n%3")
                                             .arg(m_kills)
                                             .arg(p_program.exitCode())
                                             .arg(ConcertProgram::logText())));
        if (p_startMs)
            *p_startMs = clock.elapsed();
        QTRY_VERIFY2_WITH_TIMEOUT(
            completeLinesOfAll() > before,
            qPrintable(QStringLiteral("No new line after kill %1").arg(m_kills)), StartTimeoutMs);
    }

    void kill(QProcess &p_program)
    {
        QCOMPARE(::kill(pid_t(p_program.processId()), SIGKILL), 0);
        QVERIFY(p_program.waitForFinished(StartTimeoutMs));
        QCOMPARE(p_program.exitStatus(), QProcess::CrashExit);
        ++m_kills;
    }

    // What every measurement file must be after a kill.
    void checkFiles()
    {
        const QStringList files = ConcertProgram::measurementFiles();
        QVERIFY(!files.isEmpty());
        for (const QString &path : files) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray content = file.readAll();
            QCOMPARE(file.error(), QFileDevice::NoError);

            // Created empty by a start killed before its header: the next start writes it.
            if (content.isEmpty())
                continue;

            const MeasurementFile measurements(content);
            QVERIFY2(measurements.problem().isEmpty(),
                     qPrintable(path + QStringLiteral(": ") + measurements.problem()));
            const QByteArray header = measurements.header();
            if (!m_headers.contains(path)) {
                QVERIFY2(header.contains("\nEtablissement" +
                                         QByteArray(1, measurements.separator()) +
                                         ConcertProgram::establishment().toLatin1() + '\n'),
                         header.constData());
                QVERIFY2(header.contains("\nConcert" + QByteArray(1, measurements.separator()) +
                                         ConcertProgram::eventName().toLatin1() + '\n'),
                         header.constData());
                m_headers.insert(path, header);
            }
            QCOMPARE(header, m_headers.value(path));

            // Whatever was there after the previous kill is still there, unchanged.
            const QByteArray previous = m_contents.value(path);
            QVERIFY2(content.startsWith(previous),
                     qPrintable(QStringLiteral("%1 changed what it held after kill %2")
                                    .arg(path)
                                    .arg(m_kills - 1)));
            m_contents.insert(path, content);

            // Whole lines, but for the one each kill may have cut short: the last one, or one
            // that a later start ended.
            const QList<QByteArray> lines = measurements.lines();
            int cut = 0;
            for (int i = 0; i < lines.size(); ++i) {
                const QString problem = measurements.minuteLineProblem(lines[i]);
                if (problem.isEmpty())
                    continue;
                QVERIFY2(measurements.isCutMinuteLine(lines[i]),
                         qPrintable(QStringLiteral("%1, line %2 after the header (%3): %4")
                                        .arg(path)
                                        .arg(i + 1)
                                        .arg(problem, QString::fromLatin1(lines[i]))));
                ++cut;
            }
            QVERIFY(cut <= m_kills);
            if (!measurements.endsWithLineEnd())
                QVERIFY(measurements.isCutMinuteLine(lines.last()));
        }
    }

private slots:
    void initTestCase()
    {
        VirtualMic::Device mic;
        mic.signal = VirtualMic::Device::Noise;
        mic.amplitude = 0.3;
        mic.speed = 20.0;
        m_program.setUp(mic);
    }

    void killedAtRandomMoments()
    {
        const int kills = qEnvironmentVariableIsSet("KST_POWERCUT_KILLS")
                              ? qEnvironmentVariableIntValue("KST_POWERCUT_KILLS")
                              : 10;
        QVERIFY(kills > 0);
        const quint32 seed = qEnvironmentVariableIsSet("KST_POWERCUT_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("KST_POWERCUT_SEED"))
                                 : QRandomGenerator::global()->generate();
        qInfo("%d kills, KST_POWERCUT_SEED=%u", kills, seed);
        QRandomGenerator random(seed);

        // The time a start takes up to recording, for the kills that come during a start.
        qint64 startMs = 0;
        int startKills = 0;
        int recordingKills = 0;
        bool lastDuringStart = false;
        QProcess *program = new QProcess(this);
        startRecording(*program, &startMs);
        if (QTest::currentTestFailed())
            return;

        while (m_kills < kills) {
            // About one kill in four comes during a start, never two in a row, so that a start
            // that records follows each; the others come while recording, at any moment of a line
            // interval or two. A killed start was still running: it had not given up by itself.
            const bool duringStart = m_kills > 0 && !lastDuringStart && random.bounded(3) == 0;
            lastDuringStart = duringStart;
            if (duringStart) {
                delete program;
                program = new QProcess(this);
                m_program.start(*program, LineIntervalMs);
                QVERIFY(program->waitForStarted());
                QTest::qWait(random.bounded(int(startMs) + 1));
                ++startKills;
            } else {
                if (m_kills > 0) {
                    delete program;
                    program = new QProcess(this);
                    startRecording(*program, nullptr);
                    if (QTest::currentTestFailed())
                        return;
                }
                QTest::qWait(random.bounded(2 * LineIntervalMs));
                ++recordingKills;
            }
            kill(*program);
            if (!duringStart) {
                // The lock and the socket of the killed process stay behind.
                QVERIFY(!QDir(m_program.runtimeFolder())
                             .entryList({QStringLiteral("*.lock")}, QDir::Files)
                             .isEmpty());
                QVERIFY(
                    !QDir(m_program.runtimeFolder())
                         .entryList({QFileInfo(QStringLiteral(KESTRALUM_CONCERT_EXE)).fileName() +
                                     QStringLiteral("-*")},
                                    QDir::System)
                         .isEmpty());
            }
            checkFiles();
            if (QTest::currentTestFailed())
                return;
        }

        // The start after the last kill records and ends its recording normally.
        delete program;
        program = new QProcess(this);
        const int before = completeLinesOfAll();
        startRecording(*program, nullptr);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(::kill(pid_t(program->processId()), SIGTERM), 0);
        QVERIFY(program->waitForFinished(StartTimeoutMs));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        const QStringList files = ConcertProgram::measurementFiles();
        const QString last = files.last();
        const MeasurementFile measurements(readFile(last));
        QVERIFY(measurements.problem().isEmpty());
        QCOMPARE(measurements.headerWithoutResults(), m_headers.value(last));
        QCOMPARE(measurements.lineCounts().size(), 1);
        QCOMPARE(measurements.lineCounts().first(), completeLinesOfAll() - before);

        int lines = 0;
        int cut = 0;
        for (const QString &path : files) {
            const MeasurementFile file(readFile(path));
            for (const QByteArray &line : file.lines())
                (file.minuteLineProblem(line).isEmpty() ? lines : cut) += 1;
        }
        qInfo("%d kills (%d during a start, %d while recording); %d starts after a kill recorded "
              "(the others were killed during their start); %d complete lines, %d cut short, in "
              "%d file(s)",
              m_kills, startKills, recordingKills, recordingKills, lines, cut, int(files.size()));
    }
};

QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_powercut.moc"
