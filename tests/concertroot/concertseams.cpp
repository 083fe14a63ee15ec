#include "concertseams.h"

#include "engine/datamusicrecordmgr.h"

#include <QCoreApplication>
#include <QQmlEngine>

int ConcertSeams::applyLineInterval() const
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KST_TEST_LINE_INTERVAL_MS", &ok);
    DataMusicRecordMgr *recorder = DataMusicRecordMgr::instance();
    if (ok && ms > 0)
        recorder->setLineInterval(ms);
    return recorder->lineInterval();
}

namespace
{

// Registered as the application object comes up, before the root document is loaded; nothing is
// created before the document asks for it.
void registerConcertSeams()
{
    qmlRegisterSingletonType<ConcertSeams>(
        "KestralumTest", 1, 0, "ConcertSeams",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new ConcertSeams; });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerConcertSeams)
