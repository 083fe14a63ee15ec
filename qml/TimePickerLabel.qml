import QtQuick 2.15
import QtQuick.Controls 2.15

// The time being picked in large digits, "hh:mm", with the AM and PM marks on a twelve-hour
// clock. Tapping the hours or the minutes asks for that part to be picked, tapping a mark for
// that half of the day.
Item {
    id: timeLabel

    property int hours: 12
    property int minutes: 0
    property bool is24Hour: true
    property int mode: TimePicker.Hours
    property bool interactive: true

    signal modeRequested(int mode)
    signal halfDayRequested(bool afternoon)

    // The hours as shown: 0 to 23 on a 24-hour clock, 1 to 12 on a twelve-hour one.
    function shownHours(h, twentyFour) {
        if (twentyFour)
            return h;
        const h12 = h % 12;
        return h12 === 0 ? 12 : h12;
    }

    function twoDigits(n) {
        return (n < 10 ? "0" : "") + n;
    }

    implicitWidth: 240
    implicitHeight: 72

    Row {
        id: digits

        anchors.centerIn: parent
        height: parent.height
        spacing: 4

        TimeComponentLabel {
            objectName: "hoursLabel"
            width: timeLabel.height * 1.1
            height: parent.height
            font.pixelSize: height * 0.8
            text: timeLabel.twoDigits(timeLabel.shownHours(timeLabel.hours, timeLabel.is24Hour))
            dim: timeLabel.mode !== TimePicker.Hours
            interactive: timeLabel.interactive
            onTapped: timeLabel.modeRequested(TimePicker.Hours)
        }

        TimeComponentLabel {
            width: timeLabel.height * 0.3
            height: parent.height
            font.pixelSize: height * 0.8
            text: ":"
            dim: true
            interactive: false
        }

        TimeComponentLabel {
            objectName: "minutesLabel"
            width: timeLabel.height * 1.1
            height: parent.height
            font.pixelSize: height * 0.8
            text: timeLabel.twoDigits(timeLabel.minutes)
            dim: timeLabel.mode !== TimePicker.Minutes
            interactive: timeLabel.interactive
            onTapped: timeLabel.modeRequested(TimePicker.Minutes)
        }

        Column {
            visible: !timeLabel.is24Hour
            anchors.verticalCenter: parent.verticalCenter

            TimeComponentLabel {
                width: timeLabel.height * 0.6
                height: timeLabel.height * 0.35
                font.pixelSize: height * 0.8
                text: "AM"
                dim: timeLabel.hours >= 12
                interactive: timeLabel.interactive
                onTapped: timeLabel.halfDayRequested(false)
            }

            TimeComponentLabel {
                width: timeLabel.height * 0.6
                height: timeLabel.height * 0.35
                font.pixelSize: height * 0.8
                text: "PM"
                dim: timeLabel.hours < 12
                interactive: timeLabel.interactive
                onTapped: timeLabel.halfDayRequested(true)
            }
        }
    }
}
