import QtQuick 2.15
import QtQuick.Window 2.15

// Root window of the device. Until the pages come, it shows the application's name and holds the
// menu of the pages.
Window {
    id: root

    property alias menuModel: menuModel

    visible: true
    width: 1280
    height: 565
    color: "#303030"
    title: Qt.application.name

    Component.onCompleted: {
        menuModel.append({ "name": qsTr("&Profile"), "iconName": "person_black_24dp", "position": 0 })
        menuModel.append({ "name": qsTr("&Settings"), "iconName": "settings_black_24dp", "position": 1 })
        menuModel.append({ "name": qsTr("&Correction"), "iconName": "graphic_eq_black_24dp", "position": 2 })
        menuModel.append({ "name": qsTr("&Measurement"), "iconName": "pin_black_24dp", "position": 3 })
        menuModel.append({ "name": qsTr("&Real Time"), "iconName": "show_chart_black_24dp", "position": 4 })
        menuModel.append({ "name": qsTr("&Device Settings"), "iconName": "app_settings_alt_black_24dp", "position": 5 })
        menuModel.append({ "name": qsTr("&About"), "iconName": "info_black_24dp", "position": 6 })
    }

    ListModel {
        id: menuModel
    }

    Text {
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: 48
        text: Qt.application.name
    }
}
