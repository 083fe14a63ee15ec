import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// A clock face for picking a time of day: first the hours on a twelve-position dial (on a
// 24-hour clock, 12 and 1 to 11 on the outer ring, 00 and 13 to 23 on the inner one), then the
// minutes, one per position with a label every five. Picking an hour moves on to the minutes;
// picking a minute emits accepted().
Item {
    id: picker

    enum Mode {
        Hours,
        Minutes
    }

    property int mode: TimePicker.Hours
    property int hours: 12
    property int minutes: 0
    property bool is24Hour: true
    property bool interactive: true

    readonly property real radius: Math.min(width, height) / 2
    readonly property real outerRadius: radius * 0.8
    readonly property real innerRadius: radius * 0.52

    // A minute has been picked.
    signal accepted()

    // Shows the dial for mode with the given time.
    function openWith(newMode, newHours, newMinutes) {
        mode = newMode;
        hours = clampHours(newHours);
        minutes = Math.max(0, Math.min(59, newMinutes));
    }

    function clampHours(h) {
        return Math.max(0, Math.min(23, h));
    }

    // The angle of the point (dx, dy) from the centre, in degrees clockwise from twelve o'clock.
    function angleAt(dx, dy) {
        const a = Math.atan2(dx, -dy) * 180 / Math.PI;
        return a < 0 ? a + 360 : a;
    }

    // The hour at the point (dx, dy) from the centre of a dial of radius r. On a twelve-hour
    // clock the half of the day of the current hours h is kept.
    function hourAt(dx, dy, r, twentyFour, h) {
        const position = Math.round(angleAt(dx, dy) / 30) % 12;
        if (!twentyFour)
            return position + (h >= 12 ? 12 : 0);
        const inner = Math.sqrt(dx * dx + dy * dy) < r * 0.66;
        if (inner)
            return position === 0 ? 0 : position + 12;
        return position === 0 ? 12 : position;
    }

    // The minute at the point (dx, dy) from the centre.
    function minuteAt(dx, dy) {
        return Math.round(angleAt(dx, dy) / 6) % 60;
    }

    // Where the hand points to: the angle and the distance from the centre.
    function handAngle() {
        return mode === TimePicker.Hours ? (hours % 12) * 30 : minutes * 6;
    }

    function handLength() {
        if (mode === TimePicker.Hours && is24Hour && (hours === 0 || hours > 12))
            return innerRadius;
        return outerRadius;
    }

    // The texts of a ring of the dial, clockwise from twelve o'clock.
    function dialTexts(forMode, inner) {
        const texts = [];
        for (let p = 0; p < 12; ++p) {
            if (forMode === TimePicker.Minutes)
                texts.push((p < 2 ? "0" : "") + p * 5);
            else if (inner)
                texts.push(p === 0 ? "00" : String(p + 12));
            else
                texts.push(String(p === 0 ? 12 : p));
        }
        return texts;
    }

    onIs24HourChanged: hours = clampHours(hours)

    implicitWidth: 280
    implicitHeight: 280

    Rectangle {
        id: face

        anchors.centerIn: parent
        width: picker.radius * 2
        height: width
        radius: width / 2
        // A shade over whatever lies below: the face shows on a window and on a dialog alike.
        color: picker.Material.theme === Material.Light ? Qt.rgba(0, 0, 0, 0.06)
                                                        : Qt.rgba(1, 1, 1, 0.08)

        Rectangle {
            id: hand

            x: face.width / 2 - width / 2
            y: face.height / 2 - height
            width: 2
            height: picker.handLength()
            color: picker.Material.accentColor
            transformOrigin: Item.Bottom
            rotation: picker.handAngle()

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.top
                width: 36
                height: 36
                radius: 18
                color: picker.Material.accentColor
                opacity: 0.6
            }
        }

        Rectangle {
            anchors.centerIn: parent
            width: 8
            height: 8
            radius: 4
            color: picker.Material.accentColor
        }

        Repeater {
            model: picker.dialTexts(picker.mode, false)

            Label {
                x: face.width / 2 + picker.outerRadius * Math.sin(index * Math.PI / 6) - width / 2
                y: face.height / 2 - picker.outerRadius * Math.cos(index * Math.PI / 6) - height / 2
                text: modelData
            }
        }

        Repeater {
            model: picker.mode === TimePicker.Hours && picker.is24Hour
                   ? picker.dialTexts(TimePicker.Hours, true) : []

            Label {
                x: face.width / 2 + picker.innerRadius * Math.sin(index * Math.PI / 6) - width / 2
                y: face.height / 2 - picker.innerRadius * Math.cos(index * Math.PI / 6) - height / 2
                text: modelData
                opacity: 0.8
            }
        }

        MouseArea {
            objectName: "dialArea"
            anchors.fill: parent
            enabled: picker.interactive

            function pick(mx, my) {
                const dx = mx - width / 2;
                const dy = my - height / 2;
                if (picker.mode === TimePicker.Hours)
                    picker.hours = picker.hourAt(dx, dy, picker.radius, picker.is24Hour, picker.hours);
                else
                    picker.minutes = picker.minuteAt(dx, dy);
            }

            onPressed: pick(mouse.x, mouse.y)
            onPositionChanged: pick(mouse.x, mouse.y)
            onReleased: {
                if (picker.mode === TimePicker.Hours) {
                    picker.mode = TimePicker.Minutes;
                } else {
                    picker.accepted();
                }
            }
        }
    }
}
