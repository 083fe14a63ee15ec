// A second process for the single-instance tests.
//   singleinstance_helper <id> serve            runs first: prints "primary", then each message
//                                               received as "received: <text>"; exit code 3
//                                               when another process runs
//   singleinstance_helper <id> send <text>      sends the text: exit code 0 when confirmed,
//                                               1 when not, 3 when no other process runs
//   singleinstance_helper <id> sendsize <n>     sends n letters "x", exit codes as above
#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;

    SingleInstance instance(args.at(1));
    const QString mode = args.at(2);
    if (mode == QLatin1String("serve")) {
        if (instance.isRunning())
            return 3;
        QObject::connect(&instance, &SingleInstance::messageReceived, [](const QString &p_text) {
            std::printf("received: %s\n", p_text.toUtf8().constData());
            std::fflush(stdout);
        });
        std::printf("primary\n");
        std::fflush(stdout);
        return app.exec();
    }

    if (args.size() != 4)
        return 2;
    if (!instance.isRunning())
        return 3;
    const QString text = mode == QLatin1String("sendsize")
                             ? QString(args.at(3).toInt(), QLatin1Char('x'))
                             : args.at(3);
    return instance.sendMessage(text, 5000) ? 0 : 1;
}
