#ifndef LOGMGR_H
#define LOGMGR_H

#include <QFile>
#include <QMutex>
#include <QString>
#include <QTextStream>
#include <QtGlobal>

#include <atomic>

// Writes every Qt message of the process into time-stamped files of a log folder, one line per
// message, and hands each message on to the handler that was installed before it. A new file is
// opened at every start and whenever the current one reaches 50000 bytes; at most 10 files are
// kept.
class LogMgr
{
public:
    static LogMgr *instance();

    // Tests create their own; the program uses instance().
    LogMgr();
    virtual ~LogMgr();

    // Creates the folder when needed, installs the message handler and opens the first file.
    void init(const QString &p_folder, const QString &p_prefix);

    // Writes one line for a message, then passes it to the previous handler.
    void handler(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_message);

    // The file currently written.
    QString currentFileName() const;

private:
    void openLogFile();
    void purgeLogFiles();
    void writeLine(const QMessageLogContext &p_context, const QString &p_message);

    QFile m_logFile;
    QString m_logFolder;
    QString m_prefix;
    const int m_maxFileSize = 50000;
    mutable QMutex m_lock;
    QTextStream m_stream;
    bool m_installed = false;

    static QtMessageHandler m_defaultQtHandler;
    // The log manager whose handler is installed, if any.
    static std::atomic<LogMgr *> m_active;

    friend void logMgrHandler(QtMsgType, const QMessageLogContext &, const QString &);
};

// Installed as Qt's message handler: forwards to the log manager that installed it.
void logMgrHandler(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_message);

#endif // LOGMGR_H
