// The measurement file's rewrite when a recording stops: whatever the file held before (a file of
// an earlier recording, one a power cut left cut short, or anything else), its bytes are kept, the
// recording's lines are appended, one results block lands right after the first "Resultats" line
// (at the end when there is none) and no temporary file is left beside it.

#include "../fakerecorderclock.h"
#include "../measurementfiletexts.h"
#include "engine/datamusicrecordmgr.h"
#include "fuzzcheck.h"

#include <QDirIterator>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

const QByteArray ResultsLabel = QByteArrayLiteral("Resultats");

// Start of the first line that reads exactly "Resultats", or -1.
int labelLine(const QByteArray &p_content)
{
    int pos = 0;
    while (pos < p_content.size()) {
        int end = p_content.indexOf('\n', pos);
        if (end < 0)
            end = p_content.size();
        if (p_content.mid(pos, end - pos) == ResultsLabel)
            return pos;
        pos = end + 1;
    }
    return -1;
}

QByteArray readAll(const QString &p_path)
{
    QFile file(p_path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

struct Fixture {
    FuzzHome home;
    QDir data;
    QString path;     // the measurement file
    QByteArray lines; // what one recording appends
    QByteArray block; // its results block, from the label line on

    Fixture()
    {
        QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));
        data = QDir(home.path() + QStringLiteral("/data"));
        FUZZ_CHECK(data.mkpath(QStringLiteral(".")));
        // The recording's own part, behind a prior line that holds no label.
        record(QByteArrayLiteral("x\n"));
        const QByteArray reference = readAll(path);
        const int label = labelLine(reference);
        FUZZ_CHECK(reference.startsWith("x\n") && label > 2);
        lines = reference.mid(2, label - 2);
        block = reference.mid(label);
        FUZZ_CHECK(lines.endsWith('\n') && lines.count('\n') >= 2);
    }

    // One recording of two one-minute lines into the file, which holds p_prior before it.
    QByteArray record(const QByteArray &p_prior)
    {
        // 7 March 2026, 20:00.
        auto clock = std::make_shared<FakeRecorderClock>();
        DataMusicRecordMgr recorder(clock, QLocale::c());
        recorder.m_dataDir = data;
        recorder.m_maxDbA = 100;
        recorder.m_maxDbC = 105;
        recorder.setIntegrationTimes(60, 900);
        if (path.isEmpty()) {
            recorder.start();
            recorder.stop();
            QDirIterator files(data.path(), {QStringLiteral("*.txt")}, QDir::Files,
                               QDirIterator::Subdirectories);
            FUZZ_CHECK(files.hasNext());
            path = files.next();
        }
        QFile prior(path);
        FUZZ_CHECK(prior.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(prior.write(p_prior) == p_prior.size());
        prior.close();

        recorder.start();
        for (int minute = 0; minute < 2; ++minute) {
            clock->advance(60000);
            recorder.onMusicLevelResultsReady(level(clock->now));
            recorder.onRecordTimerTimeout();
        }
        recorder.stop();
        return readAll(path);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size)
{
    static Fixture fixture;
    // An empty file is a new one: it gets the header, which the recorder tests check.
    if (p_size == 0)
        return 0;
    const QByteArray prior(reinterpret_cast<const char *>(p_data), int(p_size));

    const QByteArray result = fixture.record(prior);

    const QByteArray cutLineEnd = prior.endsWith('\n') ? QByteArray() : QByteArrayLiteral("\n");
    const int label = labelLine(prior);
    QByteArray expected;
    if (label >= 0) {
        const int end = label + ResultsLabel.size();
        expected = prior.left(end) + fixture.block.mid(ResultsLabel.size()) + prior.mid(end) +
                   cutLineEnd + fixture.lines;
    } else {
        expected = prior + cutLineEnd + fixture.lines + fixture.block;
    }
    FUZZ_CHECK(result == expected);

    // Nothing but the measurement file in its folder.
    const QFileInfo file(fixture.path);
    FUZZ_CHECK(file.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) ==
               QStringList{file.fileName()});
    return 0;
}
