import QtQuick 2.15
import QtQuick.Controls 2.15

// The distance of a level from its limit as a row of cells: -8 to -1 below the limit, +1 to +4
// above it (for the default offset and count). The cells from -1 down to a negative value are
// lit in the low-level colour, those from +1 up to a positive value in the high-level colour.
Item {
    id: gauge

    property int value: 0
    property int valueOffset: -8
    property int itemCount: 12
    property int cellWidth: width / itemCount - 5

    // The label of cell i: the negative distances first, then the positive ones (none for 0).
    function cellLabel(i, offset) {
        return i < Math.abs(offset) ? String(i + offset) : "+" + (i + offset + 1);
    }

    // The colour of cell i for the value v.
    function cellColor(i, v, offset, lowColor, highColor) {
        const n = Math.abs(offset);
        if (v < 0 && i < n && i + offset >= v)
            return lowColor;
        if (v > 0 && i >= n && i + offset < v)
            return highColor;
        return "#d9d9d9";
    }

    implicitWidth: 300
    implicitHeight: 35

    Row {
        anchors.centerIn: parent
        spacing: 5

        Repeater {
            id: cells

            objectName: "gaugeCells"
            model: gauge.itemCount

            Column {
                property alias color: cell.color
                property alias label: cellText.text

                width: gauge.cellWidth
                spacing: 1

                Rectangle {
                    id: cell

                    width: parent.width
                    height: Math.max(3, gauge.height - cellText.height - parent.spacing)
                    radius: 1
                    color: gauge.cellColor(index, gauge.value, gauge.valueOffset,
                                           AppSettings.lowLevelColor, AppSettings.highLevelColor)
                }

                Label {
                    id: cellText

                    width: parent.width
                    height: Math.max(11, Math.round(gauge.height * 0.45))
                    text: gauge.cellLabel(index, gauge.valueOffset)
                    font.pixelSize: height
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 8
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
