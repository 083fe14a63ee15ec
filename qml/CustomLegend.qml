import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// A chart's legend: one entry per series, a marker in the series colour (short for a dotted
// line) followed by the series name, the entries in a centred row.
Item {
    id: legend

    property int seriesCount: 0
    property var seriesNames: []
    property var seriesColors: []
    property var seriesShapes: []
    property string fontFamily

    // Adds an entry; the lists are copied and assigned back so that the entries see the change.
    function addSeries(name, color, style) {
        const names = seriesNames.slice();
        const colors = seriesColors.slice();
        const shapes = seriesShapes.slice();
        names[seriesCount] = name;
        colors[seriesCount] = color;
        shapes[seriesCount] = style;
        seriesNames = names;
        seriesColors = colors;
        seriesShapes = shapes;
        seriesCount = seriesCount + 1;
    }

    Row {
        anchors.centerIn: parent
        spacing: 0

        Repeater {
            id: entries

            objectName: "legendEntries"
            model: legend.seriesCount

            Item {
                readonly property alias marker: marker
                readonly property alias label: nameLabel

                implicitWidth: nameLabel.implicitWidth + marker.implicitWidth + 30
                implicitHeight: nameLabel.implicitHeight + marker.implicitHeight + 10
                width: implicitWidth
                height: implicitHeight

                Rectangle {
                    id: marker

                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: legend.seriesShapes[index] === Qt.DotLine ? 5 : 15
                    implicitHeight: 5
                    width: implicitWidth
                    height: implicitHeight
                    color: legend.seriesColors[index] !== undefined ? legend.seriesColors[index]
                                                                     : "transparent"
                }

                Label {
                    id: nameLabel

                    anchors.left: marker.right
                    anchors.leftMargin: 5
                    anchors.verticalCenter: parent.verticalCenter
                    text: legend.seriesNames[index] !== undefined ? legend.seriesNames[index] : ""
                    color: legend.Material.foreground
                }
            }
        }
    }
}
