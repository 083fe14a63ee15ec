// Tells ThreadSanitizer about the locking of Qt's mutexes, the end of Qt's threads and the
// hand-over of posted events and queued signals from one thread to another.
//
// QMutex is implemented in QtCore, which is not instrumented: ThreadSanitizer sees neither the
// lock nor the unlock when a thread waits for a mutex another thread holds, and would report as
// races the accesses the mutex orders. Every ThreadSanitizer program of this project links this
// file; its definitions of QMutex's out-of-line members take the place of QtCore's for every call
// through the dynamic linker (the project's code, and Qt's own calls between its libraries), call
// QtCore's and announce the lock and unlock to ThreadSanitizer.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaMethod>
#include <QMutex>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QVariant>
#include <QtCore/private/qobject_p.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <link.h>

extern "C" {
void __tsan_acquire(void *addr);
void __tsan_release(void *addr);
void AnnotateIgnoreReadsBegin(const char *file, int line);
void AnnotateIgnoreReadsEnd(const char *file, int line);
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

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = qtCore<LockFunction>("_ZN6QMutex4lockEv");
    real(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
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

// Posted events and queued signals. QtCore copies a queued signal's arguments into blocks of its
// own, queues the event under its own mutex and delivers it on the receiving thread: everything the
// sending thread did up to the end of the posting happens before the delivery. QtCore calls its
// own functions directly, so only the entries reached through the dynamic linker can be wrapped: a
// signal emitted by the project's code or by Qt's other libraries (moc's code calls
// QMetaObject::activate), and a call or event posted from there. The sending thread announces the
// hand-over on the sending object (on the receiver for a posted call or event) when that entry
// returns, the arguments copied. Until then an entry the program's own code called is "in flight"
// on that object, and a delivery from it waits for the announcement before taking it over: the
// event may reach the receiving thread while the entry still runs other receivers' slots.

namespace
{

using Clock = std::chrono::steady_clock;

// Entries in flight per object, by a hash of its address (two objects sharing a counter only make
// a delivery wait longer). Relaxed atomics: ThreadSanitizer sees no ordering in them.
constexpr std::size_t inFlightSlots = 4096;
std::array<std::atomic<int>, inFlightSlots> g_inFlight{};

std::size_t slotOf(const void *p_object)
{
    return (reinterpret_cast<std::uintptr_t>(p_object) >> 4) % inFlightSlots;
}

class PostingEntry;

// The entries this thread itself is in, innermost last.
struct OwnEntries {
    std::array<PostingEntry *, 64> entries{};
    int depth = 0;
};
thread_local OwnEntries t_own;

// One entry that posts from the sending thread: in flight while it runs, announced when it ends.
// When the thread runs an event loop in the meantime (a slot of the entry waits for a reply), its
// posting is done or has waited: the entry is announced and no longer in flight, so that other
// threads do not wait for the nested loop.
class PostingEntry
{
public:
    explicit PostingEntry(QObject *p_object, bool p_mayPost = true)
        : m_object(p_object), m_slot(slotOf(p_object)), m_inFlight(p_mayPost)
    {
        __tsan_release(m_object);
        if (!m_inFlight)
            return;
        g_inFlight[m_slot].fetch_add(1, std::memory_order_relaxed);
        if (t_own.depth < int(t_own.entries.size()))
            t_own.entries[t_own.depth] = this;
        ++t_own.depth;
        m_counted = true;
    }
    ~PostingEntry()
    {
        land();
        if (m_counted)
            --t_own.depth;
    }
    PostingEntry(const PostingEntry &) = delete;
    PostingEntry &operator=(const PostingEntry &) = delete;

    // Announces the entry and takes it out of flight (once).
    void land()
    {
        if (!m_inFlight)
            return;
        __tsan_release(m_object);
        m_inFlight = false;
        g_inFlight[m_slot].fetch_sub(1, std::memory_order_relaxed);
    }

    // Lands every entry this thread is in.
    static void landOwn()
    {
        for (int i = 0; i < t_own.depth && i < int(t_own.entries.size()); ++i)
            t_own.entries[i]->land();
    }

    // How many entries in flight this thread itself is in on the counter p_slot: a delivery on
    // this thread (an event sent from a slot of the entry) does not wait for them.
    static int ownInFlight(std::size_t p_slot)
    {
        int count = 0;
        for (int i = 0; i < t_own.depth && i < int(t_own.entries.size()); ++i) {
            const PostingEntry *entry = t_own.entries[i];
            count += entry->m_inFlight && entry->m_slot == p_slot ? 1 : 0;
        }
        return count;
    }

private:
    QObject *m_object;
    std::size_t m_slot;
    bool m_inFlight;
    bool m_counted = false;
};

// Waits (when asked; for one second at most, as the entry's thread may itself wait for this one in
// a blocking queued signal QtCore sends without passing any wrapper) until no other thread is
// in an entry on the object, then takes over what was announced on it.
void takeOver(const QObject *p_object, bool p_wait)
{
    const std::size_t slot = slotOf(p_object);
    const int own = PostingEntry::ownInFlight(slot);
    if (p_wait && g_inFlight[slot].load(std::memory_order_relaxed) > own) {
        const auto giveUp = Clock::now() + std::chrono::seconds(1);
        while (g_inFlight[slot].load(std::memory_order_relaxed) > own) {
            if (Clock::now() > giveUp) {
                std::fprintf(stderr,
                             "tsan-qt-annotations: a posting entry on a %s still runs after 1 s "
                             "(delivering on %s)\n",
                             p_object->metaObject()->className(),
                             qPrintable(QThread::currentThread()->objectName()));
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    __tsan_acquire(const_cast<QObject *>(p_object));
}

// QAbstractMetaCallEvent keeps the semaphore of a blocking queued call to itself; its layout, as
// QtCore's private header declares it.
struct MetaCallEventLayout : QEvent {
    int signalId;
    const QObject *sender;
    QSemaphore *semaphore;
};
static_assert(sizeof(MetaCallEventLayout) == sizeof(QAbstractMetaCallEvent),
              "QAbstractMetaCallEvent's layout");

bool takeOverPostedEvent(void **p_data)
{
    const auto *receiver = static_cast<QObject *>(p_data[0]);
    const auto *event = static_cast<QEvent *>(p_data[1]);
    // The event was filled by QtCore, whose writes ThreadSanitizer does not see; reading its type,
    // sender and semaphore here is not what the check is about.
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    const auto *call = event->type() == QEvent::MetaCall
                           ? static_cast<const MetaCallEventLayout *>(event)
                           : nullptr;
    const QObject *sender = call ? call->sender : nullptr;
    // A blocking call's sender waits for this delivery inside its entry: its arguments stay where
    // the sender wrote them before the entry, and nothing is waited for.
    const bool blocking = call && call->semaphore;
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    takeOver(receiver, !blocking);
    if (sender)
        takeOver(sender, !blocking);
    return false; // Qt delivers the event as always
}

// Installed before main(): every event delivered through QCoreApplication::notifyInternal2 passes
// the callback first.
const bool g_deliveryAnnounced =
    QInternal::registerCallback(QInternal::EventNotifyCallback, takeOverPostedEvent);

// A blocking queued call made as a queued one, its caller waiting on a condition ThreadSanitizer
// sees: QtCore's own blocking call allocates its event after any announcement the caller could
// make, and waits on a semaphore ThreadSanitizer does not see. The caller goes on once the call's
// slot object is destroyed, as QtCore's call does when its event goes.
struct CallEnd {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
};

class AnnouncedCall : public QtPrivate::QSlotObjectBase
{
public:
    AnnouncedCall(QtPrivate::QSlotObjectBase *p_call, std::shared_ptr<CallEnd> p_end)
        : QSlotObjectBase(&AnnouncedCall::impl), m_call(p_call), m_end(std::move(p_end))
    {
    }

private:
    static void impl(int p_which, QSlotObjectBase *p_this, QObject *p_receiver, void **p_args,
                     bool *)
    {
        auto *self = static_cast<AnnouncedCall *>(p_this);
        switch (p_which) {
        case Destroy: {
            self->m_call->destroyIfLastRef();
            const std::shared_ptr<CallEnd> end = self->m_end;
            delete self;
            std::lock_guard<std::mutex> lock(end->lock);
            end->done = true;
            end->ended.notify_all();
            break;
        }
        case Call:
            self->m_call->call(p_receiver, p_args);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase *m_call;
    std::shared_ptr<CallEnd> m_end;
};

// The program's own code: the copies of its own types, which its code reads, are made in entries
// it calls. Entries called by Qt's libraries hand over Qt's own values, read by Qt's uninstrumented
// code, and are not waited for: the thread may wait inside them in a blocking queued signal of its
// own (the HTTP thread does).
struct ProgramRange {
    std::uintptr_t begin = UINTPTR_MAX;
    std::uintptr_t end = 0;
};

ProgramRange programRange()
{
    ProgramRange range;
    dl_iterate_phdr(
        [](dl_phdr_info *p_info, std::size_t, void *p_range) {
            auto *r = static_cast<ProgramRange *>(p_range);
            for (int i = 0; i < p_info->dlpi_phnum; ++i) {
                const ElfW(Phdr) &segment = p_info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD)
                    continue;
                const std::uintptr_t begin = p_info->dlpi_addr + segment.p_vaddr;
                r->begin = std::min(r->begin, begin);
                r->end = std::max(r->end, std::uintptr_t(begin + segment.p_memsz));
            }
            return 1; // the program comes first
        },
        &range);
    return range;
}

bool fromProgram(const void *p_caller)
{
    static const ProgramRange range = programRange();
    const auto address = reinterpret_cast<std::uintptr_t>(p_caller);
    return address >= range.begin && address < range.end;
}

bool mayPost(Qt::ConnectionType p_type)
{
    return p_type == Qt::AutoConnection || p_type == Qt::QueuedConnection;
}

} // namespace

void QMetaObject::activate(QObject *p_sender, const QMetaObject *p_meta, int p_localIndex,
                           void **p_args)
{
    static const auto real = qtCore<void (*)(QObject *, const QMetaObject *, int, void **)>(
        "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    const PostingEntry entry(p_sender, fromProgram(__builtin_return_address(0)));
    real(p_sender, p_meta, p_localIndex, p_args);
}

void QMetaObject::activate(QObject *p_sender, int p_signalIndex, void **p_args)
{
    static const auto real =
        qtCore<void (*)(QObject *, int, void **)>("_ZN11QMetaObject8activateEP7QObjectiPPv");
    const PostingEntry entry(p_sender, fromProgram(__builtin_return_address(0)));
    real(p_sender, p_signalIndex, p_args);
}

void QMetaObject::activate(QObject *p_sender, int p_signalOffset, int p_localIndex, void **p_args)
{
    static const auto real =
        qtCore<void (*)(QObject *, int, int, void **)>("_ZN11QMetaObject8activateEP7QObjectiiPPv");
    const PostingEntry entry(p_sender, fromProgram(__builtin_return_address(0)));
    real(p_sender, p_signalOffset, p_localIndex, p_args);
}

bool QMetaObject::invokeMethodImpl(QObject *p_object, QtPrivate::QSlotObjectBase *p_slot,
                                   Qt::ConnectionType p_type, void *p_ret)
{
    static const auto real =
        qtCore<bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *)>(
            "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt"
            "14ConnectionTypeEPv");
    const bool otherThread = p_object && p_object->thread() != QThread::currentThread();
    if (p_type != Qt::BlockingQueuedConnection || p_ret || !otherThread) {
        const PostingEntry entry(p_object,
                                 mayPost(p_type) && fromProgram(__builtin_return_address(0)));
        return real(p_object, p_slot, p_type, p_ret);
    }
    auto end = std::make_shared<CallEnd>();
    bool posted = false;
    {
        const PostingEntry entry(p_object);
        posted = real(p_object, new AnnouncedCall(p_slot, end), Qt::QueuedConnection, nullptr);
    }
    if (posted) {
        std::unique_lock<std::mutex> lock(end->lock);
        end->ended.wait(lock, [&end] { return end->done; });
    }
    return posted;
}

bool QMetaObject::invokeMethod(QObject *p_object, const char *p_member, Qt::ConnectionType p_type,
                               QGenericReturnArgument p_ret, QGenericArgument p_a0,
                               QGenericArgument p_a1, QGenericArgument p_a2, QGenericArgument p_a3,
                               QGenericArgument p_a4, QGenericArgument p_a5, QGenericArgument p_a6,
                               QGenericArgument p_a7, QGenericArgument p_a8, QGenericArgument p_a9)
{
    using Function = bool (*)(
        QObject *, const char *, Qt::ConnectionType, QGenericReturnArgument, QGenericArgument,
        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument);
    static const auto real =
        qtCore<Function>("_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGene"
                         "ricReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    const PostingEntry entry(p_object, mayPost(p_type) && fromProgram(__builtin_return_address(0)));
    return real(p_object, p_member, p_type, p_ret, p_a0, p_a1, p_a2, p_a3, p_a4, p_a5, p_a6, p_a7,
                p_a8, p_a9);
}

bool QMetaMethod::invoke(QObject *p_object, Qt::ConnectionType p_type, QGenericReturnArgument p_ret,
                         QGenericArgument p_a0, QGenericArgument p_a1, QGenericArgument p_a2,
                         QGenericArgument p_a3, QGenericArgument p_a4, QGenericArgument p_a5,
                         QGenericArgument p_a6, QGenericArgument p_a7, QGenericArgument p_a8,
                         QGenericArgument p_a9) const
{
    using Function = bool (*)(
        const QMetaMethod *, QObject *, Qt::ConnectionType, QGenericReturnArgument,
        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument);
    static const auto real =
        qtCore<Function>("_ZNK11QMetaMethod6invokeEP7QObjectN2Qt14ConnectionTypeE22QGenericRetur"
                         "nArgument16QGenericArgumentS5_S5_S5_S5_S5_S5_S5_S5_S5_");
    const PostingEntry entry(p_object, mayPost(p_type) && fromProgram(__builtin_return_address(0)));
    return real(this, p_object, p_type, p_ret, p_a0, p_a1, p_a2, p_a3, p_a4, p_a5, p_a6, p_a7, p_a8,
                p_a9);
}

void QCoreApplication::postEvent(QObject *p_receiver, QEvent *p_event, int p_priority)
{
    static const auto real = qtCore<void (*)(QObject *, QEvent *, int)>(
        "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    const PostingEntry entry(p_receiver, fromProgram(__builtin_return_address(0)));
    real(p_receiver, p_event, p_priority);
}

// Thread pools: a task is queued under QtCore's mutex and taken by a pool thread that may have
// waited for it or not. Whatever the starting thread did before starting the task happens before
// the task runs; the task is handed over wrapped so that it takes that over first.

namespace
{

class AnnouncedTask : public QRunnable
{
public:
    explicit AnnouncedTask(QRunnable *p_task) : m_task(p_task) { __tsan_release(this); }
    void run() override
    {
        __tsan_acquire(this);
        m_task->run();
        if (m_task->autoDelete())
            delete m_task;
    }

private:
    QRunnable *m_task;
};

std::function<void()> announcedTask(std::function<void()> p_task)
{
    auto key = std::make_shared<char>(0);
    std::function<void()> announced = [task = std::move(p_task), key] {
        // The key itself was stored before the announcement; reading it is not the check.
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        char *const announcement = key.get();
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
        __tsan_acquire(announcement);
        task();
    };
    __tsan_release(key.get());
    return announced;
}

} // namespace

void QThreadPool::start(QRunnable *p_task, int p_priority)
{
    static const auto real =
        qtCore<void (*)(QThreadPool *, QRunnable *, int)>("_ZN11QThreadPool5startEP9QRunnablei");
    real(this, p_task ? new AnnouncedTask(p_task) : nullptr, p_priority);
}

void QThreadPool::start(std::function<void()> p_task, int p_priority)
{
    static const auto real = qtCore<void (*)(QThreadPool *, std::function<void()>, int)>(
        "_ZN11QThreadPool5startESt8functionIFvvEEi");
    real(this, p_task ? announcedTask(std::move(p_task)) : nullptr, p_priority);
}

bool QThreadPool::tryStart(QRunnable *p_task)
{
    static const auto real =
        qtCore<bool (*)(QThreadPool *, QRunnable *)>("_ZN11QThreadPool8tryStartEP9QRunnable");
    if (!p_task)
        return real(this, p_task);
    auto *task = new AnnouncedTask(p_task);
    if (real(this, task))
        return true;
    delete task; // not started: the caller keeps its task
    return false;
}

bool QThreadPool::tryStart(std::function<void()> p_task)
{
    static const auto real = qtCore<bool (*)(QThreadPool *, std::function<void()>)>(
        "_ZN11QThreadPool8tryStartESt8functionIFvvEE");
    return real(this, p_task ? announcedTask(std::move(p_task)) : nullptr);
}

// A thread that runs an event loop of its own inside an entry (a slot that waits for a reply) has
// posted what it posts before: its entries land, so that other threads do not wait for the loop.

bool QEventLoop::processEvents(ProcessEventsFlags p_flags)
{
    static const auto real = qtCore<bool (*)(QEventLoop *, ProcessEventsFlags)>(
        "_ZN10QEventLoop13processEventsE6QFlagsINS_17ProcessEventsFlagEE");
    PostingEntry::landOwn();
    return real(this, p_flags);
}

void QEventLoop::processEvents(ProcessEventsFlags p_flags, int p_maxTimeMs)
{
    static const auto real = qtCore<void (*)(QEventLoop *, ProcessEventsFlags, int)>(
        "_ZN10QEventLoop13processEventsE6QFlagsINS_17ProcessEventsFlagEEi");
    PostingEntry::landOwn();
    real(this, p_flags, p_maxTimeMs);
}

int QEventLoop::exec(ProcessEventsFlags p_flags)
{
    static const auto real = qtCore<int (*)(QEventLoop *, ProcessEventsFlags)>(
        "_ZN10QEventLoop4execE6QFlagsINS_17ProcessEventsFlagEE");
    PostingEntry::landOwn();
    return real(this, p_flags);
}

void QCoreApplication::processEvents(QEventLoop::ProcessEventsFlags p_flags)
{
    static const auto real = qtCore<void (*)(QEventLoop::ProcessEventsFlags)>(
        "_ZN16QCoreApplication13processEventsE6QFlagsIN10QEventLoop17ProcessEventsFlagEE");
    PostingEntry::landOwn();
    real(p_flags);
}

void QCoreApplication::processEvents(QEventLoop::ProcessEventsFlags p_flags, int p_maxTimeMs)
{
    static const auto real = qtCore<void (*)(QEventLoop::ProcessEventsFlags, int)>(
        "_ZN16QCoreApplication13processEventsE6QFlagsIN10QEventLoop17ProcessEventsFlagEEi");
    PostingEntry::landOwn();
    real(p_flags, p_maxTimeMs);
}
