#include "datamusicrecordmgr.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QVariant>
#include <QtDebug>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace
{

constexpr double OverrunMargin = 0.5;

const char *const FolderFailure =
    QT_TRANSLATE_NOOP("DataMusicRecordMgr", "The measurement folder %1 cannot be created: %2");
const char *const OpenFailure =
    QT_TRANSLATE_NOOP("DataMusicRecordMgr", "The measurement file %1 cannot be opened: %2");
const char *const WriteFailure =
    QT_TRANSLATE_NOOP("DataMusicRecordMgr", "The measurement file %1 cannot be written: %2");
const char *const ResultsFailure = QT_TRANSLATE_NOOP(
    "DataMusicRecordMgr", "The results of the recording cannot be saved to %1: %2");

// An overrun: the slow level is more than the margin above its limit.
bool exceedsLimit(double p_slowLevel, double p_limit)
{
    return p_slowLevel > p_limit + OverrunMargin;
}

// The event name as a single folder and file name component: separators, NUL, control characters
// and the characters that FAT and exFAT file systems (USB sticks) refuse become '_', "." and ".."
// become "_", and the name is shortened (by whole characters) so that the measurement file's name
// stays within 255 bytes, together with the suffix of the temporary file that replaces it when the
// results are written.
QString pathSafeEventName(const QString &p_name)
{
    QString safe;
    safe.reserve(p_name.size());
    for (const QChar c : p_name) {
        const bool forbidden = c == QLatin1Char('/') || c == QLatin1Char('\\') ||
                               c.unicode() == 0 || c.category() == QChar::Other_Control ||
                               QStringLiteral(":*?\"<>|").contains(c);
        safe.append(forbidden ? QLatin1Char('_') : c);
    }
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("_");

    const int maxBytes =
        255 - QFile::encodeName(QStringLiteral("Measurements_yyyyMMdd_.txt.XXXXXX")).size();
    while (QFile::encodeName(safe).size() > maxBytes) {
        const int n = safe.size();
        const bool pair =
            n >= 2 && safe.at(n - 1).isLowSurrogate() && safe.at(n - 2).isHighSurrogate();
        safe.chop(pair ? 2 : 1);
    }
    return safe;
}

} // namespace

DataMusicRecordMgr *DataMusicRecordMgr::instance()
{
    static DataMusicRecordMgr recorder;
    return &recorder;
}

DataMusicRecordMgr::DataMusicRecordMgr(QObject *parent)
    : DataMusicRecordMgr(std::make_shared<RecorderClock>(), QLocale::system(), parent)
{
}

DataMusicRecordMgr::DataMusicRecordMgr(std::shared_ptr<const RecorderClock> p_clock,
                                       const QLocale &p_locale, QObject *parent)
    : QObject(parent), m_dataDir(QString()), m_recordDir(m_dataDir), m_recordTimer(p_clock),
      m_clock(p_clock), m_file(new QFile), m_lAeqOverrun(p_clock), m_lCeqOverrun(p_clock),
      m_format(p_locale)
{
    connect(&m_lineTimer, &QTimer::timeout, this, &DataMusicRecordMgr::onRecordTimerTimeout);
    if (QCoreApplication *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this]() {
            if (m_file->isOpen())
                stop();
        });
    }
    reset();
}

DataMusicRecordMgr::~DataMusicRecordMgr()
{
    // A recording still running at exit gets its results block.
    if (m_file->isOpen())
        stop();
    delete m_file;
    qDeleteAll(m_corrections);
}

QTime DataMusicRecordMgr::recordTime() const
{
    return m_recordTimer.isValid() ? timeOfDay(m_recordTimer.elapsed()) : QTime(0, 0);
}

QTime DataMusicRecordMgr::lAeqOverrunTime() const
{
    return timeOfDay(lAeqOverrunElapsedTime());
}

QTime DataMusicRecordMgr::lCeqOverrunTime() const
{
    return timeOfDay(lCeqOverrunElapsedTime());
}

void DataMusicRecordMgr::setIntegrationTimes(int p_recordIntegrationTime, int p_slowIntegrationTime)
{
    m_recordIntegrationTime = p_recordIntegrationTime;
    m_slowIntegrationTime = p_slowIntegrationTime;
}

// A running overrun lasts until the latest result: when results stop coming (a lost microphone),
// it does not grow any further.
qint64 DataMusicRecordMgr::lAeqOverrunElapsedTime() const
{
    return m_lAeqOverrun.elapsedUntil(m_lastResultMs);
}

qint64 DataMusicRecordMgr::lCeqOverrunElapsedTime() const
{
    return m_lCeqOverrun.elapsedUntil(m_lastResultMs);
}

void DataMusicRecordMgr::reset()
{
    m_startTime = QDateTime();
    m_lAeqOverrun.reset();
    m_lCeqOverrun.reset();
    emit lAeqOverrunCountChanged();
    emit lAeqOverrunTimeChanged();
    emit lCeqOverrunCountChanged();
    emit lCeqOverrunTimeChanged();
    m_recordTimer.invalidate();
    emit recordTimeChanged();
    m_lineTimer.stop();
    m_lineCount = 0;
    m_resultSinceLine = false;
}

