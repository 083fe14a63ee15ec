#include "logmgr.h"

#include "mainapplogger.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(MainAppLogger, "mainapp")

QtMessageHandler LogMgr::m_defaultQtHandler = nullptr;
std::atomic<LogMgr *> LogMgr::m_active{nullptr};

namespace
{

// Set while this thread writes a line. A message raised by the writing itself (the file layer
// reporting a file that is not open, for instance) then goes to the previous handler only,
// instead of waiting for the lock this thread already holds.
thread_local bool t_writing = false;

class WritingGuard
{
public:
    WritingGuard() { t_writing = true; }
    ~WritingGuard() { t_writing = false; }
    WritingGuard(const WritingGuard &) = delete;
    WritingGuard &operator=(const WritingGuard &) = delete;
};

// Bounds the search for a free file name within one second.
constexpr int maxNameSuffix = 1000;

} // namespace

void logMgrHandler(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_message)
{
    if (LogMgr *mgr = LogMgr::m_active.load())
        mgr->handler(p_type, p_context, p_message);
}

LogMgr *LogMgr::instance()
{
    static LogMgr mgr;
    return &mgr;
}

LogMgr::LogMgr()
{
    m_stream.setDevice(&m_logFile);
    m_stream.setCodec("UTF-8");
}

LogMgr::~LogMgr()
{
    if (m_installed) {
        LogMgr *self = this;
        m_active.compare_exchange_strong(self, nullptr);
        qInstallMessageHandler(m_defaultQtHandler);
    }
    WritingGuard guard;
    QMutexLocker locker(&m_lock);
    m_stream.flush();
    m_logFile.close();
}

void LogMgr::init(const QString &p_folder, const QString &p_prefix)
{
    {
        WritingGuard guard;
        QMutexLocker locker(&m_lock);
        m_logFolder = p_folder;
        QDir folder(m_logFolder);
        if (!folder.exists())
            folder.mkpath(QStringLiteral("."));
        m_prefix = p_prefix;
    }

    m_defaultQtHandler = qInstallMessageHandler(logMgrHandler);
    m_installed = true;
    m_active.store(this);
    qSetMessagePattern(QStringLiteral("%{type} %{time dd/MM/yyyy hh:mm:ss} (%{threadid}) "
                                      "%{category} :  %{message} (%{function} %{line})"));

    WritingGuard guard;
    QMutexLocker locker(&m_lock);
    openLogFile();
    purgeLogFiles();
}

void LogMgr::handler(QtMsgType p_type, const QMessageLogContext &p_context,
                     const QString &p_message)
{
    if (!t_writing) {
        WritingGuard guard;
        QMutexLocker locker(&m_lock);
        writeLine(p_context, p_message);
        if (m_logFile.size() >= m_maxFileSize) {
            m_logFile.close();
            openLogFile();
            purgeLogFiles();
        }
    }
    if (m_defaultQtHandler)
        m_defaultQtHandler(p_type, p_context, p_message);
}

QString LogMgr::currentFileName() const
{
    QMutexLocker locker(&m_lock);
    return m_logFile.fileName();
}

void LogMgr::writeLine(const QMessageLogContext &p_context, const QString &p_message)
{
    const char *category = p_context.category ? p_context.category : "default";
    m_stream << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) << ' '
             << category << ' ' << p_message << '\n';
    m_stream.flush();
}

void LogMgr::openLogFile()
{
    const QString base =
        m_logFolder + QLatin1Char('/') + m_prefix + QLatin1Char('_') +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
    // A name already taken (a rotation or a restart within the same second) gets a suffix:
    // an existing file is never truncated.
    for (int suffix = 0; suffix <= maxNameSuffix; ++suffix) {
        const QString name = suffix == 0 ? base + QStringLiteral(".log")
                                         : base + QLatin1Char('_') + QString::number(suffix) +
                                               QStringLiteral(".log");
        m_logFile.setFileName(name);
        if (m_logFile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_stream.resetStatus(); // a write failure on the previous file does not carry over
            return;
        }
        if (!QFileInfo::exists(name))
            return; // the folder is not writable: no other name would do better
    }
}

void LogMgr::purgeLogFiles()
{
    QDir folder(m_logFolder);
    QStringList names =
        folder.entryList(QStringList{m_prefix + QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    // The file being written is never deleted and counts among the files kept.
    int kept = 10;
    if (m_logFile.isOpen()) {
        names.removeAll(QFileInfo(m_logFile.fileName()).fileName());
        --kept;
    }
    while (names.size() > kept)
        folder.remove(names.takeFirst());
}
