#ifndef ABANDONEDLOCK_H
#define ABANDONEDLOCK_H

#include <QString>

// A QLockFile (QSettings guards each write of its file with one, the single-instance check holds
// one while the program runs) is a file of the locked name + ".lock" that holds its owner's
// process id and stays locked while the owner runs. An owner killed after creating that file and
// before writing its process id into it leaves it empty, and Qt can then only judge the lock by
// its age: settings writes wait until it is 30 s old, and a lock that never goes stale by age is
// never taken again. Such a lock file is removed here once no process holds it any more; one with
// contents, or one that is held, is left to Qt. Returns whether a lock file was removed.
bool removeAbandonedLock(const QString &p_lockedFile);

#endif // ABANDONEDLOCK_H
