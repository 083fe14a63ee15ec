import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/qml"

ControlTestCase {
    id: testCase

    name: "CustomLegend"

    Component {
        id: legendComponent

        CustomLegend {
            objectName: "legend"
            width: 400
            height: 10
        }
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    function test_twoSeries() {
        const legend = createTemporaryObject(legendComponent, testCase);
        const namesChanged = createTemporaryObject(spyComponent, testCase,
                                                   {target: legend, signalName: "seriesNamesChanged"});
        legend.addSeries("15min", "#4e88f8", Qt.SolidLine);
        legend.addSeries("60min", "#ea4ef8", Qt.DotLine);

        compare(legend.seriesCount, 2);
        compare(legend.seriesNames, ["15min", "60min"]);
        compare(legend.seriesShapes, [Qt.SolidLine, Qt.DotLine]);
        compare(namesChanged.count, 2);

        const entries = findChild(legend, "legendEntries");
        compare(entries.count, 2);
        const expected = [{name: "15min", color: "#4e88f8", markerWidth: 15},
                          {name: "60min", color: "#ea4ef8", markerWidth: 5}];
        for (let i = 0; i < 2; ++i) {
            const entry = entries.itemAt(i);
            compare(entry.label.text, expected[i].name);
            compare(entry.marker.width, expected[i].markerWidth);
            compare(entry.marker.height, 5);
            verify(Qt.colorEqual(entry.marker.color, expected[i].color));
            compare(entry.label.x, entry.marker.x + entry.marker.width + 5);
            compare(entry.implicitWidth,
                    entry.label.implicitWidth + entry.marker.implicitWidth + 30);
            compare(entry.implicitHeight,
                    entry.label.implicitHeight + entry.marker.implicitHeight + 10);
        }
        // The row is centred, the entries side by side.
        waitForRendering(legend);
        const first = entries.itemAt(0);
        const second = entries.itemAt(1);
        compare(second.x, first.x + first.width);
        const left = first.mapToItem(legend, 0, 0).x;
        const right = second.mapToItem(legend, second.width, 0).x;
        fuzzyCompare(left, legend.width - right, 1);
    }

    function test_emptyLegendShowsNothing() {
        const legend = createTemporaryObject(legendComponent, testCase);
        compare(findChild(legend, "legendEntries").count, 0);
    }
}
