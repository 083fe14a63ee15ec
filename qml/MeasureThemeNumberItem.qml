import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// A level in large digits with its caption, its weighting, its unit and a small legend under it.
// The unit and the legend are placed against the box of "999" in the number's font, so that they
// stay put while the number changes.
Item {
    id: item

    property alias measureValue: measureLabel.text
    property alias measureColor: measureLabel.color
    property alias measureSize: measureLabel.font.pointSize
    // The theme index the user of the item colours the number by.
    property var measureIndex
    property alias titleText: titleLabel.text
    property alias titleColor: titleLabel.color
    property alias typeText: typeLabel.text
    property alias typeVisible: typeLabel.visible
    property alias unitText: unitLabel.text
    property alias unitColor: unitLabel.color
    property int unitSize: 12
    property alias legendText: legendLabel.text
    property alias legendVisible: legendLabel.visible
    property alias legendSize: legendLabel.font.pointSize
    property var titleValue
    property alias measureLabel: measureLabel
    property alias measureLabelMetric: measureLabelMetric

    implicitWidth: 200
    implicitHeight: 120

    TextMetrics {
        id: measureLabelMetric

        font.family: measureLabel.font.family
        font.pointSize: measureLabel.font.pointSize
        font.bold: measureLabel.font.bold
        text: "999"
    }

    Label {
        id: measureLabel

        objectName: "measureLabel"
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.HorizontalFit
        minimumPointSize: 5
        font.pointSize: 40
        font.bold: true
    }

    Label {
        id: titleLabel

        objectName: "titleLabel"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        font.pointSize: 14
    }

    Label {
        id: typeLabel

        objectName: "typeLabel"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.topMargin: 10
        anchors.leftMargin: 10
        font.pointSize: 16
        font.bold: true
    }

    Label {
        id: unitLabel

        objectName: "unitLabel"
        // Right of the tight box of "999" centred on the number, on that box's bottom.
        x: item.width / 2 + measureLabelMetric.tightBoundingRect.width / 2 + 20
        y: item.height / 2 + measureLabelMetric.tightBoundingRect.height / 2 - baselineOffset
        font.pointSize: item.unitSize
        font.bold: true
    }

    Label {
        id: legendLabel

        objectName: "legendLabel"
        // Centred under the box of "999", hanging half its own height below it.
        anchors.horizontalCenter: parent.horizontalCenter
        y: item.height / 2 + measureLabelMetric.boundingRect.height / 2 - height / 2
        horizontalAlignment: Text.AlignHCenter
        font.pointSize: 10
        visible: text !== ""
    }
}
