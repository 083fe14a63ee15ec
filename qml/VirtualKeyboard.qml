import QtQuick 2.15
import QtQuick.VirtualKeyboard 2.15
import QtQuick.VirtualKeyboard.Settings 2.15
import QtDeviceUtilities.TimeDateSettings 1.0

// The on-screen keyboard, in the application's language first, with English beside it. Being the
// one document created at every start, it also puts the device on Paris time, kept by the network.
InputPanel {
    id: virtualKeyboard

    // In this order: full-screen input, the keyboard's languages, the time zone filter, the
    // network time.
    function applySettings(locale) {
        VirtualKeyboardSettings.fullScreenMode = true
        VirtualKeyboardSettings.activeLocales = [locale, "en_US"]
        VirtualKeyboardSettings.locale = locale
        TimezonesFilter.filter = "Europe/Paris"
        TimeManager.ntp = true
    }

    Component.onCompleted: applySettings(AppInfo.currentLocale)
}
