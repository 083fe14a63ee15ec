import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15

// What the device's screens are; the screen configuration itself belongs to the device image.
ViewPage {
    id: view

    ColumnLayout {
        width: parent.width
        spacing: view.ui.spacing

        Label {
            Layout.fillWidth: true
            text: qsTr("Screens") + " : " + Qt.application.screens.length
            font.pointSize: view.ui.subTitleFontSize
        }
        Repeater {
            model: Qt.application.screens

            Label {
                objectName: "screenLabel"
                Layout.fillWidth: true
                text: modelData.name + " : " + modelData.width + " x " + modelData.height
                      + " " + qsTr("pixels") + ", " + Math.round(modelData.pixelDensity * 25.4)
                      + " " + qsTr("pixels per inch")
                font.pointSize: view.ui.valueFontSize
                wrapMode: Text.Wrap
            }
        }
    }
}
