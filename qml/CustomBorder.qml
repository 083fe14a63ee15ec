import QtQuick 2.15

// A cell with its own width of line on each side: an outer rectangle in the border colour and
// an inner one in the cell colour, inset by the four line widths.
Item {
    id: border

    property alias color: inner.color
    property alias borderColor: outer.color
    property int borderWidth: 0
    property int lBorderwidth: borderWidth
    property int rBorderwidth: borderWidth
    property int tBorderwidth: borderWidth
    property int bBorderwidth: borderWidth

    Rectangle {
        id: outer

        anchors.fill: parent
        color: "transparent"
    }

    Rectangle {
        id: inner

        anchors.fill: parent
        anchors.leftMargin: border.lBorderwidth
        anchors.rightMargin: border.rBorderwidth
        anchors.topMargin: border.tBorderwidth
        anchors.bottomMargin: border.bBorderwidth
        color: "transparent"
    }
}
