import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtDeviceUtilities.TimeDateSettings 1.0

// The date and time, network time on or off, and the time zone chosen from a searchable list.
ViewPage {
    id: view

    ColumnLayout {
        width: parent.width
        spacing: view.ui.spacing

        Label {
            objectName: "currentTimeLabel"
            Layout.fillWidth: true
            text: TimeManager.time.toLocaleString(Qt.locale(), "dddd d MMMM yyyy  HH:mm:ss")
            font.pointSize: view.ui.subTitleFontSize
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: view.ui.fieldHeight

            Label {
                Layout.fillWidth: true
                text: qsTr("Network time")
                font.pointSize: view.ui.valueFontSize
            }
            Switch {
                objectName: "ntpSwitch"
                checked: TimeManager.ntp
                onToggled: TimeManager.ntp = checked
            }
        }
        Label {
            objectName: "timeZoneLabel"
            Layout.fillWidth: true
            text: qsTr("Time zone") + " : " + TimeManager.timeZone
            font.pointSize: view.ui.valueFontSize
        }
        TextField {
            objectName: "timeZoneSearch"
            Layout.fillWidth: true
            Layout.preferredHeight: view.ui.fieldHeight
            placeholderText: qsTr("Search a time zone")
            font.pointSize: view.ui.valueFontSize
            inputMethodHints: Qt.ImhNoPredictiveText
            Component.onCompleted: text = TimezonesFilter.filter
            onTextEdited: TimezonesFilter.filter = text
        }
        ListView {
            objectName: "timeZoneList"
            Layout.fillWidth: true
            Layout.preferredHeight: view.ui.fieldHeight * 5
            clip: true
            model: TimezonesFilter
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                width: ListView.view.width
                height: view.ui.fieldTextHeight
                highlighted: model.id === TimeManager.timeZone
                text: model.id + (model.country !== "" ? " (" + model.country + ")" : "")
                font.pointSize: view.ui.valueFontSize
                onClicked: TimeManager.timeZone = model.id
            }
        }
    }
}
