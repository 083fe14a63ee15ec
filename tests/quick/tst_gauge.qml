import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/qml"

ControlTestCase {
    id: testCase

    name: "CustomGauge"

    readonly property var labels: ["-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1",
                                   "+1", "+2", "+3", "+4"]
    readonly property color grey: "#d9d9d9"

    Component {
        id: gaugeComponent

        CustomGauge {
            objectName: "gauge"
            width: 400
            height: 35
        }
    }

    function test_cells_data() {
        return [
            {tag: "-3", value: -3, lit: ["-3", "-2", "-1"], low: true},
            {tag: "2", value: 2, lit: ["+1", "+2"], low: false},
            {tag: "0", value: 0, lit: [], low: false},
            {tag: "-9", value: -9, lit: ["-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1"], low: true},
            {tag: "5", value: 5, lit: ["+1", "+2", "+3", "+4"], low: false}
        ];
    }

    // Each cell's label, its colour, and the colour it is drawn in.
    function test_cells(data) {
        const gauge = createTemporaryObject(gaugeComponent, testCase, {value: data.value});
        const cells = findChild(gauge, "gaugeCells");
        compare(cells.count, 12);
        const litColor = data.low ? AppSettings.lowLevelColor : AppSettings.highLevelColor;
        waitForRendering(gauge);
        const image = grabImage(gauge);
        for (let i = 0; i < cells.count; ++i) {
            const cell = cells.itemAt(i);
            const expected = data.lit.indexOf(labels[i]) >= 0 ? litColor : grey;
            compare(cell.label, labels[i], "label of cell " + i);
            verify(Qt.colorEqual(cell.color, expected),
                   "colour of cell " + labels[i] + ": " + cell.color + ", expected " + expected);
            const centre = cell.mapToItem(gauge, cell.width / 2, 3);
            verify(Qt.colorEqual(image.pixel(centre.x, centre.y), expected),
                   "drawn colour of cell " + labels[i] + ": " + image.pixel(centre.x, centre.y));
        }
    }

    function test_cellsShareTheWidth() {
        const gauge = createTemporaryObject(gaugeComponent, testCase);
        compare(gauge.cellWidth, Math.floor(400 / 12 - 5));
        const cells = findChild(gauge, "gaugeCells");
        const first = cells.itemAt(0);
        const last = cells.itemAt(11);
        compare(last.x - first.x, 11 * (gauge.cellWidth + 5));
        verify(last.mapToItem(gauge, last.width, 0).x <= gauge.width);
    }
}
