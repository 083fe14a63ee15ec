import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtTest 1.15

// The style file of the resource tree, as the controls of the documents see it.
TestCase {
    id: testCase

    name: "Style"
    when: windowShown

    Button {
        id: button

        text: "OK"
    }

    Label {
        id: label

        text: "dB"
    }

    function test_materialDarkGreenDense() {
        compare(button.Material.theme, Material.Dark)
        // The dark theme lightens the accent to its shade 200.
        compare(button.Material.accent, Material.color(Material.Green, Material.Shade200))
        // The dense variant makes buttons lower than the normal one's 48 pixels.
        verify(button.implicitHeight < 48, "height " + button.implicitHeight)
    }

    function test_robotoTenPoints_data() {
        return [
            { tag: "button", control: button },
            { tag: "label", control: label }
        ]
    }

    function test_robotoTenPoints(data) {
        compare(data.control.font.family, "Roboto")
        compare(data.control.font.pointSize, 10)
    }
}
