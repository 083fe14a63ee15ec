#ifndef SINGLEINSTANCE_H
#define SINGLEINSTANCE_H

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Tells whether another process already runs under the same identifier, and carries text
// messages from a later process to the one that runs first.
//
// The first process holds a lock file and listens on a local socket that only the same user may
// reach, both in the user's private runtime folder (QStandardPaths::RuntimeLocation), which no
// other account can write: nobody else can take the name first. A lock or a socket left behind by a
// process that ended without cleaning up (a crash, a power cut) does not count: the lock names a
// process that no longer runs, and the socket is replaced by the process that holds the lock.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // Messages longer than this (in UTF-8 bytes) are neither sent nor accepted.
    static constexpr int maxMessageSize = 64 * 1024;

    explicit SingleInstance(const QString &p_id, QObject *p_parent = nullptr);
    ~SingleInstance() override;

    // An identifier derived from the executable's path and the user, so that two builds or two
    // users do not see each other. Needs the application object.
    static QString defaultId();

    // The folder of the lock and the socket: the user's runtime folder, empty when there is
    // none that only this user can write (the check is then skipped).
    static QString privateFolder();

    QString id() const { return m_id; }
    // The socket's full path: the identifier in the private folder.
    QString serverName() const;

    // True when another process held the identifier when this object was made.
    bool isRunning() const { return m_running; }

    // Sends a message to the running process and waits at most p_timeoutMs for it to confirm
    // reception. False when no other process runs, the message is too long or it was not
    // confirmed in time. Blocks the calling thread.
    bool sendMessage(const QString &p_message, int p_timeoutMs);

signals:
    void messageReceived(const QString &p_message);

private:
    void onNewConnection();
    void readMessage(QLocalSocket *p_socket);

    QString m_id;
    QString m_folder;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    bool m_running = false;
};

#endif // SINGLEINSTANCE_H
