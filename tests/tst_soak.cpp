// Hours of sound through the real program: the virtual microphone plays a music-like loop faster
// than real time through capture, filters, averages and recorder of a concert recording, with the
// recorder's minute shortened by the same factor, so that each line still stands for a minute of
// sound. Every level stays a finite number, the process's memory stays flat once the averages
// are full, and the file holds exactly one line per tick of the recorder.
//
// KST_SOAK_AUDIO_MINUTES sets the minutes of sound (50 unless given, a multiple of ten), and
// KST_SOAK_SPEED the seconds of sound per second (30 unless given); KST_SOAK_RSS_GROWTH_KB the
// growth of the process's own resident memory (heap and other anonymous memory, where a leak
// shows) allowed after the warm-up (4096 kB unless given); the whole resident memory, which also
// holds pages of the libraries that come and go with the machine's memory pressure, may grow by
// twice that.
#include "concertprogram.h"
#include "measurementfile.h"
#include "signalgen.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <csignal>

#include <sys/types.h>

namespace
{

// The averages are full after fifteen minutes of sound; the warm-up takes two minutes more.
constexpr int WarmUpSeconds = 17 * 60;
constexpr int MsPerDay = 24 * 60 * 60 * 1000;
constexpr int CaptureRate = 48000;

int environmentInt(const char *p_name, int p_default)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(p_name, &ok);
    return ok ? value : p_default;
}

// A field of a process's status in kB ("VmRSS", "RssAnon"); -1 when it cannot be read.
qint64 statusKb(qint64 p_pid, const QString &p_field)
{
    const QByteArray status = readFile(QStringLiteral("/proc/%1/status").arg(p_pid));
    const QRegularExpression field(p_field + QStringLiteral(":\\s+(\\d+)\\s+kB"));
    const QRegularExpressionMatch match = field.match(QString::fromLatin1(status));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The latest count of measured seconds that the root document logged under p_label; -1 when none.
int loggedSeconds(const QString &p_log, const QString &p_label, int *p_notFinite = nullptr)
{
    const QRegularExpression line(p_label + QStringLiteral(": (\\d+), levels not finite: (\\d+)"));
    int seconds = -1;
    QRegularExpressionMatchIterator it = line.globalMatch(p_log);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        seconds = match.captured(1).toInt();
        if (p_notFinite)
            *p_notFinite = match.captured(2).toInt();
    }
    return seconds;
}

struct MemorySample {
    double audioSeconds;
    qint64 kb;
};

// A memory series after the warm-up: its first value, its peak, its last value and its trend in
// kB per hour of sound (least squares).
struct MemoryFigures {
    explicit MemoryFigures(const QVector<MemorySample> &p_samples)
    {
        int from = 0;
        while (from < p_samples.size() && p_samples[from].audioSeconds < WarmUpSeconds)
            ++from;
        count = p_samples.size() - from;
        if (count < 1)
            return;
        start = p_samples.first().kb;
        warm = peak = p_samples[from].kb;
        end = p_samples.last().kb;
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int i = from; i < p_samples.size(); ++i) {
            peak = qMax(peak, p_samples[i].kb);
            const double x = p_samples[i].audioSeconds / 3600.0;
            const double y = double(p_samples[i].kb);
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        trend = (count * sxy - sx * sy) / qMax(1e-9, count * sxx - sx * sx);
    }

    QString text() const
    {
        return QStringLiteral("%1 kB at the start, %2 kB after the warm-up, peak %3 kB after it, "
                              "%4 kB at the end; trend %5 kB per hour of sound")
            .arg(start)
            .arg(warm)
            .arg(peak)
            .arg(end)
            .arg(trend, 0, 'f', 0);
    }

    int count = 0;
    qint64 start = 0;
    qint64 warm = 0;
    qint64 peak = 0;
    qint64 end = 0;
    double trend = 0.0;
};

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

    ConcertProgram m_program;
    QTemporaryDir m_sounds;
    int m_speed = 30;

