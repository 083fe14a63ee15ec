/*
 * Wraps a SingleInstance in the application object, passing calls down and messages up.
 */
#include "singleapplication.h"

#include "singleinstance.h"

// The base is constructed first, which defaultId() relies on to find the executable's path.
SingleApplication::SingleApplication(int &p_argc, char **p_argv)
    : QApplication(p_argc, p_argv),
      m_instance(new SingleInstance(SingleInstance::defaultId(), this))
{
    connect(m_instance, &SingleInstance::messageReceived, this,
            &SingleApplication::messageReceived);
}

bool SingleApplication::isRunning() const
{
    return m_instance->isRunning();
}

bool SingleApplication::sendMessage(const QString &p_message, int p_timeoutMs)
{
    return m_instance->sendMessage(p_message, p_timeoutMs);
}
