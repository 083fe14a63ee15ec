import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/qml"

// The public measurement widget, a window of its own.
ControlTestCase {
    id: testCase

    name: "MeasurementWidget"

    Component {
        id: widgetComponent

        MeasurementWidgetItem {
            visible: true
        }
    }

    function test_rows() {
        var widget = createTemporaryObject(widgetComponent, testCase)
        verify(widget)
        waitForRendering(widget.contentItem)
        compare(findChild(widget.contentItem, "widgetTitle").text,
                "Average sound exposure over 15 minutes")
        compare(findChild(widget.contentItem, "widgetEstablishment").text, AppSettings.establishment)
        var lceq = findChild(widget.contentItem, "widgetLCeq")
        var laeq = findChild(widget.contentItem, "widgetLAeq")
        compare(lceq.unitText, "dBC")
        compare(laeq.unitText, "dBA")
        verify(lceq.x < laeq.x)
        compare(findChild(widget.contentItem, "productLogo").status, Image.Ready)
        // Nothing recorded: a dash, not the audio interface's 0.
        verify(!widget.levelsPublished)
        compare(lceq.measureValue, "-")
        compare(laeq.measureValue, "-")
        compare(laeq.measureColor, widget.themeColor(QMLAudio.slowLAeqThemeIndex))
        // Off the device the widget can be made full screen.
        verify(findChild(widget.contentItem, "widgetFullScreenButton").visible)
    }

    function test_levels() {
        var widget = createTemporaryObject(widgetComponent, testCase)
        compare(widget.levelText(97.4, true), "97")
        compare(widget.levelText(0, false), "-")
        compare(widget.levelText(-Infinity, true), "-")
        compare(widget.themeColor(0), AppSettings.idleColor)
        compare(widget.themeColor(1), AppSettings.lowLevelColor)
        compare(widget.themeColor(2), AppSettings.middleLevelColor)
        compare(widget.themeColor(3), AppSettings.highLevelColor)
        verify(Qt.colorEqual(widget.themeColor(-1), "transparent"))
    }
}
