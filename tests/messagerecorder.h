#ifndef MESSAGERECORDER_H
#define MESSAGERECORDER_H

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

// Records the Qt messages logged, from any thread, for as long as it lives: its handler replaces
// the one installed before, which it puts back when it goes (unless another one has taken its
// place since). One recorder at a time.
//
// A line reads "<category> <message>"; text() keeps the message alone. A filter chooses what is
// recorded (everything by default); with ForwardOthers, what it does not record reaches the
// handler installed before, with ForwardAll every message does, otherwise that is dropped.
class MessageRecorder
{
public:
    using Filter = std::function<bool(QtMsgType, const QString &)>;
    enum Forwarding { DropOthers, ForwardOthers, ForwardAll };

    explicit MessageRecorder(Filter p_filter = Filter(), Forwarding p_forwarding = DropOthers)
        : m_filter(std::move(p_filter)), m_forwarding(p_forwarding)
    {
        QMutexLocker locker(&lock());
        Q_ASSERT(!s_current);
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageRecorder::handle);
    }

    ~MessageRecorder()
    {
        const QtMessageHandler current = qInstallMessageHandler(m_previous);
        if (current != &MessageRecorder::handle)
            qInstallMessageHandler(current);
        QMutexLocker locker(&lock());
        s_current = nullptr;
    }

    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    // Records only the messages of this type.
    static Filter only(QtMsgType p_type)
    {
        return [p_type](QtMsgType p_other, const QString &) { return p_other == p_type; };
    }

    // Records only warnings and critical messages.
    static Filter warnings()
    {
        return [](QtMsgType p_type, const QString &) {
            return p_type == QtWarningMsg || p_type == QtCriticalMsg;
        };
    }

    // The handler it installs, to tell whether it is the one in place.
    static QtMessageHandler handler() { return &MessageRecorder::handle; }

    // Puts the recorder back in front of a handler installed after it (Qt Test installs its own
    // when a test run starts); that handler becomes the one it forwards to.
    void putInFront()
    {
        QMutexLocker locker(&lock());
        const QtMessageHandler previous = qInstallMessageHandler(&MessageRecorder::handle);
        if (previous != &MessageRecorder::handle)
            m_previous = previous;
    }

    QStringList lines() const
    {
        QMutexLocker locker(&lock());
        return m_lines;
    }

    QStringList texts() const
    {
        QMutexLocker locker(&lock());
        return m_texts;
    }

    // The texts recorded from p_position on that p_which accepts (all where it is empty);
    // p_position then moves past the last one recorded. Readers that each keep a position take
    // what is new to them without taking it from the others.
    QStringList textsSince(int &p_position, const Filter &p_which = Filter()) const
    {
        QMutexLocker locker(&lock());
        QStringList texts;
        for (int i = p_position; i < m_texts.size(); ++i) {
            if (!p_which || p_which(m_types.at(i), m_texts.at(i)))
                texts << m_texts.at(i);
        }
        p_position = m_texts.size();
        return texts;
    }

    // How many lines start with p_start.
    int count(const QString &p_start) const
    {
        QMutexLocker locker(&lock());
        int count = 0;
        for (const QString &line : m_lines)
            count += line.startsWith(p_start) ? 1 : 0;
        return count;
    }

    void clear()
    {
        QMutexLocker locker(&lock());
        m_lines.clear();
        m_texts.clear();
        m_types.clear();
    }

private:
    static void handle(QtMsgType p_type, const QMessageLogContext &p_context,
                       const QString &p_message)
    {
        QtMessageHandler forwardTo = nullptr;
        {
            QMutexLocker locker(&lock());
            MessageRecorder *recorder = s_current;
            if (!recorder)
                return;
            const bool recorded = !recorder->m_filter || recorder->m_filter(p_type, p_message);
            if (recorded) {
                recorder->m_lines << QString::fromLatin1(p_context.category) + QLatin1Char(' ') +
                                         p_message;
                recorder->m_texts << p_message;
                recorder->m_types << p_type;
            }
            if (recorder->m_forwarding == ForwardAll ||
                (!recorded && recorder->m_forwarding == ForwardOthers))
                forwardTo = recorder->m_previous;
        }
        if (forwardTo)
            forwardTo(p_type, p_context, p_message);
    }

    static QMutex &lock()
    {
        static QMutex mutex;
        return mutex;
    }

    static inline MessageRecorder *s_current = nullptr;

    const Filter m_filter;
    const Forwarding m_forwarding;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
    QStringList m_texts;
    QList<QtMsgType> m_types;
};

// The messages of a Qt Quick test run, for its test cases: Qt Test installs its own handler each
// time it starts a run, so a test case puts the recorder in front when it starts (nothing is
// recorded before the first time). Every message then reaches Qt Test's handler too; the warnings
// and all the messages are each taken apart, as they came since they were last taken.
class QuickTestMessages
{
public:
    void putInFront()
    {
        if (m_recorder)
            m_recorder->putInFront();
        else
            m_recorder = std::make_unique<MessageRecorder>(MessageRecorder::Filter(),
                                                           MessageRecorder::ForwardAll);
    }

    // The warnings and critical messages logged since the last call.
    QStringList takeWarnings()
    {
        return m_recorder ? m_recorder->textsSince(m_warningsTaken, MessageRecorder::warnings())
                          : QStringList();
    }

    // Every message logged since the last call.
    QStringList takeAll()
    {
        return m_recorder ? m_recorder->textsSince(m_allTaken) : QStringList();
    }

private:
    std::unique_ptr<MessageRecorder> m_recorder;
    int m_warningsTaken = 0;
    int m_allTaken = 0;
};

#endif // MESSAGERECORDER_H
