import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15

// The device's root window: header with the recording buttons, side bar with one button per page,
// menu drawer, the seven pages, the on-screen keyboard, the dialogs shared by every page, the
// screenshots and, with a second screen, the public measurement widget.
RootWindow {
    id: mainApplication

    property alias currentIndex: mainSwipeView.currentIndex
    // On the device (and in remote mode) the platform makes the window full screen.
    readonly property bool onDevice: Qt.platform.pluginName === "eglfs"
                                     || Qt.platform.pluginName === "webgl"
    // The screen of the measurement widget: the second one, when there is one.
    readonly property var secondScreen: Qt.application.screens.length > 1
                                        ? Qt.application.screens[1] : null

    width: onDevice ? Screen.width : defaultWidth
    height: onDevice ? Screen.height : defaultHeight
    // The picture of a room step goes with its calibration: nothing to tell, and no copy to the
    // USB stick.
    unannouncedScreenshot: correctionPage.calibrationPicture

    // The on-screen keyboard goes once the focus has left the text being typed (a dialog closed).
    onActiveFocusItemChanged: {
        if (activeFocusItem === null || activeFocusItem.inputMethodHints === undefined)
            Qt.inputMethod.hide()
    }

    pageView: SwipeView {
        id: mainSwipeView

        objectName: "mainSwipeView"
        clip: true
        currentIndex: 2

        ProfilePage {
            objectName: "profilePage"
        }
        SettingsPage {
            objectName: "settingsPage"
        }
        CorrectionPage {
            id: correctionPage

            objectName: "correctionPage"
            mainWindow: mainApplication
        }
        MeasurementPage {
            objectName: "measurementPage"
        }
        RealTimePage {
            objectName: "realTimePage"
        }
        DeviceSettings {
            objectName: "deviceSettingsPage"
        }
        AboutPage {
            objectName: "aboutPage"
        }
    }

    VirtualKeyboard {
        objectName: "virtualKeyboard"
        parent: Overlay.overlay
        anchors.fill: parent
        visible: Qt.inputMethod.visible
    }

    Loader {
        objectName: "measurementWidgetLoader"
        active: mainApplication.secondScreen !== null
        sourceComponent: MeasurementWidgetItem {
            objectName: "measurementWidget"
            screen: mainApplication.secondScreen
            x: mainApplication.secondScreen.virtualX
            y: mainApplication.secondScreen.virtualY
            width: mainApplication.secondScreen.width
            height: mainApplication.secondScreen.height
            visible: true
        }
    }
}
