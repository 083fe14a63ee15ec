// Runs the measurement recorder in a process of its own, with a short line interval and a result
// every few milliseconds, for the cases that end a process:
//   datamusicrecord_helper record <data folder>   records until it is killed
//   datamusicrecord_helper quit <data folder>     records for a moment, then quits normally
#include "engine/datamusicrecordmgr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;

    DataMusicRecordMgr *recorder = DataMusicRecordMgr::instance();
    recorder->m_dataDir = QDir(args.at(2));
    recorder->m_eventName = QStringLiteral("Gala");
    recorder->m_maxDbA = 100;
    recorder->m_maxDbC = 110;
    recorder->setIntegrationTimes(60, 900);
    recorder->setLineInterval(5);
    QObject::connect(recorder, &DataMusicRecordMgr::error, [](const QString &p_error) {
        std::fprintf(stderr, "error: %s\n", qPrintable(p_error));
    });

    int n = 0;
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&n, recorder]() {
        MusicLevelResults r;
        r.dateTime = QDateTime::currentDateTime();
        r.laeqMedium = 90 + (n % 10);
        r.laeqSlow = 91;
        r.lceqMedium = 100 + (n % 7);
        r.lceqSlow = 101;
        r.lzeqMedium = 105;
        r.bands.resize(10);
        for (int i = 0; i < 10; ++i)
            r.bandLzMedium.append(80 + i + (n % 3) * 0.25);
        ++n;
        recorder->onMusicLevelResultsReady(r);
    });
    feed.start(2);
    recorder->start();

    if (args.at(1) == QLatin1String("quit"))
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
    else if (args.at(1) != QLatin1String("record"))
        return 2;
    return app.exec();
}
