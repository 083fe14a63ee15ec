#include "abandonedlock.h"

#include <QDebug>
#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool removeAbandonedLock(const QString &p_lockedFile)
{
#ifdef Q_OS_UNIX
    const QString lockFile = p_lockedFile + QStringLiteral(".lock");
    const QByteArray path = QFile::encodeName(lockFile);
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool removed = false;
    // A running writer holds both of the locks QLockFile takes (flock for local file systems,
    // fcntl for network ones); getting them proves that nobody holds the file.
    struct stat info = {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size == 0) {
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd, F_SETLK, &whole) == 0)
            removed = ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    if (removed)
        qInfo() << "Removed the empty lock file of a process killed while making it:" << lockFile;
    return removed;
#else
    Q_UNUSED(p_lockedFile)
    return false;
#endif
}
