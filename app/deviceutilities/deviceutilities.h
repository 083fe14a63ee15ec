#ifndef DEVICEUTILITIES_H
#define DEVICEUTILITIES_H

// The device-settings QML modules, for systems that do not ship Qt Device Utilities, under that
// product's import names and versions:
// - "QtDeviceUtilities.TimeDateSettings" 1.0: the singletons TimeManager and TimezonesFilter;
// - "QtDeviceUtilities.NetworkSettings" 1.0: the singleton NetworkSettingsManager, the
//   enumerations NetworkSettingsType and NetworkSettingsState, and the uncreatable
//   NetworkInterface, NetworkService and NetworkSettingsIPv4;
// - "QtDeviceUtilities.LocalDeviceSettings" 1.0: the singleton LocalDevice (restart, power off);
// - "QtDeviceUtilities.SettingsUI" 1.0: the settings view SettingsUI.
// Each QML engine gets its own singletons; the network one reads the system's interfaces.
namespace DeviceUtilities
{

void registerTypes();

} // namespace DeviceUtilities

#endif // DEVICEUTILITIES_H
