#include "applicationfonts.h"
#include "applicationsettings.h"
#include "buildinfo.h"
#include "logmgr.h"
#include "mainapplogger.h"
#include "engine/paths.h"
#include "qmlregistration.h"
#include "singleapplication.h"
#include "stopsignals.h"
#include "systemcommand.h"

#include <QFile>
#include <QLocale>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTranslator>
#include <QUrl>
#include <QVector>
#include <QtQml>

#include <sys/resource.h>

namespace
{

// Loads a catalogue from the resources; on success installs it and makes its locale the default.
void loadCatalogue(QCoreApplication &p_app, QTranslator &p_translator, const QString &p_name,
                   const QString &p_localeName)
{
    if (!p_translator.load(p_name, QStringLiteral(":/translations")))
        return;
    p_app.installTranslator(&p_translator);
    QLocale::setDefault(QLocale(p_localeName));
}

// Qt Quick aborts the program when it cannot create an OpenGL context. Where the platform offers
// none (the offscreen platform without a display), the scene is drawn in software instead.
void fallBackToSoftwareRendering()
{
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        return;
    QOpenGLContext probe;
    if (!probe.create()) {
        qCInfo(MainAppLogger) << "No OpenGL context available: software rendering";
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    ApplicationSettings *settings = ApplicationSettings::instance();

    // Remote mode lasts one start: the setting goes back off before the platform is chosen, so a
    // remote platform that fails to start cannot keep the device in remote mode.
    if (settings->remoteModeEnabled() && argc == 1) {
        settings->setRemoteModeEnabled(false);
        qputenv("QT_QPA_PLATFORM",
                QStringLiteral("webgl:port=%1").arg(settings->remoteModePort()).toLatin1());
    }

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseOpenGLES, true);

    // Needs the privilege to lower the nice value; refused otherwise, which changes nothing.
    setpriority(PRIO_PROCESS, 0, -20);

    qputenv("QT_QPA_EGLFS_PHYSICAL_WIDTH", "340");
    qputenv("QT_QPA_EGLFS_PHYSICAL_HEIGHT", "150");
    qputenv("QT_QPA_EGLFS_KMS_ATOMIC", "1");
    qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
    qputenv("QT_VIRTUALKEYBOARD_DESKTOP_DISABLE", "1");

    SystemCommand::systemctl().run(
        {QStringLiteral("disable"), QStringLiteral("dhcpcd"), QStringLiteral("--now")}, 30000);

    qputenv("QT_QUICK_CONTROLS_CONF", ":/qtquickcontrols2.conf");

    SingleApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildInfo::version));
    QCoreApplication::setOrganizationName(QStringLiteral("KST"));

    if (app.isRunning()) {
        const QByteArray text = "An instance of " + QCoreApplication::applicationName().toUtf8() +
                                " is already running !";
        app.sendMessage(QCoreApplication::translate("QCoreApplication", text.constData()), 5000);
        return -1;
    }

    LogMgr::instance()->init(applicationDataPath() + QStringLiteral("/logs"),
                             QStringLiteral("log"));

    // A stop by the service manager (or Ctrl+C, or a closed terminal) quits like the program
    // itself would: an open measurement file gets its results.
    StopSignals stopSignals;

    registerApplicationFonts();

    QString localeName = QLocale(QLocale::French, QLocale::France).name();
    QString catalogue = QStringLiteral("kestralum_") + localeName + QStringLiteral(".qm");
    if (!QFile::exists(QStringLiteral(":/translations/") + catalogue) &&
        localeName.contains(QLatin1Char('_'))) {
        localeName = localeName.left(localeName.indexOf(QLatin1Char('_')));
        catalogue = QStringLiteral("kestralum_") + localeName + QStringLiteral(".qm");
    }
    QTranslator appTranslator;
    QTranslator qtTranslator;
    QTranslator qtDuTranslator;
    loadCatalogue(app, appTranslator, catalogue, localeName);
    loadCatalogue(app, qtTranslator, QStringLiteral("qt_") + localeName + QStringLiteral(".qm"),
                  localeName);
    loadCatalogue(app, qtDuTranslator,
                  QStringLiteral("qt_du_") + localeName + QStringLiteral(".qm"), localeName);

    QmlRegistration::registerTypes();

    fallBackToSoftwareRendering();
    QQmlApplicationEngine engine;
    QmlRegistration::setContextProperties(engine, QLocale(localeName));
    QmlRegistration::connectEngine(engine);

    engine.load(QUrl(QStringLiteral("qrc:/qml/qml/main_eglfs.qml")));
    if (engine.rootObjects().isEmpty())
        return -1;
    QmlRegistration::connectMessages(app);

    return app.exec();
}
