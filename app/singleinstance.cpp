#include "singleinstance.h"

#include "engine/abandonedlock.h"
#include "mainapplogger.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#include <unistd.h>

namespace
{

// A message travels as its UTF-8 length (4 bytes, big-endian) followed by the bytes; the
// receiver confirms it with one byte.
constexpr int headerSize = 4;
constexpr char ackByte = '\x06';
constexpr int connectRetryMs = 100;

} // namespace

SingleInstance::SingleInstance(const QString &p_id, QObject *p_parent)
    : QObject(p_parent), m_id(p_id), m_folder(privateFolder()),
      m_lock(m_folder.isEmpty() ? QString()
                                : QDir(m_folder).filePath(p_id + QStringLiteral(".lock")))
{
    if (m_folder.isEmpty()) {
        // In a folder that others may write, another account could hold the name and keep the
        // program from starting: starting matters more than staying alone.
        qCWarning(MainAppLogger) << "Single-instance check skipped: no private runtime folder";
        return;
    }
    // A lock is stale only when the process it names is gone, never because of its age; one that
    // names nobody (its process killed while making it) goes once nobody holds it.
    removeAbandonedLock(QDir(m_folder).filePath(p_id));
    m_lock.setStaleLockTime(0);
    if (!m_lock.tryLock(0)) {
        // Without a way to make the lock (a folder that is not writable), starting matters more
        // than staying alone.
        m_running = m_lock.error() == QLockFile::LockFailedError;
        if (!m_running)
            qCWarning(MainAppLogger) << "Single-instance lock not available:" << m_id;
        return;
    }

    // Holding the lock, any socket of this name is left over from an earlier process.
    QLocalServer::removeServer(serverName());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!m_server->listen(serverName()))
        qCWarning(MainAppLogger) << "Single-instance channel not available:"
                                 << m_server->errorString();
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultId()
{
    const QString path = QCoreApplication::applicationFilePath();
    const QByteArray key = path.toUtf8() + ':' + QByteArray::number(uint(::getuid()));
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex();
    return QFileInfo(path).baseName() + QLatin1Char('-') + QString::fromLatin1(hash.left(16));
}

QString SingleInstance::privateFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::serverName() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(m_id);
}

bool SingleInstance::sendMessage(const QString &p_message, int p_timeoutMs)
{
    if (!m_running)
        return false;
    const QByteArray payload = p_message.toUtf8();
    if (payload.size() > maxMessageSize)
        return false;

    const QDeadlineTimer deadline(p_timeoutMs);
    QLocalSocket socket;
    // The running process may still be on its way to listening: try again until the deadline.
    for (;;) {
        socket.connectToServer(serverName());
        if (socket.waitForConnected(int(qMax<qint64>(0, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(qMin<qint64>(connectRetryMs, deadline.remainingTime()));
        if (deadline.hasExpired())
            return false;
    }

    uchar header[headerSize];
    qToBigEndian<quint32>(quint32(payload.size()), header);
    socket.write(reinterpret_cast<const char *>(header), headerSize);
    socket.write(payload);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(qMax<qint64>(0, deadline.remainingTime()))))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(int(qMax<qint64>(0, deadline.remainingTime()))))
            return false;
    }
    char ack = 0;
    return socket.getChar(&ack) && ack == ackByte;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket *p_socket)
{
    if (p_socket->bytesAvailable() < headerSize)
        return;
    uchar header[headerSize];
    p_socket->peek(reinterpret_cast<char *>(header), headerSize);
    const quint32 size = qFromBigEndian<quint32>(header);
    if (size > quint32(maxMessageSize)) {
        qCWarning(MainAppLogger) << "Refused a message of" << size << "bytes from another instance";
        p_socket->abort();
        return;
    }
    if (p_socket->bytesAvailable() < headerSize + qint64(size))
        return;
    p_socket->skip(headerSize);
    const QString message = QString::fromUtf8(p_socket->read(size));

    // Confirm first: whatever handles the message may take its time (a dialog).
    p_socket->putChar(ackByte);
    p_socket->flush();
    p_socket->disconnectFromServer();

    qCInfo(MainAppLogger) << "Message from another instance:" << message;
    emit messageReceived(message);
}
