#ifndef MESSAGERECORDER_H
#define MESSAGERECORDER_H

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Records the Qt messages logged, from any thread, for as long as it lives: its handler replaces
// the one installed before, which it puts back when it goes. One recorder at a time.
//
// A line reads "<category> <message>"; text() keeps the message alone. A filter chooses what is
// recorded (everything by default); with ForwardOthers, what it does not record reaches the
// handler installed before, otherwise that is dropped.
class MessageRecorder
{
public:
    using Filter = std::function<bool(QtMsgType, const QString &)>;
    enum Forwarding { DropOthers, ForwardOthers };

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
        qInstallMessageHandler(m_previous);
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

    // The handler it installs, to tell whether it is the one in place.
    static QtMessageHandler handler() { return &MessageRecorder::handle; }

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
            if (!recorder->m_filter || recorder->m_filter(p_type, p_message)) {
                recorder->m_lines << QString::fromLatin1(p_context.category) + QLatin1Char(' ') +
                                         p_message;
                recorder->m_texts << p_message;
                return;
            }
            if (recorder->m_forwarding == ForwardOthers)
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
};

#endif // MESSAGERECORDER_H
