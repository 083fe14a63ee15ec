/*
 * Writes, reads and selects calibration text files made of titled sections: information, room
 * rows, console rows and results. The object is itself the file, so its methods share one file
 * name, one open mode and one read position. Writers go through openWrite(), which appends;
 * readers reopen the file read-only and use sectionStart() to place the read position behind a
 * title. A calibration runs from create() through the headers and rows to
 * writeCorrectionResults(), whose block marks the file as finished. loadLast() later ranks the
 * files on disk, deletes superseded ones and picks one for a location.
 */
#include "musiccalibrationfile.h"

#include "paths.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// The titles are matched as the beginning of a line when a file is read, so changing one makes
// existing files unreadable.
const QByteArray InformationTitle = QByteArrayLiteral("CALIBRATION FILE INFORMATIONS");
const QByteArray RoomTitle = QByteArrayLiteral("ROOM CALIBRATION DATA");
const QByteArray ConsoleTitle = QByteArrayLiteral("CONSOLE CALIBRATION DATA");
const QByteArray ResultsTitle = QByteArrayLiteral("CALIBRATION RESULTS");
const char *const LineEnd = "\r\n";
const QString RowTimeFormat = QStringLiteral("hh:mm:ss");
const QString HeaderDateFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");
// A row has 7 level fields and three groups of this many bands, 37 fields in all; the fixed
// positions in readResults() rest on it.
constexpr int BandCount = 10;
// Number of lines of the information block after its title.
constexpr int InformationLines = 5;

// Index i here is index i of ResultVectors, so the order must agree with the argument lists of
// writeCorrectionResults() and readCorrectionResults(). No prefix is the beginning of another, so
// at most one matches a line.
const char *const ResultPrefixes[MusicCalibrationFile::ResultLineCount] = {
    "dBMaxRoom:",     "dBAMaxRoom:",   "dBCMaxRoom:",    "dBMaxConsole:",  "dBAMaxConsole:",
    "dBCMaxConsole:", "dBCorrection:", "dBACorrection:", "dBCCorrection:",
};

QString number(double p_value)
{
    return QStringLiteral("%1").arg(p_value, 0, 'g', -1);
}

// Names the columns in the order in which writeResults() writes them. The readers go by position
// and not by these names, so a new column means changing all of them together.
QString columnLine(QChar p_separator)
{
    static const char *const bandLabels[BandCount] = {"31Hz", "63Hz", "125Hz", "250Hz", "500Hz",
                                                      "1Khz", "2kHz", "4kHz",  "8kHz",  "16kHz"};
    QStringList names = {QStringLiteral("Time"),     QStringLiteral("dB"),
                         QStringLiteral("dB(Avg)"),  QStringLiteral("dBA"),
                         QStringLiteral("dBA(Avg)"), QStringLiteral("dBC"),
                         QStringLiteral("dBC(Avg)")};
    for (const char *prefix : {"dBSpectrum(", "dBASpectrum(", "dBCSpectrum("}) {
        for (const char *label : bandLabels)
            names << QLatin1String(prefix) + QLatin1String(label) + QLatin1Char(')');
    }
    return names.join(p_separator);
}

bool isRowTime(const QByteArray &p_field)
{
    // Tells a data row from a title, the column line or an empty line: "12:30:05" passes, "Time"
    // does not.
    return QDateTime::fromString(QString::fromLatin1(p_field), RowTimeFormat).isValid();
}

// A results line's values: ten numbers, each finite.
bool isCompleteResultsLine(const QByteArray &p_values)
{
    // An empty text splits into one empty part, so it fails the count.
    const QList<QByteArray> parts = p_values.split(',');
    if (parts.size() != BandCount)
        return false;
    return std::all_of(parts.cbegin(), parts.cend(), [](const QByteArray &p_part) {
        bool ok = false;
        const double value = p_part.toDouble(&ok);
        return ok && std::isfinite(value);
    });
}

