// Checks the ThreadSanitizer annotations of queued signals both ways: what the sending thread wrote
// before it emitted, and the argument copied on the way, reach the receiving thread without a
// report; what it writes after emitting is reported as the race it is. The test passes when the
// output names the late read and not the handed-over one. A queued connection dropped after its
// call ran on the receiving thread frees the call's slot object without a report either.

#include <QCoreApplication>
#include <QThread>
#include <QVector>

#include <atomic>
#include <cstdio>

namespace
{

struct Shared {
    int before = 0;
    int after = 0;
};

__attribute__((noinline, noipa)) int readHandedOverValue(const Shared &p_shared,
                                                         const QVector<double> &p_values)
{
    return p_shared.before + int(p_values.value(0));
}

__attribute__((noinline, noipa)) int readLateValue(const Shared &p_shared)
{
    return p_shared.after;
}

} // namespace

class Sender : public QObject
{
    Q_OBJECT

signals:
    void handedOver(QVector<double> p_values);
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Shared shared;
    Sender sender;
    QThread thread;
    QObject worker;
    worker.moveToThread(&thread);
    QObject::connect(
        &sender, &Sender::handedOver, &app,
        [&](const QVector<double> &p_values) {
            const int handedOver = readHandedOverValue(shared, p_values);
            QThread::msleep(100);
            const int late = readLateValue(shared);
            std::printf("handed over %d, late %d\n", handedOver, late);
            app.quit();
        },
        Qt::QueuedConnection);
    thread.start();
    QMetaObject::invokeMethod(
        &worker,
        [&] {
            shared.before = 1;
            emit sender.handedOver(QVector<double>(4, 2.0));
            shared.after = 1;
        },
        Qt::QueuedConnection);
    const int status = app.exec();

    // The receiving thread reads the slot object (its captured pointer) when it runs the call;
    // the disconnect then lets go of the object last and deletes it on this thread.
    std::atomic<bool> ran{false};
    const QMetaObject::Connection dropped = QObject::connect(
        &sender, &Sender::handedOver, &worker,
        [flag = &ran](const QVector<double> &) { flag->store(true, std::memory_order_relaxed); },
        Qt::QueuedConnection);
    emit sender.handedOver(QVector<double>(1, 1.0));
    while (!ran.load(std::memory_order_relaxed))
        QThread::msleep(1);
    QThread::msleep(100); // the event that carried the call is gone by now
    QObject::disconnect(dropped);

    thread.quit();
    thread.wait();
    return status;
}

#include "tst_tsanhandover.moc"
