#ifndef SINGLEAPPLICATION_H
#define SINGLEAPPLICATION_H

#include <QApplication>

class SingleInstance;

// The application object of a program that runs once per user: a later start finds the running
// one with isRunning() and hands it a text with sendMessage(), which the running one emits as
// messageReceived().
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    // The identifier derives from the executable and the user (SingleInstance::defaultId).
    SingleApplication(int &p_argc, char **p_argv);

    bool isRunning() const;
    bool sendMessage(const QString &p_message, int p_timeoutMs);

signals:
    void messageReceived(const QString &p_message);

private:
    SingleInstance *m_instance;
};

#endif // SINGLEAPPLICATION_H
