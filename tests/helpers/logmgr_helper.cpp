// Runs the log manager in a process of its own, for the cases that end or could hang a process.
//   logmgr_helper write <folder>   calls the handler directly once (as a handler chained before
//                                  it would), logs one info and one warning line, exits with 0
//   logmgr_helper fatal <folder>   logs one line, then a fatal message
#include "app/logmgr.h"
#include "app/mainapplogger.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;

    LogMgr::instance()->init(args.at(2), QStringLiteral("log"));
    if (args.at(1) == QLatin1String("write"))
        LogMgr::instance()->handler(QtInfoMsg, QMessageLogContext(), QStringLiteral("direct call"));
    qCInfo(MainAppLogger) << "helper started";
    if (args.at(1) == QLatin1String("fatal"))
        qFatal("fatal from helper");
    qWarning("warning from helper");
    return 0;
}
