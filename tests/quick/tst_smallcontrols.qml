import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import QtTest 1.15
import "qrc:/qml/qml"

ControlTestCase {
    id: testCase

    name: "SmallControls"

    Component {
        id: borderComponent

        CustomBorder {
            objectName: "border"
            width: 40
            height: 30
            color: "#000000"
            borderColor: "#ffffff"
        }
    }

    Component {
        id: spinBoxComponent

        CustomSpinBox {
            objectName: "spinBox"
            width: 200
            height: 50
            from: 8080
            to: 65535
        }
    }

    Component {
        id: menuItemComponent

        CustomMenuItem {
            objectName: "menuItem"
            text: "Measurement"
        }
    }

    Component {
        id: headerBarComponent

        HeaderBar {
            objectName: "headerBar"
            width: 300
        }
    }

    Component {
        id: timerComponent

        CustomTimerItem {
            objectName: "timerItem"
        }
    }

    function test_timerText_data() {
        return [
            {tag: "zero", elapsed: 0, text: "00:00:00"},
            {tag: "half a second", elapsed: 500, text: "00:00:00"},
            {tag: "an hour, a minute, a second", elapsed: 3661000, text: "01:01:01"},
            {tag: "just under a day", elapsed: 86399500, text: "23:59:59"},
            {tag: "a day", elapsed: 86400000, text: "1j 00:00:00"},
            {tag: "over two days", elapsed: 2 * 86400000 + 3661000, text: "2j 01:01:01"}
        ];
    }

    function test_timerText(data) {
        const timer = createTemporaryObject(timerComponent, testCase, {elapsed: data.elapsed});
        compare(timer.text, data.text);
    }

    function test_timerAdvancesInHalfSeconds() {
        const timer = createTemporaryObject(timerComponent, testCase, {running: true});
        tryVerify(function () {
            return timer.elapsed >= 1000;
        }, 3000);
        timer.running = false;
        compare(timer.elapsed % 500, 0);
        compare(timer.text, timer.formatElapsed(timer.elapsed));
    }

    function test_borderLines_data() {
        return [
            {tag: "no line", widths: {}, lines: [0, 0, 0, 0]},
            {tag: "all sides", widths: {borderWidth: 2}, lines: [2, 2, 2, 2]},
            {tag: "bottom and right only",
             widths: {borderWidth: 1, lBorderwidth: 0, tBorderwidth: 0}, lines: [0, 1, 0, 1]}
        ];
    }

    // The lines drawn on each side (left, right, top, bottom), counted in pixels through the
    // middle of the cell.
    function test_borderLines(data) {
        const border = createTemporaryObject(borderComponent, testCase, data.widths);
        waitForRendering(border);
        const image = grabImage(border);
        const white = function (x, y) {
            return Qt.colorEqual(image.pixel(x, y), "#ffffff");
        };
        let counted = [0, 0, 0, 0];
        for (let d = 0; d < 5; ++d) {
            counted[0] += white(d, 15) ? 1 : 0;
            counted[1] += white(39 - d, 15) ? 1 : 0;
            counted[2] += white(20, d) ? 1 : 0;
            counted[3] += white(20, 29 - d) ? 1 : 0;
        }
        compare(counted, data.lines);
    }

    function test_spinBoxIndicators_data() {
        return [{tag: "left to right", mirrored: false}, {tag: "right to left", mirrored: true}];
    }

    function test_spinBoxIndicators(data) {
        const spinBox = createTemporaryObject(spinBoxComponent, testCase);
        spinBox.LayoutMirroring.enabled = data.mirrored;
        const left = data.mirrored ? spinBox.up.indicator : spinBox.down.indicator;
        const right = data.mirrored ? spinBox.down.indicator : spinBox.up.indicator;
        compare(left.x, 0);
        compare(right.x, spinBox.width - right.width);
        compare(left.width, spinBox.height);
        compare(spinBox.leftPadding, left.width);
        compare(spinBox.rightPadding, right.width);
        compare(spinBox.validator.bottom, 8080);
        compare(spinBox.validator.top, 65535);
    }

    function test_menuItem() {
        const item = createTemporaryObject(menuItemComponent, testCase);
        compare(item.icon.width, 32);
        compare(item.icon.height, 32);
        verify(item.checkable);
        verify(!item.highlighted);
        mouseClick(item);
        verify(item.checked);
        verify(item.highlighted);
        item.iconColor = "#00ff00";
        item.textColor = "#ff0000";
        verify(Qt.colorEqual(item.icon.color, "#00ff00"));
        verify(Qt.colorEqual(item.contentItem.color, "#ff0000"));
    }

    function test_headerBar() {
        const bar = createTemporaryObject(headerBarComponent, testCase, {title: "Microphone"});
        compare(bar.height, 25);
        compare(bar.Material.elevation, 1);
        verify(Qt.colorEqual(bar.background.color, Material.color(Material.Grey, Material.Shade700)));
        const title = bar.contentItem.children[0];
        compare(title.text, "Microphone");
        verify(title.font.bold);
    }
}
