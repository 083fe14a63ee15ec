import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15

// The menu drawer, from the left edge: one entry per page, and Quit off the device.
Drawer {
    id: menuPanel

    property alias menuModel: menuRepeater.model
    // The page shown.
    property int currentIndex: 0
    readonly property bool onDevice: Qt.platform.pluginName === "eglfs"
                                     || Qt.platform.pluginName === "webgl"

    signal requestQuit()
    signal pageRequested(int index)

    edge: Qt.LeftEdge
    Material.elevation: 1
    Material.primary: Material.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Repeater {
            id: menuRepeater

            CustomMenuItem {
                readonly property bool shown: model.position === menuPanel.currentIndex

                objectName: "menuItem" + model.position
                Layout.fillWidth: true
                text: model.name.replace("&", "")
                icon.source: "qrc:/qml/qml/images/svg/" + model.iconName + ".svg"
                checked: shown
                Material.accent: checked ? menuPanel.Material.foreground
                                         : Material.color(Material.Green)

                onClicked: {
                    checked = Qt.binding(function() { return shown })
                    menuPanel.pageRequested(model.position)
                    menuPanel.close()
                }
            }
        }

        CustomMenuItem {
            objectName: "quitItem"
            Layout.fillWidth: true
            visible: !menuPanel.onDevice
            enabled: !QMLAudio.audioMeasuring
            checkable: false
            text: qsTr("Quit")
            icon.source: "qrc:/qml/qml/images/svg/clear_black_24dp.svg"

            onClicked: menuPanel.requestQuit()
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
