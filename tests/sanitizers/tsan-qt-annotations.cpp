// Tells ThreadSanitizer about the locking of Qt's mutexes and the end of Qt's threads.
//
// QMutex is implemented in QtCore, which is not instrumented: ThreadSanitizer sees neither the
// lock nor the unlock when a thread waits for a mutex another thread holds, and would report as
// races the accesses the mutex orders. Every ThreadSanitizer program of this project links this
// file; its definitions of QMutex's out-of-line members take the place of QtCore's for every call
// through the dynamic linker (the project's code, and Qt's own calls between its libraries), call
// QtCore's and announce the lock and unlock to ThreadSanitizer.

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QVariant>

#include <dlfcn.h>

extern "C" {
void __tsan_acquire(void *addr);
void __tsan_release(void *addr);
}

namespace
{

template <typename Function> Function qtCore(const char *symbol)
{
    // RTLD_NEXT: the next definition after this program's, QtCore's.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

using LockFunction = void (*)(QMutex *);
using TryLockFunction = bool (*)(QMutex *, int);
using UnlockFunction = void (*)(QMutex *);

} // namespace

// The order is what matters: whatever a thread did before it unlocked a mutex happens before
// whatever the next thread to lock it does. Happens-before annotations say exactly that, and stay
// right where Qt's own libraries lock through these functions but unlock inline.

void QMutex::lock()
{
    static const auto real = qtCore<LockFunction>("_ZN6QMutex4lockEv");
    real(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout)
{
    static const auto real = qtCore<TryLockFunction>("_ZN6QMutex7tryLockEi");
    const bool locked = real(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    static const auto real = qtCore<UnlockFunction>("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    real(this);
}

// A QThread is detached and waited for through QtCore's own wait condition, so ThreadSanitizer
// does not see that whatever the thread did happens before a wait() that saw it finish. The thread
// announces its end from its finished() signal, which it emits itself; a successful wait() takes
// that announcement over.

void QThread::start(QThread::Priority p_priority)
{
    static const auto real =
        qtCore<void (*)(QThread *, QThread::Priority)>("_ZN7QThread5startENS_8PriorityE");
    static const char *const announced = "_kst_tsan_end_announced";
    if (!property(announced).toBool()) {
        setProperty(announced, true);
        QObject::connect(
            this, &QThread::finished, this, [this] { __tsan_release(this); }, Qt::DirectConnection);
    }
    real(this, p_priority);
}

bool QThread::wait(QDeadlineTimer p_deadline)
{
    static const auto real =
        qtCore<bool (*)(QThread *, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool finished = real(this, p_deadline);
    if (finished)
        __tsan_acquire(this);
    return finished;
}

bool QThread::wait(unsigned long p_time)
{
    static const auto real = qtCore<bool (*)(QThread *, unsigned long)>("_ZN7QThread4waitEm");
    const bool finished = real(this, p_time);
    if (finished)
        __tsan_acquire(this);
    return finished;
}
