#include "singleapplication.h"
#include "startup.h"
#include "stopsignals.h"

#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    Startup::prepareProcess(argc);

    SingleApplication app(argc, argv);
    Startup::nameApplication();

    if (app.isRunning()) {
        const QByteArray text = "An instance of " + QCoreApplication::applicationName().toUtf8() +
                                " is already running !";
        app.sendMessage(QCoreApplication::translate("QCoreApplication", text.constData()), 5000);
        return -1;
    }

    Startup startup(app);

    // A stop by the service manager (or Ctrl+C, or a closed terminal) quits like the program
    // itself would: an open measurement file gets its results.
    StopSignals stopSignals;

    QQmlApplicationEngine engine;
    if (!startup.load(engine))
        return -1;

    return app.exec();
}