private slots:
    void initTestCase()
    {
        m_speed = environmentInt("KST_SOAK_SPEED", 30);
        QVERIFY(m_speed > 0);
        QVERIFY(m_sounds.isValid());
        VirtualMic::Device mic;
        mic.signal = VirtualMic::Device::Wav;
        mic.wavFile = m_sounds.filePath(QStringLiteral("loop.wav"));
        mic.speed = m_speed;
        // The loop's samples are played at the capture's rate: the 48000 Hz the program asks for.
        QVERIFY(
            VirtualMic::Rig::writeWav(mic.wavFile, SignalGen::musicLoop(CaptureRate), CaptureRate));
        m_program.setUp(mic);
    }

    void hoursOfSound()
    {
        const int audioMinutes = environmentInt("KST_SOAK_AUDIO_MINUTES", 50);
        const qint64 allowedGrowthKb = environmentInt("KST_SOAK_RSS_GROWTH_KB", 4096);
        QVERIFY2(audioMinutes % 10 == 0 && audioMinutes * 60 >= WarmUpSeconds + 600,
                 "KST_SOAK_AUDIO_MINUTES: a multiple of ten, at least 30");
        const int lineIntervalMs = qRound(60000.0 / m_speed);
        qInfo("%d minutes of sound at %d times real time, a line every %d ms", audioMinutes,
              m_speed, lineIntervalMs);

        QProcess program;
        QElapsedTimer wall;
        wall.start();
        m_program.start(program, lineIntervalMs);
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY2_WITH_TIMEOUT(
            ConcertProgram::logText().contains(QStringLiteral("Concert recording: true")),
            qPrintable(ConcertProgram::logText()), 30000);
        const qint64 recordingFrom = wall.elapsed();
        QVERIFY(ConcertProgram::logText().contains(
            QStringLiteral("Sample Rate :  %1 ").arg(CaptureRate)));

        // Sampled once a second of wall-clock time until the sound has been measured; the time
        // allowed is three times what the sound takes at its speed.
        const qint64 deadline = recordingFrom + qint64(audioMinutes) * 60000 * 3 / m_speed + 60000;
        QVector<MemorySample> resident;
        QVector<MemorySample> anonymous;
        int measured = 0;
        while (measured < audioMinutes * 60) {
            QVERIFY2(wall.elapsed() < deadline,
                     qPrintable(
                         QStringLiteral("%1 s of sound measured in time").arg(qMax(0, measured))));
            QVERIFY2(program.state() == QProcess::Running, "The program ended");
            const qint64 kb = statusKb(program.processId(), QStringLiteral("VmRSS"));
            const qint64 anonKb = statusKb(program.processId(), QStringLiteral("RssAnon"));
            QVERIFY(kb > 0 && anonKb > 0);
            const double audioSeconds = double(wall.elapsed() - recordingFrom) * m_speed / 1000.0;
            resident.append({audioSeconds, kb});
            anonymous.append({audioSeconds, anonKb});
            // Progress of a long run, every ten minutes of wall-clock time.
            if (resident.size() % 600 == 0)
                qInfo("%d s of sound measured, VmRSS %lld kB, RssAnon %lld kB", measured, kb,
                      anonKb);
            QTest::qWait(1000);
            measured = loggedSeconds(ConcertProgram::logText(), QStringLiteral("Seconds measured"));
        }
        const double wallSeconds = double(wall.elapsed() - recordingFrom) / 1000.0;

        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const QString log = ConcertProgram::logText();
        int notFinite = -1;
        const int measuredInAll =
            loggedSeconds(log, QStringLiteral("Seconds measured in all"), &notFinite);
        const QStringList files = ConcertProgram::measurementFiles();
        QCOMPARE(files.size(), 1);
        const MeasurementFile measurements(readFile(files.first()));
        QVERIFY2(measurements.problem().isEmpty(), qPrintable(measurements.problem()));
        const QList<QByteArray> lines = measurements.lines();
        QVERIFY(lines.size() > WarmUpSeconds / 60);
        const auto level = [&measurements](const QByteArray &p_line, int p_field) {
            bool ok = false;
            return measurements.number(p_line.split(measurements.separator()).value(p_field), &ok);
        };

        // The times between lines, and the span from the first line to the last.
        QVector<int> gaps;
        qint64 span = 0;
        for (int i = 1; i < lines.size(); ++i) {
            int gap =
                MeasurementFile::timeOfDayMs(lines[i]) - MeasurementFile::timeOfDayMs(lines[i - 1]);
            if (gap < 0)
                gap += MsPerDay;
            gaps.append(gap);
            span += gap;
        }
        const int shortestGap = *std::min_element(gaps.cbegin(), gaps.cend());
        const int longestGap = *std::max_element(gaps.cbegin(), gaps.cend());

        // Memory after the warm-up.
        const MemoryFigures rss(resident);
        const MemoryFigures anon(anonymous);
        QVERIFY(rss.count >= 10);

        const double minuteLAeq = level(lines.value(lines.size() / 2), 2);
        const double slowLAeq = level(lines.last(), 3);
        qInfo("%.2f h of sound in %.0f s (%.1f times real time); %d lines, recorder count %d, "
              "about %d s measured; %d to %d ms between lines",
              measuredInAll / 3600.0, wallSeconds, measuredInAll / qMax(1.0, wallSeconds),
              int(lines.size()), measurements.lineCounts().value(0), measuredInAll, shortestGap,
              longestGap);
        qInfo("LAeq1min %.2f dB, LAeq15min %.2f dB; levels not finite: %d", minuteLAeq, slowLAeq,
              notFinite);
        qInfo("VmRSS: %s", qPrintable(rss.text()));
        qInfo("RssAnon: %s", qPrintable(anon.text()));

        // Every level the window showed was finite.
        QVERIFY2(measuredInAll >= audioMinutes * 60, qPrintable(log));
        QCOMPARE(notFinite, 0);

        // Every line whole, with finite levels; the one-minute level the same in every line
        // (whole loops in every minute), and so the fifteen-minute level once it is full.
        for (int i = 0; i < lines.size(); ++i) {
            const QString problem = measurements.minuteLineProblem(lines[i], 20.0, 160.0);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(QStringLiteral("line %1: %2 (%3)")
                                    .arg(i + 1)
                                    .arg(problem, QString::fromLatin1(lines[i]))));
            // The first minute may begin with the start's dropped blocks.
            if (i > 0)
                QVERIFY2(std::abs(level(lines[i], 2) - minuteLAeq) < 0.25,
                         qPrintable(QStringLiteral("line %1: %2")
                                        .arg(i + 1)
                                        .arg(QString::fromLatin1(lines[i]))));
            if (i >= WarmUpSeconds / 60)
                QVERIFY2(std::abs(level(lines[i], 3) - slowLAeq) < 0.25,
                         qPrintable(QStringLiteral("line %1: %2")
                                        .arg(i + 1)
                                        .arg(QString::fromLatin1(lines[i]))));
        }

        // One line for every tick of the recorder: the count the recorder gives; no doubled line
        // and no tick without its line (a late tick makes one gap longer and the next shorter);
        // the span from the first line to the last in whole line intervals; and at least a line
        // for every full minute of sound measured.
        QCOMPARE(measurements.lineCounts(), QList<int>{int(lines.size())});
        QVERIFY2(shortestGap > 0 && longestGap < lineIntervalMs * 7 / 4,
                 qPrintable(
                     QStringLiteral("%1 to %2 ms between lines").arg(shortestGap).arg(longestGap)));
        QCOMPARE(qRound(double(span) / lineIntervalMs) + 1, int(lines.size()));
        QVERIFY2(
            lines.size() >= measuredInAll / 60 - 1,
            qPrintable(
                QStringLiteral("%1 lines for %2 s of sound").arg(lines.size()).arg(measuredInAll)));

        // Memory: flat after the warm-up. AddressSanitizer keeps freed memory in its quarantine,
        // so its resident memory says nothing about leaks: the instrumented run checks the rest.
#ifdef __SANITIZE_ADDRESS__
        return;
#endif
        QVERIFY2(anon.peak - anon.warm <= allowedGrowthKb,
                 qPrintable(QStringLiteral("RssAnon %1 kB more than after the warm-up")
                                .arg(anon.peak - anon.warm)));
        QVERIFY2(rss.peak - rss.warm <= 2 * allowedGrowthKb,
                 qPrintable(QStringLiteral("VmRSS %1 kB more than after the warm-up")
                                .arg(rss.peak - rss.warm)));
    }
};

QTEST_GUILESS_MAIN(TestSoak)
#include "tst_soak.moc"
