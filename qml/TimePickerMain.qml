import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// A window of its own around the time picker, for trying the picker alone.
ApplicationWindow {
    id: window

    width: 360
    height: 480
    title: "Time picker"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10

        TimePickerLabel {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            hours: picker.hours
            minutes: picker.minutes
            is24Hour: picker.is24Hour
            mode: picker.mode
            onModeRequested: picker.mode = mode
        }

        TimePicker {
            id: picker

            Layout.fillWidth: true
            Layout.fillHeight: true
            onAccepted: picker.mode = TimePicker.Hours
        }

        Switch {
            text: "24h"
            checked: picker.is24Hour
            onToggled: picker.is24Hour = checked
        }
    }
}
