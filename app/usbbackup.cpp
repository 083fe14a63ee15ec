/*
 * Runs rsync on a worker thread and reports its end on the thread this object lives in.
 * startCopy() checks the mount and passes the arguments to start(), whose thread blocks in
 * SystemCommand::run() and leaves the outcome in a shared flag for onThreadFinished(). A non-null
 * m_thread is what marks a copy as running. There is no locking, so call the methods from the
 * object's own thread.
 */
#include "usbbackup.h"

#include "mainapplogger.h"
#include "systemcommand.h"
#include "usbdrive.h"

#include <QDir>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>

#include <memory>

namespace
{

// Beyond the time limit, what a stopped copy may still take to end.
constexpr int endGraceMs = 5000;

// Whether a file system is mounted exactly at the path.
bool isMountPoint(const QString &p_path)
{
    // For a plain folder QStorageInfo describes the file system containing it: with nothing
    // mounted on /media/usb0 the root is typically "/", and the paths differ.
    const QStorageInfo storage(p_path);
    return storage.isValid() && storage.isReady() &&
           QDir(storage.rootPath()).canonicalPath() == QDir(p_path).canonicalPath();
}

} // namespace

UsbBackup *UsbBackup::instance()
{
    static UsbBackup backup;
    return &backup;
}

UsbBackup::UsbBackup(QObject *p_parent) : QObject(p_parent) {}

UsbBackup::~UsbBackup()
{
    if (m_thread)
        m_thread->wait();
}

UsbBackup::CopyStart UsbBackup::startCopy(const QString &p_dataFolder,
                                          const QString &p_settingsFolder)
{
    if (isRunning()) {
        qCInfo(MainAppLogger) << "Backup to the USB stick already running; request ignored";
        return AlreadyRunning;
    }
    const QString mount = usbMountPoint();
    if (!isMountPoint(mount)) {
        qCWarning(MainAppLogger).noquote()
            << "Backup to the USB stick skipped:" << mount << "is not a mount point";
        return NoStick;
    }
    // The data folder, then the settings folder.
    return start({QStringLiteral("-az"), p_dataFolder, p_settingsFolder, mount}) ? Started
                                                                                 : AlreadyRunning;
}

bool UsbBackup::start(const QStringList &p_arguments)
{
    if (isRunning())
        return false;
    // Copied so that the worker reads no member of this object.
    const int timeLimitMs = m_timeLimitMs;
    auto succeeded = std::make_shared<bool>(false);
    QThread *thread = QThread::create([p_arguments, timeLimitMs, succeeded]() {
        *succeeded = SystemCommand::rsync().run(p_arguments, timeLimitMs).succeeded();
    });
    // The signal comes from the worker; having this object as context brings the call to its own
    // thread.
    connect(thread, &QThread::finished, this,
            [this, thread, succeeded]() { onThreadFinished(thread, *succeeded); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_thread = thread;
    // With the default limit, 600000 + 5000 = 605000 ms from now.
    m_deadline = QDeadlineTimer(qint64(timeLimitMs) + endGraceMs);
    thread->start();
    return true;
}

void UsbBackup::onThreadFinished(QThread *p_thread, bool p_succeeded)
{
    if (p_thread != m_thread)
        return;
    // Cleared before the signal, so a handler of finished() can already start the next copy.
    m_thread.clear();
    emit finished(p_succeeded);
}

void UsbBackup::whenIdle(QObject *p_context, std::function<void()> p_action)
{
    if (!isRunning()) {
        p_action();
        return;
    }
    // Whichever comes first, the end of the copy or its deadline, runs the action, once.
    auto pending = std::make_shared<bool>(true);
    // Shared because the lambda must exist before the connection it later cuts.
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto run = [pending, connection, p_action]() {
        if (!*pending)
            return;
        *pending = false;
        QObject::disconnect(*connection);
        p_action();
    };
    *connection = connect(this, &UsbBackup::finished, p_context, run);
    // The deadline counts from the start of the copy: 100 s into one with the default limit, at
    // most 505 s remain.
    QTimer::singleShot(int(qMax<qint64>(0, m_deadline.remainingTime())), p_context, run);
}
