/*
 * Runs external programs through QProcess and reports each outcome in the log. The program path is
 * settled when the object is made, from the environment or a fixed default; run() and
 * startDetached() then build a printable command line, let acceptable() judge the path and only
 * afterwards create a process. run() blocks the calling thread until the program has ended or been
 * killed, while startDetached() returns once the start has worked or failed.
 */
#include "systemcommand.h"

#include "mainapplogger.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>

namespace
{

// Enough of a program's output to tell what went wrong.
constexpr int maxLoggedOutput = 1000;

// For the log alone: the process gets the argument list itself, so the missing quotes around
// arguments with spaces change nothing in what is run.
QString describe(const QString &p_program, const QStringList &p_arguments)
{
    return (QStringList{p_program} + p_arguments).join(QLatin1Char(' '));
}

} // namespace

SystemCommand::SystemCommand(const QString &p_program) : m_program(p_program) {}

SystemCommand SystemCommand::systemctl()
{
    return SystemCommand(
        programPath(QStringLiteral("systemctl"), QStringLiteral("/bin/systemctl")));
}

SystemCommand SystemCommand::rsync()
{
    return SystemCommand(programPath(QStringLiteral("rsync"), QStringLiteral("/usr/bin/rsync")));
}

QString SystemCommand::programPath(const QString &p_name, const QString &p_defaultPath)
{
    // The name is put in capitals, so "rsync" looks up KESTRALUM_RSYNC. A variable that is set but
    // empty counts as not set.
    const QString overridden =
        qEnvironmentVariable(("KESTRALUM_" + p_name.toUpper()).toLatin1().constData());
    return overridden.isEmpty() ? p_defaultPath : overridden;
}

bool SystemCommand::acceptable(const QString &p_command) const
{
    if (QDir::isAbsolutePath(m_program))
        return true;
    qCWarning(MainAppLogger).noquote()
        << "Refused to run" << p_command << "(the program path is not absolute)";
    return false;
}

bool SystemCommand::startDetached(const QStringList &p_arguments) const
{
    const QString command = describe(m_program, p_arguments);
    if (!acceptable(command))
        return false;
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(p_arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        qCWarning(MainAppLogger).noquote()
            << "Could not start" << command << ":" << process.errorString();
        return false;
    }
    qCInfo(MainAppLogger).noquote() << "Started" << command;
    return true;
}

SystemCommand::Result SystemCommand::run(const QStringList &p_arguments, int p_timeoutMs) const
{
    Result result;
    const QString command = describe(m_program, p_arguments);
    if (!acceptable(command))
        return result;

    // One deadline covers both the start and the run: of 5000 ms, a start that takes 200 ms leaves
    // 4800 ms for the program to end.
    const QDeadlineTimer deadline(p_timeoutMs);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProgram(m_program);
    process.setArguments(p_arguments);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(int(deadline.remainingTime()))) {
        qCWarning(MainAppLogger).noquote()
            << "Could not run" << command << ":" << process.errorString();
        return result;
    }
    result.started = true;
    result.finished = process.waitForFinished(int(deadline.remainingTime()));
    // The second wait has no limit because the process has been killed; it lets the process end
    // before its output is read. The finished flag stays false, which selects the timeout message
    // below.
    if (!result.finished) {
        process.kill();
        process.waitForFinished(-1);
    }
    result.output = process.readAll();
    // Only the logged text is cut, in bytes before decoding; the caller gets the whole output.
    const QString output = QString::fromLocal8Bit(result.output.left(maxLoggedOutput)).trimmed();
    const QString shownOutput = output.isEmpty() ? QString() : QStringLiteral(": ") + output;

    if (!result.finished) {
        qCWarning(MainAppLogger).noquote()
            << command << "did not end within" << p_timeoutMs << "ms and was stopped";
    } else if (process.exitStatus() != QProcess::NormalExit) {
        qCWarning(MainAppLogger).noquote().nospace() << command << " crashed" << shownOutput;
    } else {
        // Set for a normal exit only. After a crash the code stays -1, so succeeded() is false
        // although finished is true.
        result.exitCode = process.exitCode();
        const QString text = QStringLiteral("%1 ended with exit code %2%3")
                                 .arg(command)
                                 .arg(result.exitCode)
                                 .arg(shownOutput);
        if (result.exitCode == 0)
            qCInfo(MainAppLogger).noquote() << text;
        else
            qCWarning(MainAppLogger).noquote() << text;
    }
    return result;
}
