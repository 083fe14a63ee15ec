#ifndef SYSTEMCOMMAND_H
#define SYSTEMCOMMAND_H

#include <QString>
#include <QStringList>

// A system program run by its absolute path with a list of arguments, never through a shell:
// no argument is ever interpreted. Every run is logged with its outcome.
//
// Each program has a fixed path; the environment variable KESTRALUM_<NAME> (for instance
// KESTRALUM_SYSTEMCTL) replaces it, so that tests run a recording fake instead.
class SystemCommand
{
public:
    struct Result {
        bool started = false;  // the program could be started
        bool finished = false; // it ended within the time allowed (else it was killed)
        int exitCode = -1;     // its exit code, when it ended normally
        QByteArray output;     // what it wrote on its standard output and error output

        bool succeeded() const { return finished && exitCode == 0; }
    };

    explicit SystemCommand(const QString &p_program);

    // The service manager's command line tool.
    static SystemCommand systemctl();
    // The file copy tool (KESTRALUM_RSYNC replaces its path).
    static SystemCommand rsync();

    QString program() const { return m_program; }

    // Runs the program and waits at most p_timeoutMs for it; a program still running then is
    // killed. A program path that is not absolute is refused (not started).
    Result run(const QStringList &p_arguments, int p_timeoutMs) const;
    // Starts the program without waiting for it (it outlives this process if need be), its
    // standard input closed. Returns whether it could be started; refuses a relative path.
    bool startDetached(const QStringList &p_arguments) const;

private:
    // Logs and refuses a program path that is not absolute.
    bool acceptable(const QString &p_command) const;
    static QString programPath(const QString &p_name, const QString &p_defaultPath);

    QString m_program;
};

#endif // SYSTEMCOMMAND_H
