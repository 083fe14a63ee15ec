#ifndef QMLREGISTRATION_H
#define QMLREGISTRATION_H

#include <QLocale>

class QQmlApplicationEngine;
class QQmlEngine;
class SingleApplication;

// Where the application objects and the QML documents meet: the meta-types, the types of the
// QML module "EngineAPI" 1.0, the context properties and the connections between the QML engine,
// the application object and the application objects.
namespace QmlRegistration
{

// The meta-type of the sample blocks, the types of "EngineAPI" 1.0 and, where built, our own
// device-settings modules (deviceutilities/). Before the engine exists.
void registerTypes();

// Sets the context properties on the engine's root context, in their fixed order, which is also
// the order in which the single-instance objects are created; adds the QML import path beside
// the application when that folder exists; gives the application information the locale and the
// organisation's addresses.
void setContextProperties(QQmlEngine &p_engine, const QLocale &p_locale);

// Lets the screenshot manager and the application information learn of the root document.
// Before the root document is loaded.
void connectEngine(QQmlApplicationEngine &p_engine);

// Shows the messages that later starts of the program send to this one.
void connectMessages(SingleApplication &p_application);

} // namespace QmlRegistration

#endif // QMLREGISTRATION_H
