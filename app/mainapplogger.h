#ifndef MAINAPPLOGGER_H
#define MAINAPPLOGGER_H

#include <QLoggingCategory>
// The shell's own messages use this category ("mainapp"), defined beside the log manager.
Q_DECLARE_LOGGING_CATEGORY(MainAppLogger)

#endif // MAINAPPLOGGER_H