// Forces what was written to a file to the disk, then the entry of the file in its folder, so
// that the file survives a power cut. A folder whose file system cannot sync it counts as synced.
bool syncToDisk(int p_handle, const QString &p_folder)
{
    if (p_handle < 0 || ::fsync(p_handle) != 0)
        return false;
    // The name of a new file is stored in its folder, so syncing the file alone need not preserve
    // the entry.
    const int folder =
        ::open(QFile::encodeName(p_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    // errno is read before close(), which may change it.
    const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
    ::close(folder);
    return synced;
}

// The creation time stamp of a calibration file's name, "musiccalibration_" followed by
// "yyyy_MM_dd_hh_mm_ss" and, for a file started in the same second as another, "_" and a number.
struct NameStamp {
    // Stays invalid when the name does not follow the pattern or its digits form no real date,
    // such as month 13.
    QDateTime dateTime;
    int variant = 0;
};

NameStamp nameStamp(const QString &p_fileName)
{
    // The anchors make the pattern cover the whole name, and the limit of six digits keeps the
    // number within an int.
    static const QRegularExpression expression(QStringLiteral(
        R"(\Amusiccalibration_(\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2})(?:_(\d{1,6}))?\.txt\z)"));
    NameStamp stamp;
    const QRegularExpressionMatch match = expression.match(p_fileName);
    if (match.hasMatch()) {
        stamp.dateTime =
            QDateTime::fromString(match.captured(1), QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
        // Without a suffix the capture is empty and toInt() gives 0, so the first file of a second
        // ranks below "_1".
        stamp.variant = match.captured(2).toInt();
    }
    return stamp;
}

QVector<double> bandFields(const QList<QByteArray> &p_fields, int p_first)
{
    QVector<double> values;
    // A short row yields fewer than ten values rather than reading past its end.
    for (int i = p_first; i < p_first + BandCount && i < p_fields.size(); ++i)
        values.append(p_fields.at(i).toDouble());
    return values;
}

} // namespace

QDateTime qt_round_date_time_to(const QDateTime &p_dateTime, int p_ms)
{
    const qint64 ms = p_dateTime.toMSecsSinceEpoch();
    // Adding half a step and cutting to a multiple rounds to the nearest one, halves upwards: with
    // p_ms 1000, 12,400 becomes 12,900 and then 12,000, while 12,500 becomes 13,000. p_ms must not
    // be 0.
    qint64 rounded = ms + p_ms / 2;
    rounded -= rounded % p_ms;
    // Shifting the original by the difference keeps its time zone.
    return p_dateTime.addMSecs(rounded - ms);
}

// Rows are written and split with this separator, fixed once from the system locale. The results
// lines use a comma in any locale.
MusicCalibrationFile::MusicCalibrationFile()
    : m_locale(QLocale::system()),
      m_separator(m_locale.language() == QLocale::French ? QLatin1Char(';') : QLatin1Char(','))
{
}

QDir MusicCalibrationFile::calibrationDir()
{
    const QString path = applicationDataPath();
    QDir().mkpath(path);
    return QDir(path);
}

void MusicCalibrationFile::create()
{
    close();
    // If the file this object still names has no results section, its calibration was not
    // finished, and the file is deleted before a new one is started. Without a file name open()
    // fails and nothing is removed.
    if (open() && !findSection(ResultsTitle)) {
        close();
        QFile::remove();
    }
    close();

    // A second calibration started within the same second must not empty the first one's file.
    const QString base =
        calibrationDir().absolutePath() + QStringLiteral("/musiccalibration_") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
    QString name = base + QStringLiteral(".txt");
    for (int variant = 1;; ++variant) {
        setFileName(name);
        // NewOnly checks and creates in one step and fails if the file exists. The second test
        // ends the loop when opening failed for another reason, such as a folder without write
        // permission, which no other name would cure. On success the file stays open for writing.
        if (QFile::open(QIODevice::WriteOnly | QIODevice::NewOnly) || !QFile::exists(name))
            break;
        name = base + QStringLiteral("_%1.txt").arg(variant);
    }
}

bool MusicCalibrationFile::open()
{
    if (fileName().isEmpty())
        return false;
    // QFile refuses to open a file that is already open, so callers close it first when it may be.
    return QFile::open(QIODevice::ReadOnly);
}

void MusicCalibrationFile::openWrite()
{
    // A file already open for writing is kept, so successive rows do not reopen it. A file open
    // for reading is closed and reopened in append mode, which adds text behind the existing
    // content. The call reports no failure; a caller that cares checks isOpen() afterwards.
    if (isOpen() && isWritable())
        return;
    close();
    if (!fileName().isEmpty())
        QFile::open(QIODevice::Append);
}

void MusicCalibrationFile::close()
{
    QFileDevice::close();
}

void MusicCalibrationFile::remove()
{
    if (!fileName().isEmpty())
        QFile::remove();
}

void MusicCalibrationFile::writeMainHeader(const QString &p_identifier,
                                           const QString &p_establishment,
                                           const QString &p_location)
{
    openWrite();
    const QString lineEnd = QLatin1String(LineEnd);
    QString text = QString::fromUtf8(InformationTitle) + lineEnd;
    // loadLast() and headerDate() recognise these lines by their prefixes, whatever their order,
    // within the InformationLines lines after the title.
    text += QLatin1String("Etb:") + p_establishment + lineEnd;
    text += QLatin1String("Loc:") + p_location + lineEnd;
    text += QLatin1String("Id:") + p_identifier + lineEnd;
    text +=
        QLatin1String("Date:") + QDateTime::currentDateTime().toString(HeaderDateFormat) + lineEnd;
    appendText(text);
}

void MusicCalibrationFile::writeRoomCalibrationHeader()
{
    writeSectionHeader(RoomTitle);
}

void MusicCalibrationFile::writeConsoleCalibrationHeader()
{
    writeSectionHeader(ConsoleTitle);
}

void MusicCalibrationFile::writeSectionHeader(const QByteArray &p_title)
{
    // The file may be open for appending, where nothing can be read, so it is reopened read-only
    // for the search and closed again before it is changed.
    close();
    open();
    const qint64 start = sectionStart(p_title);
    if (start >= 0) {
        // Cut the section and everything after it; the next row writes the header again.
        close();
        QFile::resize(fileName(), start);
        openWrite();
        return;
    }
    close();
    openWrite();
    appendText(QString::fromUtf8(p_title) + QLatin1String(LineEnd) + columnLine(m_separator) +
               QLatin1String(LineEnd));
}

// Appends one row: the time, then for Z, A and C the level followed by its average, then the bands
// in the same order. The fields have no names, so a band vector of another length shifts what
// follows: with nine Z bands the first A band lands at index 16, where readResults() expects index
// 17.
void MusicCalibrationFile::writeResults(const ProcessingResults &p_results, double p_avgZ,
                                        double p_avgA, double p_avgC)
{
    openWrite();
    QStringList fields;
    // The format shows whole seconds and would cut the rest off, so 12:00:01.700 is first rounded
    // to 12:00:02.
    fields << qt_round_date_time_to(p_results.dateTime, 1000).toString(RowTimeFormat);
    fields << number(p_results.lzeq) << number(p_avgZ);
    fields << number(p_results.laeq) << number(p_avgA);
    fields << number(p_results.lceq) << number(p_avgC);
    for (const QVector<double> *bands : {&p_results.bandLz, &p_results.bandLa, &p_results.bandLc}) {
        for (double value : *bands)
            fields << number(value);
    }
    appendText(fields.join(m_separator) + QLatin1String(LineEnd));
}

bool MusicCalibrationFile::writeCorrectionResults(
    const QVector<double> &p_roomZ, const QVector<double> &p_roomA, const QVector<double> &p_roomC,
    const QVector<double> &p_consoleZ, const QVector<double> &p_consoleA,
    const QVector<double> &p_consoleC, const QVector<double> &p_correctionZ,
    const QVector<double> &p_correctionA, const QVector<double> &p_correctionC)
{
    // The order of this list decides which prefix each vector gets.
    return writeCorrectionResults(ResultVectors{p_roomZ, p_roomA, p_roomC, p_consoleZ, p_consoleA,
                                                p_consoleC, p_correctionZ, p_correctionA,
                                                p_correctionC});
}

bool MusicCalibrationFile::writeCorrectionResults(const ResultVectors &p_vectors)
{
    openWrite();
    // openWrite() gives no result, so its success is taken here; if it failed, the function
    // returns false.
    const bool opened = isOpen() && isWritable();
    QString text = QString::fromUtf8(ResultsTitle) + QLatin1String(LineEnd);
    for (int i = 0; i < ResultLineCount; ++i)
        text += QLatin1String(ResultPrefixes[i]) + doubleToString(p_vectors[i], ',') +
                QLatin1String(LineEnd);
    // The flush in appendText() hands the text to the system, which has to happen before
    // syncToDisk() can force it to the disk. The sync needs the open handle, so close() comes
    // last.
    appendText(text);
    // The block makes the file a calibration that replaces the older ones of its room, which are
    // deleted once it is loaded: it must be on the disk before that.
    const bool written = opened && error() == QFileDevice::NoError &&
                         syncToDisk(handle(), QFileInfo(fileName()).absolutePath());
    close();
    return written;
}

void MusicCalibrationFile::appendText(const QString &p_text)
{
    // The stream's flush also flushes the file.
    QTextStream stream(this);
    stream << p_text;
    stream.flush();
}

// Returns the byte offset of the title line and leaves the read position behind that line; the
// other readers rely on both. A room title of 21 characters at offset 200 gives 200 and, after its
// two line end characters, position 223.
qint64 MusicCalibrationFile::sectionStart(const QByteArray &p_title)
{
    if (!isOpen() || !isReadable())
        return -1;
    seek(0);
    // Taken before each line is read, so that it is the offset of the line's first byte and not of
    // its end.
    qint64 start = pos();
    QByteArray line = readLine();
    while (!atEnd() && !line.startsWith(p_title)) {
        start = pos();
        line = readLine();
    }
    // A title with nothing after it counts as not found, because the file is then at its end.
    return atEnd() ? -1 : start;
}

bool MusicCalibrationFile::findSection(const QByteArray &p_title)
{
    return sectionStart(p_title) >= 0;
}

bool MusicCalibrationFile::goToRoomCalibration()
{
    if (!findSection(RoomTitle))
        return false;
    // Skips the column line, so that the next readResults() gets the first row. The file must
    // already be open for reading.
    readLine();
    return true;
}

bool MusicCalibrationFile::goToConsoleCalibration()
{
    if (!findSection(ConsoleTitle))
        return false;
    readLine();
    return true;
}

bool MusicCalibrationFile::containsRoomCalibrationData()
{
    // Reopening is needed because the file may be in append mode after a write. It stays open for
    // reading afterwards.
    close();
    open();
    return findSection(RoomTitle);
}

bool MusicCalibrationFile::containsConsoleCalibrationData()
{
    close();
    open();
    return findSection(ConsoleTitle);
}

bool MusicCalibrationFile::readResults(ProcessingResults &p_results, double &p_avgZ, double &p_avgA,
                                       double &p_avgC)
{
    if (!isOpen() || !isReadable())
        return false;
    const QList<QByteArray> fields = readLine().trimmed().split(m_separator.toLatin1());
    // The first line that is not a row ends the section: an empty line, the next title or the end
    // of the file. That line has been consumed by then.
    if (!isRowTime(fields.first()))
        return false;
    // A short row fills what it has and leaves the caller's other values as they were. Odd indices
    // 1 to 5 hold the levels and even indices 2 to 6 their averages.
    const int count = fields.size();
    if (count > 1)
        p_results.lzeq = fields.at(1).toDouble();
    if (count > 2)
        p_avgZ = fields.at(2).toDouble();
    if (count > 3)
        p_results.laeq = fields.at(3).toDouble();
    if (count > 4)
        p_avgA = fields.at(4).toDouble();
    if (count > 5)
        p_results.lceq = fields.at(5).toDouble();
    if (count > 6)
        p_avgC = fields.at(6).toDouble();
    // The Z bands take fields 7 to 16, the A bands 17 to 26 and the C bands 27 to 36.
    if (count > 7)
        p_results.bandLz = bandFields(fields, 7);
    if (count > 17)
        p_results.bandLa = bandFields(fields, 17);
    if (count > 27)
        p_results.bandLc = bandFields(fields, 27);
    return true;
}

bool MusicCalibrationFile::readCorrectionMeasures(QVector<double> &p_dBAs, QVector<double> &p_dBCs)
{
    close();
    bool found = false;
    if (open() && findSection(RoomTitle)) {
        // Reports that the section exists, even if it has no usable row. The values are appended
        // to the caller's lists, which are not cleared.
        found = true;
        readLine();
        while (!atEnd()) {
            const QByteArray line = readLine();
            // Console rows have the same form as room rows, so without this stop they would be
            // mixed in.
            if (line.startsWith(ConsoleTitle))
                break;
            const QList<QByteArray> fields = line.trimmed().split(m_separator.toLatin1());
            // A row cut short gives neither value, so the two lists stay in step.
            if (fields.size() > 5 && isRowTime(fields.first())) {
                // Fields 3 and 5 are the dBA and dBC levels of the row, not the averages next to
                // them.
                p_dBAs.append(fields.at(3).toDouble());
                p_dBCs.append(fields.at(5).toDouble());
            }
        }
    }
    close();
    return found;
}

bool MusicCalibrationFile::readCorrectionResults(
    QVector<double> &p_roomZ, QVector<double> &p_roomA, QVector<double> &p_roomC,
    QVector<double> &p_consoleZ, QVector<double> &p_consoleA, QVector<double> &p_consoleC,
    QVector<double> &p_correctionZ, QVector<double> &p_correctionA, QVector<double> &p_correctionC)
{
    const std::array<QVector<double> *, ResultLineCount> targets = {
        &p_roomZ,    &p_roomA,       &p_roomC,       &p_consoleZ,   &p_consoleA,
        &p_consoleC, &p_correctionZ, &p_correctionA, &p_correctionC};
    ResultVectors vectors;
    // The caller's values go in first, so a vector whose line is absent from the file comes back
    // unchanged.
    for (int i = 0; i < ResultLineCount; ++i)
        vectors[i] = *targets[i];
    const bool complete = readCorrectionResults(vectors);
    // Copied back even when the set is incomplete, so the return value decides whether the vectors
    // may be used.
    for (int i = 0; i < ResultLineCount; ++i)
        *targets[i] = vectors[i];
    return complete;
}

bool MusicCalibrationFile::readCorrectionResults(ResultVectors &p_vectors)
{
    close();
    bool complete = false;
    if (open() && findSection(ResultsTitle)) {
        // Each of the nine lines must be read here, with ten finite numbers: a value that is not a
        // number, infinite or out of range would turn every corrected level into nonsense.
        std::array<bool, ResultLineCount> lineComplete = {};
        // Lines are matched by prefix, so their order among the nine is free. A foreign or
        // repeated line uses up one of the nine reads, which leaves another entry incomplete.
        for (int line = 0; line < ResultLineCount; ++line) {
            const QByteArray text = readLine().trimmed();
            for (int i = 0; i < ResultLineCount; ++i) {
                const QByteArray prefix(ResultPrefixes[i]);
                if (text.startsWith(prefix)) {
                    const QByteArray values = text.mid(prefix.size());
                    // stringToDouble() turns an unreadable part into 0, so completeness is judged
                    // on the text itself.
                    p_vectors[i] = stringToDouble(values, ',');
                    lineComplete[i] = isCompleteResultsLine(values);
                    break;
                }
            }
        }
        complete = std::all_of(lineComplete.cbegin(), lineComplete.cend(),
                               [](bool p_complete) { return p_complete; });
    }
    close();
    return complete;
}

bool MusicCalibrationFile::hasCompleteResults()
{
    // Reads into a scratch set, so no result of the caller changes. The file is closed afterwards,
    // and callers that go on reading open it again.
    ResultVectors vectors;
    return readCorrectionResults(vectors);
}

QDateTime MusicCalibrationFile::headerDate()
{
    // Stays invalid when the file cannot be opened, has no information section or no readable
    // "Date:" line; filesNewestFirst() then falls back on the file's change time.
    QDateTime date;
    if (open() && findSection(InformationTitle)) {
        for (int i = 0; i < InformationLines; ++i) {
            const QByteArray line = readLine().trimmed();
            if (line.startsWith("Date:")) {
                date = QDateTime::fromString(QString::fromLatin1(line.mid(5)), HeaderDateFormat);
                break;
            }
        }
    }
    close();
    return date;
}

QStringList MusicCalibrationFile::filesNewestFirst(const QDir &p_dir)
{
    struct Entry {
        QString path;
        QString name;
        QDateTime created;
        int variant;
    };
    QVector<Entry> entries;
    for (const QString &name :
         p_dir.entryList({QStringLiteral("musiccalibration_*.txt")}, QDir::Files, QDir::Name)) {
        const QString path = p_dir.absoluteFilePath(name);
        // The time a file was last changed moves with the clock of whoever changed it (a clock
        // corrected backwards, a copy): only the time stamp the file carries tells its age.
        const NameStamp stamp = nameStamp(name);
        QDateTime created = stamp.dateTime;
        if (!created.isValid()) {
            // Opening the file for its header date points this object at it, so the file name set
            // before the call may be lost.
            setFileName(path);
            created = headerDate();
        }
        if (!created.isValid())
            created = QFileInfo(path).lastModified();
        entries.append({path, name, created, stamp.variant});
    }
    // Later dates come first and, within one second, higher numbers: "_2", then "_1", then the
    // file without a suffix. The name settles what is still equal.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &p_a, const Entry &p_b) {
        if (p_a.created != p_b.created)
            return p_a.created > p_b.created;
        // A file started in the same second as another one got the next number.
        if (p_a.variant != p_b.variant)
            return p_a.variant > p_b.variant;
        return p_a.name < p_b.name;
    });
    QStringList files;
    for (const Entry &entry : qAsConst(entries))
        files << entry.path;
    return files;
}

