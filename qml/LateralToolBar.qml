import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15

// The side bar: one button per page, the full-screen switch off the device, the screenshot
// button, and the menu drawer.
ToolBar {
    id: lateralToolBar

    property alias menuModel: menuRepeater.model
    // The page shown.
    property int currentIndex: 0
    // Height of the window's header, which the drawer leaves free.
    property real headerHeight: 0
    // Whether the drawer may be opened (by the menu button or by a swipe from the edge).
    property bool menuEnabled: true
    // Whether the drawer is shown, closing included.
    readonly property bool menuOpen: menuPanel.visible
    // A copy to the USB stick is running.
    property bool backupRunning: QMLAudio.backupRunning
    readonly property bool onDevice: Qt.platform.pluginName === "eglfs"
                                     || Qt.platform.pluginName === "webgl"

    signal requestScreenshot()
    signal requestOpenMenu()
    signal requestQuit()
    signal pageRequested(int index)

    onRequestOpenMenu: {
        if (menuPanel.visible)
            menuPanel.close()
        else if (menuEnabled)
            menuPanel.open()
    }
    onMenuEnabledChanged: {
        if (!menuEnabled)
            menuPanel.close()
    }

    MenuPanel {
        id: menuPanel

        objectName: "menuPanel"
        y: lateralToolBar.headerHeight
        width: 200
        height: lateralToolBar.Window.height - lateralToolBar.headerHeight
        interactive: lateralToolBar.menuEnabled
        menuModel: lateralToolBar.menuModel
        currentIndex: lateralToolBar.currentIndex

        onPageRequested: lateralToolBar.pageRequested(index)
        onRequestQuit: lateralToolBar.requestQuit()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 5

        Repeater {
            id: menuRepeater

            CustomToolButton {
                readonly property bool shown: model.position === lateralToolBar.currentIndex

                objectName: "pageButton" + model.position
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: width
                Layout.maximumHeight: width
                Layout.minimumHeight: 24
                icon.source: "qrc:/qml/qml/images/svg/" + model.iconName + ".svg"
                checked: shown
                checkable: !shown
                Material.accent: checked ? lateralToolBar.Material.foreground
                                         : Material.color(Material.Green)

                onClicked: {
                    checked = Qt.binding(function() { return shown })
                    lateralToolBar.pageRequested(model.position)
                }
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.preferredHeight: 0

            BusyIndicator {
                objectName: "backupIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                width: Math.min(parent.width, 40)
                height: width
                running: lateralToolBar.backupRunning
                visible: running
            }
        }

        CustomToolButton {
            objectName: "fullScreenButton"
            readonly property bool fullScreen: lateralToolBar.Window.window !== null
                                               && lateralToolBar.Window.visibility === Window.FullScreen

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: width
            Layout.maximumHeight: width
            Layout.minimumHeight: 24
            visible: !lateralToolBar.onDevice && Qt.platform.os !== "android"
            checked: fullScreen
            icon.source: fullScreen ? "qrc:/qml/qml/images/svg/fullscreen_exit_black_24dp.svg"
                                    : "qrc:/qml/qml/images/svg/fullscreen_black_24dp.svg"
            ToolTip.text: fullScreen ? qsTr("Exit Fullscreen") : qsTr("Fullscreen")

            onClicked: {
                checked = Qt.binding(function() { return fullScreen })
                var window = lateralToolBar.Window.window
                if (fullScreen)
                    window.showNormal()
                else
                    window.showFullScreen()
            }
        }

        CustomToolButton {
            objectName: "screenshotButton"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: width
            Layout.maximumHeight: width
            Layout.minimumHeight: 24
            checkable: false
            icon.source: "qrc:/qml/qml/images/svg/screenshot_black_24dp.svg"
            ToolTip.text: qsTr("Take Screenshot")

            onClicked: lateralToolBar.requestScreenshot()
        }
    }
}