void DataMusicRecordMgr::start()
{
    reset();
    if (m_file->isOpen())
        return;

    // "Fin" of this recording names a line of this recording or nothing.
    m_lastLineTime = QDateTime();
    m_lineFailureReported = false;

    const QDate date = m_clock->currentDateTime().date();
    const QString base = m_dataDir.path() + QLatin1Char('/') + QCoreApplication::applicationName();
    const QString day = QStringLiteral("%1/%2/%3/")
                            .arg(QString::number(date.year()), QString::number(date.month()),
                                 QString::number(date.day()));
    const QString stamp = date.toString(QStringLiteral("yyyyMMdd"));
    QString folder;
    QString fileName;
    if (!m_eventName.isEmpty()) {
        const QString event = pathSafeEventName(m_eventName);
        folder = base + QStringLiteral("/events/") + day + event + QLatin1Char('/');
        fileName = folder + QStringLiteral("Measurements_") + stamp + QLatin1Char('_') + event +
                   QStringLiteral(".txt");
    } else {
        folder = base + QStringLiteral("/continuous/") + day;
        fileName = folder + stamp + QStringLiteral(".txt");
    }

    // Never fall back to the file of an earlier recording.
    m_file->setFileName(QString());
    errno = 0;
    if (QDir().mkpath(folder)) {
        m_recordDir = QDir(folder);
        m_file->setFileName(fileName);
        openRecordFile();
    } else {
        const int cause = errno;
        reportFailure(FolderFailure, folder,
                      cause != 0 ? qt_error_string(cause) : tr("unknown error"));
    }

    m_lineTimer.setSingleShot(false);
    m_lineTimer.setInterval(m_lineInterval);
    m_lineTimer.start();
}

void DataMusicRecordMgr::openRecordFile()
{
    const QString path = m_file->fileName();
    const QFileInfo info(path);
    // A file left empty (by a power cut before its header) is started anew.
    const bool isNew = !info.exists() || info.size() == 0;
    // A line cut short by a power cut is ended, so that it does not swallow the next one.
    bool endCutLine = false;
    if (!isNew && info.isFile()) {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.seek(existing.size() - 1))
            endCutLine = existing.read(1) != "\n";
    }

    if (!m_file->open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        reportFailure(OpenFailure, path, m_file->errorString());
        return;
    }
    const QByteArray bytes = isNew ? header() : QByteArray(endCutLine ? "\n" : "");
    if (bytes.isEmpty())
        return;
    const QString reason = writeSynced(bytes);
    if (!reason.isEmpty())
        reportFailure(WriteFailure, path, reason);
}

QString DataMusicRecordMgr::writeSynced(const QByteArray &p_bytes)
{
    if (m_file->write(p_bytes) != p_bytes.size() || !m_file->flush())
        return m_file->errorString();
#ifdef Q_OS_UNIX
    // On the disk before the next line: a power cut loses at most the line being written.
    if (::fdatasync(m_file->handle()) != 0)
        return qt_error_string(errno);
#endif
    return QString();
}

void DataMusicRecordMgr::stop()
{
    if (m_file->isOpen()) {
        m_file->close();
        writeResultsBlock();
    }
    reset();
}

void DataMusicRecordMgr::writeResultsBlock()
{
    const QString path = m_file->fileName();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        reportFailure(ResultsFailure, path, in.errorString());
        return;
    }
    QByteArray content = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        reportFailure(ResultsFailure, path, in.errorString());
        return;
    }
    in.close();

    content = MeasurementFileFormat::withResultsBlock(content, resultsBlock());

    // Written beside the file and renamed over it: a failure leaves the old file whole. Unbuffered
    // and checked here, because commit() itself overlooks a short write or a failed final flush.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reportFailure(ResultsFailure, path, out.errorString());
        return;
    }
    // An uncommitted save file is discarded when it goes out of scope.
    if (out.write(content) != content.size() || !out.flush()) {
        reportFailure(ResultsFailure, path, out.errorString());
        return;
    }
    if (!out.commit())
        reportFailure(ResultsFailure, path, out.errorString());
}

void DataMusicRecordMgr::reportFailure(const char *p_text, const QString &p_path,
                                       const QString &p_reason, bool p_notify)
{
    qCritical().noquote() << QString::fromLatin1(p_text).arg(p_path, p_reason);
    if (p_notify)
        emit error(tr(p_text).arg(p_path, p_reason));
}

void DataMusicRecordMgr::updateCorrectionResults(MusicLevelProcessingModule::State p_state)
{
    switch (p_state) {
    case MusicLevelProcessingModule::Undefined:
        m_correctionDateTime = QDateTime();
        emit correctionDateTimeChanged();
        m_correctionName.clear();
        emit correctionNameChanged();
        for (int key = 1; key < CorrectionTable::RowCount; ++key)
            CorrectionTable::resetRow(m_corrections, key);
        break;
    case MusicLevelProcessingModule::RoomCalibration:
    case MusicLevelProcessingModule::ReadyForMeasurement:
        m_correctionDateTime = QDateTime();
        emit correctionDateTimeChanged();
        for (int key = 1; key < CorrectionTable::RowCount; ++key)
            CorrectionTable::resetRow(m_corrections, key);
        break;
    case MusicLevelProcessingModule::ConsoleCalibration:
        for (int key : {2, 3, 5, 6})
            CorrectionTable::resetRow(m_corrections, key);
        break;
    default:
        break;
    }
}

