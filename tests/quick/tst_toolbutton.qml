import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/qml/qml"

ControlTestCase {
    id: testCase

    name: "CustomToolButton"

    Component {
        id: buttonComponent

        CustomToolButton {
            objectName: "toolButton"
        }
    }

    function test_size_data() {
        return [
            {tag: "icon only", text: "", width: 50, height: 50},
            {tag: "with text", text: "Add Configuration", width: 125, height: 50}
        ];
    }

    function test_size(data) {
        const button = createTemporaryObject(buttonComponent, testCase, {text: data.text});
        compare(button.width, data.width);
        compare(button.height, data.height);
        compare(button.icon.width, 32);
        compare(button.icon.height, 32);
    }

    function test_highlightedWhileUnchecked() {
        const button = createTemporaryObject(buttonComponent, testCase);
        verify(button.checkable);
        verify(button.highlighted);
        mouseClick(button);
        verify(button.checked);
        verify(!button.highlighted);
    }

    function test_toolTip_data() {
        return [
            {tag: "with a tool tip", toolTip: "Menu", shown: true},
            {tag: "without one", toolTip: "", shown: false}
        ];
    }

    function test_toolTip(data) {
        const button = createTemporaryObject(buttonComponent, testCase);
        button.ToolTip.text = data.toolTip;
        compare(button.ToolTip.delay, 500);
        compare(button.ToolTip.timeout, 3000);
        mouseMove(button, button.width / 2, button.height / 2);
        verify(button.hovered);
        wait(button.ToolTip.delay + 200);
        compare(button.ToolTip.visible, data.shown);
        compare(button.ToolTip.toolTip.visible, data.shown);
        mouseMove(testCase, testCase.width - 1, testCase.height - 1);
        tryCompare(button, "hovered", false);
        tryCompare(button.ToolTip.toolTip, "visible", false);
    }
}
