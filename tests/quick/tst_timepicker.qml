import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/qml/qml"

ControlTestCase {
    id: testCase

    name: "TimePicker"

    Component {
        id: dialogComponent

        TimePickerDialog {
            objectName: "timePickerDialog"
            hours: 10
            minutes: 30
        }
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    // Clicks the dial at the angle (degrees clockwise from twelve o'clock) and the fraction of the
    // radius given.
    function clickDial(picker, angle, fraction) {
        const area = findChild(picker, "dialArea");
        const r = Math.min(area.width, area.height) / 2 * fraction;
        const a = angle * Math.PI / 180;
        mouseClick(area, area.width / 2 + r * Math.sin(a), area.height / 2 - r * Math.cos(a));
    }

    function test_closing_data() {
        return [
            {tag: "OK takes the picked time", button: Dialog.Ok, hours: 15, minutes: 45,
             accepted: 1, rejected: 0},
            {tag: "Cancel restores the remembered time", button: Dialog.Cancel, hours: 10,
             minutes: 30, accepted: 0, rejected: 1}
        ];
    }

    function test_closing(data) {
        const dialog = createTemporaryObject(dialogComponent, testCase);
        const accepted = createTemporaryObject(spyComponent, testCase,
                                               {target: dialog, signalName: "timeAccepted"});
        const rejected = createTemporaryObject(spyComponent, testCase,
                                               {target: dialog, signalName: "timeRejected"});
        dialog.openWithMode();
        tryCompare(dialog, "opened", true);
        const picker = findChild(dialog.contentItem, "timePicker");
        compare(picker.mode, TimePicker.Hours);
        compare(picker.hours, 10);
        compare(picker.minutes, 30);

        clickDial(picker, 90, 0.5); // the inner ring at three o'clock: 15 h
        compare(picker.hours, 15);
        compare(picker.mode, TimePicker.Minutes);
        clickDial(picker, 270, 0.8); // nine o'clock: 45 min
        compare(picker.minutes, 45);
        compare(dialog.hours, 10, "the dialog keeps its time until OK");

        mouseClick(dialog.standardButton(data.button));
        tryCompare(dialog, "visible", false);
        compare(dialog.hours, data.hours);
        compare(dialog.minutes, data.minutes);
        compare(picker.hours, data.hours);
        compare(picker.minutes, data.minutes);
        compare(accepted.count, data.accepted);
        compare(rejected.count, data.rejected);
    }

    function test_opensOnTheGivenPart() {
        const dialog = createTemporaryObject(dialogComponent, testCase);
        dialog.openWithMode(TimePicker.Minutes);
        tryCompare(dialog, "opened", true);
        const picker = findChild(dialog.contentItem, "timePicker");
        compare(picker.mode, TimePicker.Minutes);
        verify(picker.interactive);
    }

    // Tapping the hours or the minutes above the dial picks that part.
    function test_labelTapsChooseThePart() {
        const dialog = createTemporaryObject(dialogComponent, testCase);
        dialog.openWithMode(TimePicker.Hours);
        tryCompare(dialog, "opened", true);
        const picker = findChild(dialog.contentItem, "timePicker");
        const label = findChild(dialog.contentItem, "timePickerLabel");
        mouseClick(findChild(label, "minutesLabel"));
        compare(picker.mode, TimePicker.Minutes);
        mouseClick(findChild(label, "hoursLabel"));
        compare(picker.mode, TimePicker.Hours);
    }

    function test_shownHours_data() {
        return [
            {tag: "24 h, afternoon", hours: 14, twentyFour: true, shown: 14},
            {tag: "24 h, midnight", hours: 0, twentyFour: true, shown: 0},
            {tag: "12 h, afternoon", hours: 14, twentyFour: false, shown: 2},
            {tag: "12 h, midnight", hours: 0, twentyFour: false, shown: 12},
            {tag: "12 h, noon", hours: 12, twentyFour: false, shown: 12}
        ];
    }

    function test_shownHours(data) {
        const dialog = createTemporaryObject(dialogComponent, testCase);
        const label = findChild(dialog.contentItem, "timePickerLabel");
        compare(label.shownHours(data.hours, data.twentyFour), data.shown);
    }

    function test_dialIsInactiveWhileClosed() {
        const dialog = createTemporaryObject(dialogComponent, testCase);
        const picker = findChild(dialog.contentItem, "timePicker");
        verify(!picker.interactive);
    }

    function test_hourAt_data() {
        // dx, dy from the centre of a dial of radius 100.
        return [
            {tag: "24 h, outer, top", dx: 0, dy: -80, twentyFour: true, current: 10, hour: 12},
            {tag: "24 h, inner, top", dx: 0, dy: -50, twentyFour: true, current: 10, hour: 0},
            {tag: "24 h, outer, three", dx: 80, dy: 0, twentyFour: true, current: 10, hour: 3},
            {tag: "24 h, inner, three", dx: 50, dy: 0, twentyFour: true, current: 10, hour: 15},
            {tag: "24 h, inner, eleven", dx: -25, dy: -43, twentyFour: true, current: 10, hour: 23},
            {tag: "12 h, morning", dx: 0, dy: 80, twentyFour: false, current: 10, hour: 6},
            {tag: "12 h, afternoon", dx: 0, dy: 80, twentyFour: false, current: 14, hour: 18},
            {tag: "12 h, noon", dx: 0, dy: -80, twentyFour: false, current: 14, hour: 12},
            {tag: "12 h, midnight", dx: 0, dy: -50, twentyFour: false, current: 3, hour: 0}
        ];
    }

    function test_hourAt(data) {
        const dialog = createTemporaryObject(dialogComponent, testCase);
        const picker = findChild(dialog.contentItem, "timePicker");
        compare(picker.hourAt(data.dx, data.dy, 100, data.twentyFour, data.current), data.hour);
    }

    function test_minuteAt_data() {
        return [
            {tag: "top", dx: 0, dy: -80, minute: 0},
            {tag: "just left of top", dx: -9, dy: -80, minute: 59},
            {tag: "quarter past", dx: 80, dy: 0, minute: 15},
            {tag: "half past", dx: 0, dy: 80, minute: 30}
        ];
    }

    function test_minuteAt(data) {
        const dialog = createTemporaryObject(dialogComponent, testCase);
        const picker = findChild(dialog.contentItem, "timePicker");
        compare(picker.minuteAt(data.dx, data.dy), data.minute);
    }
}
