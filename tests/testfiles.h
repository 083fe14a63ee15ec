#ifndef TESTFILES_H
#define TESTFILES_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <csignal>

#include <sys/resource.h>

// Writes p_content to p_path, replacing what was there; false where it could not be written.
inline bool writeFile(const QString &p_path, const QByteArray &p_content)
{
    QFile file(p_path);
    return file.open(QIODevice::WriteOnly) && file.write(p_content) == p_content.size();
}

// Writes p_content to p_path like writeFile(), creating the folders on the way.
inline bool writeFileMakingFolders(const QString &p_path, const QByteArray &p_content)
{
    return QDir().mkpath(QFileInfo(p_path).absolutePath()) && writeFile(p_path, p_content);
}

// The content of p_path; p_missing where the file cannot be read.
inline QByteArray readFile(const QString &p_path, const QByteArray &p_missing = {})
{
    QFile file(p_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : p_missing;
}

// Whether p_dir lies inside the fresh temporary home the test runs in (a "kst-home." folder, see
// with-temp-home.sh): checked before a test empties or removes a folder, so that a data folder
// outside it (such as /home/customer) is never touched.
inline bool insideTemporaryHome(const QDir &p_dir)
{
    const QString home = QDir::homePath();
    return QFileInfo(home).fileName().startsWith(QLatin1String("kst-home.")) &&
           p_dir.absolutePath().startsWith(home + QLatin1Char('/'));
}

// Writes a stand-in program (a script with its "#!" line) that its owner may run.
inline bool writeExecutable(const QString &p_path, const QByteArray &p_content)
{
    return writeFile(p_path, p_content) &&
           QFile::setPermissions(p_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Writes a stand-in program that records its arguments, one per line, in "<p_path>.args" and then
// runs p_body. The record is written to a temporary file and moved into place, so that a test
// waiting for it never reads half of it.
inline bool writeArgumentRecorder(const QString &p_path, const QByteArray &p_body = {})
{
    return writeExecutable(p_path,
                           "#!/bin/sh\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                           "mv \"$0.args.tmp\" \"$0.args\"\n" +
                               p_body);
}

// The arguments a stand-in of writeArgumentRecorder() was last run with; {"<not run>"} where it
// has not run.
inline QStringList recordedArguments(const QString &p_program)
{
    const QByteArray record = readFile(p_program + QStringLiteral(".args"), "<not run>");
    QStringList lines = QString::fromUtf8(record).split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) // the end of the last line
        lines.removeLast();
    return lines;
}

// While it lives, no file of this process may grow beyond p_bytes: a write past the limit fails
// (SIGXFSZ is ignored) instead of ending the process. The previous limit and signal handling come
// back at the end, whether the test went on or failed.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 p_bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            return;
        m_restore = true;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = rlim_t(p_bytes);
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }

    ~FileSizeLimit()
    {
        if (!m_restore)
            return;
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // Whether the limit holds.
    bool isActive() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_restore = false;
    bool m_active = false;
};

#endif // TESTFILES_H
