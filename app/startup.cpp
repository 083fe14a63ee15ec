#include "startup.h"

#include "applicationfonts.h"
#include "applicationsettings.h"
#include "buildinfo.h"
#include "engine/paths.h"
#include "logmgr.h"
#include "mainapplogger.h"
#include "qmlregistration.h"
#include "singleapplication.h"
#include "systemcommand.h"

#include <QFile>
#include <QLocale>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <sys/resource.h>

namespace
{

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

QUrl Startup::rootDocument()
{
    return QUrl(QStringLiteral("qrc:/qml/qml/main_eglfs.qml"));
}

void Startup::prepareProcess(int p_argc)
{
    ApplicationSettings *settings = ApplicationSettings::instance();

    // Remote mode lasts one start: the setting goes back off before the platform is chosen, so a
    // remote platform that fails to start cannot keep the device in remote mode.
    if (settings->remoteModeEnabled() && p_argc == 1) {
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
}

void Startup::nameApplication()
{
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildInfo::version));
    QCoreApplication::setOrganizationName(QStringLiteral("KST"));
}

Startup::Startup(SingleApplication &p_application) : m_application(p_application)
{
    LogMgr::instance()->init(applicationDataPath() + QStringLiteral("/logs"),
                             QStringLiteral("log"));

    registerApplicationFonts();

    m_localeName = QLocale(QLocale::French, QLocale::France).name();
    QString catalogue = QStringLiteral("kestralum_") + m_localeName + QStringLiteral(".qm");
    if (!QFile::exists(QStringLiteral(":/translations/") + catalogue) &&
        m_localeName.contains(QLatin1Char('_'))) {
        m_localeName = m_localeName.left(m_localeName.indexOf(QLatin1Char('_')));
        catalogue = QStringLiteral("kestralum_") + m_localeName + QStringLiteral(".qm");
    }
    loadCatalogue(m_appTranslator, catalogue);
    loadCatalogue(m_qtTranslator, QStringLiteral("qt_") + m_localeName + QStringLiteral(".qm"));
    loadCatalogue(m_qtDuTranslator,
                  QStringLiteral("qt_du_") + m_localeName + QStringLiteral(".qm"));

    QmlRegistration::registerTypes();

    fallBackToSoftwareRendering();
}

// Loads a catalogue from the resources; on success installs it and makes its locale the default.
void Startup::loadCatalogue(QTranslator &p_translator, const QString &p_name)
{
    if (!p_translator.load(p_name, QStringLiteral(":/translations")))
        return;
    m_application.installTranslator(&p_translator);
    QLocale::setDefault(QLocale(m_localeName));
}

bool Startup::load(QQmlApplicationEngine &p_engine, const QUrl &p_document)
{
    QmlRegistration::setContextProperties(p_engine, QLocale(m_localeName));
    QmlRegistration::connectEngine(p_engine);

    p_engine.load(p_document);
    if (p_engine.rootObjects().isEmpty())
        return false;
    QmlRegistration::connectMessages(m_application);
    return true;
}
