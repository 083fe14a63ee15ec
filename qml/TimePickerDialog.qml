import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// A dialog for picking a time of day: the time in large digits above the clock face. OK takes
// the picked time; Cancel brings back the time the dialog was opened with.
Dialog {
    id: dialog

    property int hours: 12
    property int minutes: 0
    property alias is24Hour: picker.is24Hour

    property int rememberedHours: 12
    property int rememberedMinutes: 0

    signal timeAccepted()
    signal timeRejected()

    // Opens the dialog on its current time, picking first the part mode (the hours when none is
    // given).
    function openWithMode(mode) {
        picker.openWith(mode === undefined ? TimePicker.Hours : mode, hours, minutes);
        rememberedHours = hours;
        rememberedMinutes = minutes;
        open();
    }

    closePolicy: Popup.NoAutoClose
    bottomPadding: 8
    standardButtons: Dialog.Ok | Dialog.Cancel

    onAccepted: {
        hours = picker.hours;
        minutes = picker.minutes;
        timeAccepted();
    }
    onRejected: {
        hours = rememberedHours;
        minutes = rememberedMinutes;
        picker.hours = rememberedHours;
        picker.minutes = rememberedMinutes;
        timeRejected();
    }
    onIs24HourChanged: {
        if (!dialog.opened)
            hours = picker.hours;
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        TimePickerLabel {
            objectName: "timePickerLabel"
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            hours: picker.hours
            minutes: picker.minutes
            is24Hour: picker.is24Hour
            mode: picker.mode
            interactive: picker.interactive
            onModeRequested: picker.mode = mode
            onHalfDayRequested: {
                if (afternoon && picker.hours < 12)
                    picker.hours += 12;
                else if (!afternoon && picker.hours >= 12)
                    picker.hours -= 12;
            }
        }

        TimePicker {
            id: picker

            objectName: "timePicker"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 280
            Layout.preferredHeight: 280
            interactive: dialog.opened
        }
    }
}
