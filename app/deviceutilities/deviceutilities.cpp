/*
 * Makes the settings modules known to QML under fixed import names. registerTypes() first brings
 * in the resources, then registers singletons, name-only types and the view's document. It creates
 * no objects itself: the factories run when an engine first needs a singleton. It has to run
 * before a document that imports these modules is loaded.
 */
#include "deviceutilities.h"

#include "localdevice.h"
#include "networksettingsmanager.h"
#include "timemanager.h"
#include "timezonesfilter.h"

#include <QUrl>
#include <QtQml>

// The documents of the settings view travel in a resource collection of their own; a static
// library's collection has to be brought in by name.
static void initialiseResources()
{
    // The macro declares a global function, so it can't be used inside a namespace.
    Q_INIT_RESOURCE(deviceutilities);
}

namespace
{

template <typename T> QObject *create(QQmlEngine *, QJSEngine *)
{
    // Made without a parent: the engine that asked for the singleton owns and deletes it.
    return new T();
}

// The error text QML reports when a document tries to create one of these types.
const QString uncreatable = QStringLiteral("Provided by NetworkSettingsManager");

} // namespace

void DeviceUtilities::registerTypes()
{
    initialiseResources();

    const char *timeDate = "QtDeviceUtilities.TimeDateSettings";
    qmlRegisterSingletonType<TimeManager>(timeDate, 1, 0, "TimeManager", create<TimeManager>);
    qmlRegisterSingletonType<TimezonesFilter>(timeDate, 1, 0, "TimezonesFilter",
                                              create<TimezonesFilter>);

    const char *network = "QtDeviceUtilities.NetworkSettings";
    qmlRegisterSingletonType<NetworkSettingsManager>(network, 1, 0, "NetworkSettingsManager",
                                                     create<NetworkSettingsManager>);
    // Registered only so that QML can reach the enumeration values by the type's name.
    qmlRegisterUncreatableType<NetworkSettingsType>(
        network, 1, 0, "NetworkSettingsType",
        QStringLiteral("NetworkSettingsType only provides the kinds of interface"));
    qmlRegisterUncreatableType<NetworkSettingsState>(
        network, 1, 0, "NetworkSettingsState",
        QStringLiteral("NetworkSettingsState only provides the interface states"));
    qmlRegisterUncreatableType<NetworkInterface>(network, 1, 0, "NetworkInterface", uncreatable);
    qmlRegisterUncreatableType<NetworkService>(network, 1, 0, "NetworkService", uncreatable);
    qmlRegisterUncreatableType<NetworkSettingsIPv4>(network, 1, 0, "NetworkSettingsIPv4",
                                                    uncreatable);
    // QML knows this class by another name than C++ does.
    qmlRegisterUncreatableType<ObjectListModel>(network, 1, 0, "NetworkSettingsModel", uncreatable);

    qmlRegisterSingletonType<LocalDevice>("QtDeviceUtilities.LocalDeviceSettings", 1, 0,
                                          "LocalDevice", create<LocalDevice>);

    // This type is a QML document, found through the resources brought in above.
    qmlRegisterType(QUrl(QStringLiteral("qrc:/deviceutilities/SettingsUI.qml")),
                    "QtDeviceUtilities.SettingsUI", 1, 0, "SettingsUI");
}