void DataMusicRecordMgr::onMusicCorrectionResultsReady(MusicCorrectionResults p_results)
{
    CorrectionTable::fill(m_corrections, p_results);

    m_establishment = p_results.establishment;
    m_configuration = p_results.location;
    m_deviceId = p_results.calibrationId;
    m_correctionName = p_results.calibrationName;
    m_correctionDateTime = p_results.dateTime;
    emit correctionNameChanged();
    emit correctionDateTimeChanged();
}

bool DataMusicRecordMgr::isOverrunWindow() const
{
    // Whole seconds, as a duration: a wall clock set forward or back changes nothing.
    return m_recordTimer.isValid() &&
           m_recordTimer.elapsed() / 1000 > qint64(m_slowIntegrationTime) + 60;
}

void DataMusicRecordMgr::onMusicLevelResultsReady(MusicLevelResults p_results)
{
    if (!m_startTime.isValid()) {
        m_startTime = m_clock->currentDateTime();
        m_recordTimer.start();
    }
    m_lastResultMs = m_clock->monotonicMs();
    emit recordTimeChanged();

    const bool inWindow = isOverrunWindow();
    if (inWindow) {
        // The count's signal when a run starts, the time's signal with every result of a run.
        const auto follow = [this](OverrunCounter &p_counter, bool p_over,
                                   void (DataMusicRecordMgr::*p_countChanged)(),
                                   void (DataMusicRecordMgr::*p_timeChanged)()) {
            const OverrunCounter::Step step = p_counter.offer(p_over, m_lastResultMs);
            if (step == OverrunCounter::Started)
                emit(this->*p_countChanged)();
            if (step != OverrunCounter::Under)
                emit(this->*p_timeChanged)();
        };
        follow(m_lAeqOverrun, exceedsLimit(p_results.laeqSlow, m_maxDbA),
               &DataMusicRecordMgr::lAeqOverrunCountChanged,
               &DataMusicRecordMgr::lAeqOverrunTimeChanged);
        follow(m_lCeqOverrun, exceedsLimit(p_results.lceqSlow, m_maxDbC),
               &DataMusicRecordMgr::lCeqOverrunCountChanged,
               &DataMusicRecordMgr::lCeqOverrunTimeChanged);
    }

    m_lastResults = p_results;
    m_lastResultsInWindow = inWindow;
    m_resultSinceLine = true;
}

void DataMusicRecordMgr::onRecordTimerTimeout()
{
    // Only a new result of this recording makes a line: a recording starts with no result, and a
    // minute without results (a lost microphone) leaves no line repeating the last one.
    if (!m_startTime.isValid() || !m_resultSinceLine)
        return;
    m_resultSinceLine = false;
    m_lastLineTime = m_lastResults.dateTime;
    if (!m_file->isOpen())
        return;

    const QString reason = writeSynced(minuteLine());
    if (reason.isEmpty()) {
        ++m_lineCount;
        return;
    }
    // Every failed line is logged; the user hears of it once per recording.
    const bool notify = !m_lineFailureReported;
    m_lineFailureReported = true;
    reportFailure(WriteFailure, m_file->fileName(), reason, notify);
}

QByteArray DataMusicRecordMgr::header() const
{
    MeasurementFileFormat::Header values;
    values.establishment = m_establishment;
    values.configuration = m_configuration;
    values.deviceId = m_deviceId;
    values.eventName = m_eventName;
    values.recordIntegrationTime = m_recordIntegrationTime;
    values.slowIntegrationTime = m_slowIntegrationTime;
    values.correctionDateTime = m_correctionDateTime;
    values.rows = CorrectionTable::fileRows(m_corrections);
    return m_format.header(values);
}

QByteArray DataMusicRecordMgr::minuteLine() const
{
    const MusicLevelResults &r = m_lastResults;
    const bool overrun = m_lastResultsInWindow &&
                         (exceedsLimit(r.laeqSlow, m_maxDbA) || exceedsLimit(r.lceqSlow, m_maxDbC));
    return m_format.minuteLine(r, overrun);
}

QByteArray DataMusicRecordMgr::resultsBlock() const
{
    MeasurementFileFormat::Results values;
    values.startTime = m_startTime;
    values.lastLineTime = m_lastLineTime;
    values.maxDbA = m_maxDbA;
    values.lAeqOverrunCount = m_lAeqOverrun.count();
    values.lAeqOverrunMs = lAeqOverrunElapsedTime();
    values.maxDbC = m_maxDbC;
    values.lCeqOverrunCount = m_lCeqOverrun.count();
    values.lCeqOverrunMs = lCeqOverrunElapsedTime();
    values.lineCount = m_lineCount;
    return m_format.resultsBlock(values);
}