bool MusicCalibrationFile::loadLast(QString &p_identifier, QString &p_establishment,
                                    QString &p_location, QDateTime &p_date,
                                    const QString &p_completedFile)
{
    const QDir dir = calibrationDir();
    QStringList files = filesNewestFirst(dir);
    // The listing holds absolute paths, so this one must be absolute too for removeAll() to find
    // it.
    const QString completed =
        p_completedFile.isEmpty() ? QString() : QFileInfo(p_completedFile).absoluteFilePath();
    if (!completed.isEmpty()) {
        // Moved to the front whatever its time stamp, so that the clean-up below keeps it as the
        // first of its group.
        files.removeAll(completed);
        files.prepend(completed);
    }

    // Group the complete files by establishment, location and identifier. Each part keeps its
    // prefix and ends with a line break, which no part can contain, so that no two different
    // rooms share a key. Incomplete files share the empty key.
    QMap<QByteArray, QStringList> groups;
    for (const QString &path : qAsConst(files)) {
        setFileName(path);
        QByteArray key;
        // hasCompleteResults() closes the file, so it has to be opened again before the
        // information lines are read.
        if (hasCompleteResults() && open() && findSection(InformationTitle)) {
            for (int i = 0; i < InformationLines; ++i) {
                const QByteArray line = readLine().trimmed();
                if (line.startsWith("Id:") || line.startsWith("Etb:") || line.startsWith("Loc:"))
                    key += line + '\n';
            }
        }
        close();
        // Files arrive newest first, so each group starts with its newest one.
        groups[key].append(path);
    }
    for (QStringList &group : groups) {
        // Keeps the first file of a group and deletes the others from the oldest on. Under the
        // empty key this leaves one file among those without complete results or information
        // lines.
        while (group.size() > 1)
            QFile::remove(group.takeLast());
    }

    // After a validation only the file just completed may be loaded: an older correction must
    // never come back in its place.
    if (!completed.isEmpty())
        files = QStringList{completed};

    // Qt 5's QTextStream writes in the locale's encoding by default, so the names written by
    // writeMainHeader() are decoded with the same codec.
    QTextCodec *codec = QTextCodec::codecForLocale();
    // The list still names files deleted above; they fail to open and are passed over.
    for (const QString &path : qAsConst(files)) {
        setFileName(path);
        bool informed = false;
        // Collected in local variables, so the caller's values change only when a file matches.
        QString identifier, establishment, location;
        QDateTime date;
        if (hasCompleteResults() && open() && findSection(InformationTitle)) {
            informed = true;
            for (int i = 0; i < InformationLines; ++i) {
                const QByteArray line = readLine().trimmed();
                if (line.startsWith("Id:"))
                    identifier = QString::fromUtf8(line.mid(3));
                else if (line.startsWith("Etb:"))
                    establishment = codec->toUnicode(line.mid(4));
                else if (line.startsWith("Loc:"))
                    location = codec->toUnicode(line.mid(4));
                else if (line.startsWith("Date:"))
                    date =
                        QDateTime::fromString(QString::fromLatin1(line.mid(5)), HeaderDateFormat);
            }
        }
        close();
        // p_location is the search key and must match exactly. On success the object keeps the
        // name of the matching file, so later reads refer to it.
        if (informed && location == p_location) {
            p_identifier = identifier;
            p_establishment = establishment;
            p_date = date;
            return true;
        }
    }
    return false;
}

QString MusicCalibrationFile::doubleToString(const QVector<double> &p_values, char p_separator)
{
    QStringList parts;
    for (double value : p_values)
        parts << number(value);
    return parts.join(QLatin1Char(p_separator));
}

// A part that is not a number becomes 0, and an empty text gives a single 0.
QVector<double> MusicCalibrationFile::stringToDouble(const QByteArray &p_text, char p_separator)
{
    QVector<double> values;
    for (const QByteArray &part : p_text.split(p_separator))
        values.append(part.toDouble());
    return values;
}
