import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// The correction table: the band header, then the A-weighted block (room, console, correction)
// and the C-weighted block, each block set apart by the spare height.
Item {
    id: table

    // Rows of the table (row 0 the header), each with a label and its list of values.
    property var rows: QMLAudio.corrections
    readonly property real cellWidth: width > 0 ? width / 16 : 16
    readonly property real cellHeight: height > 0 ? height / 9 : 9
    // Free space above each block: the spare height, at least 5 pixels.
    readonly property real blockGap: Math.max(5, (height - 7 * cellHeight) / 2)

    // The text of one entry: the header and texts as they are; the totals' placeholder 0 blank;
    // other numbers with two decimals. Values not computed yet arrive as empty texts and stay
    // empty; values that are not finite show a dash.
    function cellText(row, column, entry) {
        if (entry === undefined || entry === null)
            return ""
        if (row === 0 || typeof entry !== "number")
            return String(entry)
        if (!isFinite(entry))
            return "-"
        if ((column === 10 || column === 11) && entry === 0)
            return ""
        return entry.toFixed(2)
    }

    function rowAt(index) {
        return rows && index < rows.length ? rows[index] : null
    }

    implicitWidth: 640
    implicitHeight: 360

    component TableRow: Row {
        id: tableRow

        property int rowIndex: 0
        property var result: null
        property bool topLine: false
        readonly property var values: result ? result.measureList : []

        spacing: 0

        CustomBorder {
            width: table.cellWidth * 3
            height: table.cellHeight
            color: table.Material.background
            borderColor: table.Material.foreground
            lBorderwidth: 1
            rBorderwidth: 1
            tBorderwidth: tableRow.topLine ? 1 : 0
            bBorderwidth: 1

            Label {
                objectName: "rowLabel" + tableRow.rowIndex
                anchors.fill: parent
                anchors.leftMargin: 5
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
                font.bold: true
                font.pointSize: Math.max(1, table.cellHeight / 4.5)
                fontSizeMode: Text.Fit
                minimumPointSize: 4
                text: tableRow.result ? tableRow.result.label : ""
            }
        }

        Repeater {
            model: tableRow.values.length

            CustomBorder {
                width: table.cellWidth
                height: table.cellHeight
                color: table.Material.background
                borderColor: table.Material.foreground
                rBorderwidth: 1
                tBorderwidth: tableRow.topLine ? 1 : 0
                bBorderwidth: 1

                Label {
                    objectName: "cell" + tableRow.rowIndex + "_" + index
                    anchors.fill: parent
                    anchors.margins: 2
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.bold: tableRow.rowIndex === 0
                    font.pointSize: Math.max(1, table.cellHeight / 3)
                    fontSizeMode: Text.Fit
                    minimumPointSize: 4
                    text: table.cellText(tableRow.rowIndex, index, tableRow.values[index])
                }
            }
        }
    }

    Column {
        anchors.fill: parent
        spacing: 0

        TableRow {
            rowIndex: 0
            result: table.rowAt(0)
            topLine: true
        }
        Item {
            width: 1
            height: table.blockGap
        }
        TableRow {
            rowIndex: 1
            result: table.rowAt(1)
            topLine: true
        }
        TableRow {
            rowIndex: 2
            result: table.rowAt(2)
        }
        TableRow {
            rowIndex: 3
            result: table.rowAt(3)
        }
        Item {
            width: 1
            height: table.blockGap
        }
        TableRow {
            rowIndex: 4
            result: table.rowAt(4)
            topLine: true
        }
        TableRow {
            rowIndex: 5
            result: table.rowAt(5)
        }
        TableRow {
            rowIndex: 6
            result: table.rowAt(6)
        }
    }
}
