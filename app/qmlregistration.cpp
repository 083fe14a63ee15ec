/*
 * Makes the application's objects and types reachable from QML. The work is split by when it must
 * happen: types before an engine exists, context properties on the engine's root context, and
 * signal connections before the signals can fire. The objects handed over are single instances
 * fetched through instance(), so the documents and the C++ code work on the same ones.
 */
#include "qmlregistration.h"

#include "engine/abstractprocessingmodule.h"
#include "acquisitionmgr.h"
#include "applicationinfo.h"
#include "applicationsettings.h"
#include "buildinfo.h"
#include "engine/correctionresult.h"
#include "engine/datamusicrecordmgr.h"
#ifdef KST_DEVICE_UTILITIES_STANDIN
#include "deviceutilities/deviceutilities.h"
#endif
#include "engine/musiclevelprocessingmodule.h"
#include "qmlaudiointerface.h"
#include "qmldeviceinfointerface.h"
#include "roommodel.h"
#include "serversettingsrepomodel.h"
#include "singleapplication.h"
#include "updatemgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QtQml>

namespace
{

// One URI for every registration in registerTypes; a document gets all these types with a single
// import of version 1.0.
const char *const moduleUri = "EngineAPI";

} // namespace

void QmlRegistration::registerTypes()
{
    // The sample blocks (and the engine's records) cross threads as queued arguments.
    registerEngineMetaTypes();

    // These two only lend their enumerators to the documents: an instance would be an engine
    // object that nothing drives (a second audio interface would even open the microphone).
    qmlRegisterUncreatableType<QMLAudioInterface>(
        moduleUri, 1, 0, "RecordMode",
        QStringLiteral("RecordMode only provides the recording modes"));
    qmlRegisterUncreatableType<MusicLevelProcessingModule>(
        moduleUri, 1, 0, "RecordState",
        QStringLiteral("RecordState only provides the recording states"));
    // These two are creatable, so a document can declare its own instances, each with its own
    // state.
    qmlRegisterType<FilterProxyModel>(moduleUri, 1, 0, "FilterProxyModel");
    qmlRegisterType<ServerSettingsRepoModel>(moduleUri, 1, 0, "ServerSettingsRepoModel");
    qmlRegisterUncreatableType<CorrectionResult>(moduleUri, 1, 0, "Measurement",
                                                 QStringLiteral("error message"));

#ifdef KST_DEVICE_UTILITIES_STANDIN
    // The device-settings modules, where the system does not ship them.
    DeviceUtilities::registerTypes();
#endif
}

// Context properties are looked up by name when a binding is evaluated, so they are set before a
// document that uses them is loaded. Setting one does not hand the object over: the context takes
// no ownership.
void QmlRegistration::setContextProperties(QQmlEngine &p_engine, const QLocale &p_locale)
{
    QQmlContext *context = p_engine.rootContext();
    context->setContextProperty(QStringLiteral("AppSettings"), ApplicationSettings::instance());

    // Three levels up from the executable's folder, then "qml": /a/b/c/d becomes
    // /a/b/c/d/../../../qml, which cleanPath shortens to /a/qml. cleanPath works on the text alone
    // and does not ask whether the folder exists, hence the test that follows.
    const QString importPath =
        QDir::cleanPath(QStringLiteral("%1/../../../%2")
                            .arg(QCoreApplication::applicationDirPath(), QStringLiteral("qml")));
    if (QDir(importPath).exists())
        p_engine.addImportPath(importPath);

    context->setContextProperty(QStringLiteral("AcqMgr"), AcquisitionMgr::instance());

    ApplicationInfo *info = ApplicationInfo::instance();
    context->setContextProperty(QStringLiteral("AppInfo"), info);
    // The locale and contact values are set on the same object that was just published, so
    // documents loaded afterwards find them in place.
    info->setLocale(p_locale);
    info->setOrganizationContact(QString::fromUtf8(BuildInfo::organizationContact));
    info->setOrganizationWebsite(QString::fromUtf8(BuildInfo::organizationWebsite));

    context->setContextProperty(QStringLiteral("DataMusicRecordMgr"),
                                DataMusicRecordMgr::instance());
    context->setContextProperty(QStringLiteral("QMLAudio"), QMLAudioInterface::instance());
    context->setContextProperty(QStringLiteral("UpdateMgr"), UpdateMgr::instance());
    context->setContextProperty(QStringLiteral("QMLAudioDevicesInfo"),
                                QMLDeviceInfoInterface::instance());
}

void QmlRegistration::connectEngine(QQmlApplicationEngine &p_engine)
{
    // objectCreated is emitted when a load finishes, with a null object if it failed; a connection
    // made after that would miss it.
    QObject::connect(&p_engine, &QQmlApplicationEngine::objectCreated, AcquisitionMgr::instance(),
                     &AcquisitionMgr::onReady);
    QObject::connect(&p_engine, &QQmlApplicationEngine::objectCreated, ApplicationInfo::instance(),
                     &ApplicationInfo::onReady);
}

void QmlRegistration::connectMessages(SingleApplication &p_application)
{
    // QOverload selects the handleMessage that takes a string, since the address of an overloaded
    // method is ambiguous to connect.
    QObject::connect(&p_application, &SingleApplication::messageReceived,
                     ApplicationInfo::instance(),
                     QOverload<const QString &>::of(&ApplicationInfo::handleMessage));
}
