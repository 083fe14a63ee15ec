#ifndef NETWORKSETTINGSTYPES_H
#define NETWORKSETTINGSTYPES_H

#include <QObject>

// The kinds of network interface, for the documents as NetworkSettingsType.Wired and so on.
class NetworkSettingsType : public QObject
{
    Q_OBJECT

public:
    enum Types { Wired, Wifi, Bluetooth, Unknown };
    Q_ENUM(Types)

    using QObject::QObject;
};

// The states of a network interface or connection, for the documents as NetworkSettingsState.Idle
// and so on.
class NetworkSettingsState : public QObject
{
    Q_OBJECT

public:
    enum States { Idle, Failure, Association, Configuration, Ready, Disconnect, Online, Undefined };
    Q_ENUM(States)

    using QObject::QObject;
};

#endif // NETWORKSETTINGSTYPES_H
