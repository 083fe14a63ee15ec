import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import QtCharts 2.3
import EngineAPI 1.0

// The running measurement: for each weighting the fifteen-minute and the fast level in large
// digits, a gauge of the distance to the active limit and the last ten minutes as a chart. The
// C block is on top unless the settings ask for the A block there; the upper chart carries the
// clock.
Page {
    id: page

    property string name: "Measurement"
    // The levels are published while something is recorded, or in rehearsals; otherwise the
    // audio interface holds zeros that are no measurement.
    readonly property bool levelsPublished: QMLAudio.audioRecording
                                            || QMLAudio.recordMode === RecordMode.Rehearsals
    readonly property real limitA: AppSettings.adultModeEnabled ? AppSettings.adultMaxdBA
                                                                : AppSettings.childMaxdBA
    readonly property real limitC: AppSettings.adultModeEnabled ? AppSettings.adultMaxdBC
                                                                : AppSettings.childMaxdBC
    readonly property bool windowMaximised: Window.visibility === Window.Maximized
                                            || Window.visibility === Window.FullScreen
    property string clockText: clockTextAt(new Date())

    // A level as a whole number, or a dash where there is none to show.
    function levelText(value, published) {
        return published && isFinite(value) ? String(Math.round(value)) : "-"
    }

    // A time of day read as a duration; empty when there is none.
    function durationText(t) {
        if (!(t instanceof Date) || isNaN(t.getTime()))
            return ""
        return Qt.formatTime(t, "hh:mm:ss")
    }

    // Sized by the swipe view; the size of its content does not size the page.
    implicitWidth: 1152
    implicitHeight: 509

    function minutesText(seconds) {
        return (seconds / 60) + "min"
    }

    function overrunLegend(count, time) {
        return qsTr("Overruns") + " : " + count + "\n" + qsTr("Duration") + " : "
                + durationText(time)
    }

    function originalLegend(value) {
        return qsTr("Original") + " : " + (isFinite(value) ? String(Math.round(value)) : "-")
    }

    // Distance of the rounded slow level from the limit (a fractional limit counts by its whole
    // part, as for the colours); 0 while there is no level.
    function gaugeValue(slow, limit) {
        if (!isFinite(slow) || !isFinite(limit) || slow <= 0)
            return 0
        return Math.round(slow) - Math.trunc(limit)
    }

    // Value axis around the rounded slow level: ticks every 2 dB on values of the level's
    // parity; null while there is no finite level (the axis keeps its range).
    function valueAxisRange(level, maximised) {
        if (!isFinite(level))
            return null
        var ref = Math.round(level)
        return {
            "min": ref - (maximised ? 8 : 6),
            "max": ref + 4,
            "anchor": Math.abs(ref) % 2 === 0 ? 2 : 1
        }
    }

    // Time axis: nine minutes before now to one minute after it.
    function timeAxisRange(now) {
        return {
            "min": new Date(now.getTime() - 9 * 60000),
            "max": new Date(now.getTime() + 60000)
        }
    }

    function clockTextAt(now) {
        return Qt.formatDateTime(now, "hh:mm - dd/MM/yyyy")
    }

    function refreshGraphs(now) {
        if (now === undefined)
            now = new Date()
        blockA.refresh(now, QMLAudio.slowLAeq, limitA, windowMaximised)
        blockC.refresh(now, QMLAudio.slowLCeq, limitC, windowMaximised)
    }

    // The colour of a theme index published by the audio interface.
    function themeColor(index) {
        switch (index) {
        case 0:
            return AppSettings.idleColor
        case 1:
            return AppSettings.lowLevelColor
        case 2:
            return AppSettings.middleLevelColor
        case 3:
            return AppSettings.highLevelColor
        }
        return "transparent"
    }

    // A weighting's block: slow and fast values, the gauge, the chart.
    component LevelBlock: Item {
        id: block

        property string weighting: "A"
        property real slowLevel: 0
        property real fastLevel: 0
        property real originalLevel: 0
        property int slowIndex: 0
        property real limit: 0
        property int overrunCount: 0
        property var overrunTime
        property int slowColumn: 1
        property int recordColumn: 5
        property color seriesColor: "#4e88f8"
        property bool showClock: false
        readonly property alias chart: chart
        readonly property alias valueAxis: valueAxis
        readonly property alias timeAxis: timeAxis
        readonly property alias limitSeries: limitSeries
        readonly property alias slowItem: slowItem
        readonly property alias fastItem: fastItem
        readonly property alias gauge: gauge
        // A third of the block's width for each column, 5 pixels apart; the gauge between 15 and
        // 35 pixels high under the two values.
        readonly property real cellWidth: Math.max(0, (width - 10) / 3)
        readonly property real gaugeHeight: Math.min(35, Math.max(15, height * 0.12))

        function refresh(now, level, limitValue, maximised) {
            var values = page.valueAxisRange(level, maximised)
            if (values !== null) {
                valueAxis.min = values.min
                valueAxis.max = values.max
                valueAxis.tickAnchor = values.anchor
            }
            var times = page.timeAxisRange(now)
            timeAxis.min = times.min
            timeAxis.max = times.max
            limitSeries.clear()
            if (isFinite(limitValue)) {
                limitSeries.append(times.min.getTime(), limitValue)
                limitSeries.append(times.max.getTime(), limitValue)
            }
        }

        MeasureThemeNumberItem {
            id: slowItem

            objectName: "slowItem" + block.weighting
            x: 0
            width: block.cellWidth
            height: block.height - block.gaugeHeight
            titleText: page.minutesText(AppSettings.slowIntegrationTime)
            measureValue: page.levelText(block.slowLevel, page.levelsPublished)
            measureIndex: block.slowIndex
            measureColor: page.themeColor(block.slowIndex)
            measureSize: height > 0 ? height / 2.25 : 12
            typeText: "L" + block.weighting + "eq"
            legendSize: 10
            legendText: page.overrunLegend(block.overrunCount, block.overrunTime)
        }

        MeasureThemeNumberItem {
            id: fastItem

            objectName: "fastItem" + block.weighting
            x: block.cellWidth + 5
            width: block.cellWidth
            height: block.height - block.gaugeHeight
            titleText: AppSettings.fastIntegrationTime + "s"
            measureValue: page.levelText(block.fastLevel, page.levelsPublished)
            measureColor: AppSettings.idleColor
            measureSize: height > 0 ? height / 2.5 : 10
            typeVisible: false
            legendSize: 10
            legendVisible: AppSettings.displayOrigLALCeq
            legendText: AppSettings.displayOrigLALCeq ? page.originalLegend(block.originalLevel)
                                                      : ""
        }

        CustomGauge {
            id: gauge

            objectName: "gauge" + block.weighting
            y: block.height - block.gaugeHeight
            width: 2 * block.cellWidth + 5
            height: block.gaugeHeight
            value: page.levelsPublished ? page.gaugeValue(block.slowLevel, block.limit) : 0
        }

        ChartView {
            id: chart

            objectName: "chart" + block.weighting
            // The chart reaches 5 pixels beyond its third on every side.
            x: 2 * (block.cellWidth + 5) - 5
            y: -5
            width: block.cellWidth + 10
            height: block.height + 10
            clip: true
            antialiasing: true
            backgroundColor: "transparent"
            legend.visible: false
            margins.top: 0
            margins.bottom: 0
            margins.left: 0
            margins.right: 0
            plotArea: Qt.rect(35, 20, Math.max(0, width - 40), Math.max(0, height - 60))

            ValueAxis {
                id: valueAxis

                min: 60
                max: 110
                labelFormat: "%d"
                labelsFont.bold: true
                labelsFont.pointSize: page.font.pointSize * 1.1
                labelsColor: page.Material.foreground
                gridLineColor: Qt.rgba(1, 1, 1, 0.15)
                tickType: ValueAxis.TicksDynamic
                tickInterval: 2
                tickAnchor: 2
            }

            DateTimeAxis {
                id: timeAxis

                labelsVisible: false
                gridLineColor: Qt.rgba(1, 1, 1, 0.15)
                tickCount: 9
                min: new Date()
                max: new Date()
            }

            LineSeries {
                id: slowSeries

                name: "L" + block.weighting + "eq " + page.minutesText(AppSettings.slowIntegrationTime)
                axisX: timeAxis
                axisY: valueAxis
                color: block.seriesColor
                width: 2.5
                style: Qt.SolidLine
            }

            LineSeries {
                id: recordSeries

                name: "L" + block.weighting + "eq "
                      + page.minutesText(AppSettings.recordIntegrationTime)
                axisX: timeAxis
                axisY: valueAxis
                color: block.seriesColor
                width: 2
                style: Qt.DotLine
            }

            LineSeries {
                id: limitSeries

                name: "L" + block.weighting + "eq Max"
                axisX: timeAxis
                axisY: valueAxis
                color: "#ff0000"
                width: 2
                style: Qt.DotLine
            }

            VXYModelMapper {
                model: QMLAudio.realTimeModel
                series: slowSeries
                firstRow: 0
                xColumn: 0
                yColumn: block.slowColumn
            }

            VXYModelMapper {
                model: QMLAudio.realTimeModel
                series: recordSeries
                firstRow: 0
                xColumn: 0
                yColumn: block.recordColumn
            }

            Label {
                objectName: "startTimeLabel" + block.weighting
                x: chart.plotArea.x - 5
                y: chart.plotArea.height + 25
                visible: QMLAudio.audioMeasuring
                font.bold: true
                text: Qt.formatTime(timeAxis.min, "hh:mm")
            }

            Label {
                objectName: "endTimeLabel" + block.weighting
                x: chart.plotArea.width
                y: chart.plotArea.height + 25
                visible: QMLAudio.audioMeasuring
                font.bold: true
                text: Qt.formatTime(timeAxis.max, "hh:mm")
            }

            CustomLegend {
                objectName: "legend" + block.weighting
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.horizontalCenterOffset: 15
                width: parent.width
                height: 10
                seriesCount: 2
                seriesNames: [page.minutesText(AppSettings.slowIntegrationTime),
                    page.minutesText(AppSettings.recordIntegrationTime)]
                seriesColors: [block.seriesColor, block.seriesColor]
                seriesShapes: [Qt.SolidLine, Qt.DotLine]
            }

            Label {
                objectName: "clockLabel" + block.weighting
                anchors.top: parent.top
                anchors.topMargin: -2.5
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.horizontalCenterOffset: 15
                visible: block.showClock
                font.bold: true
                font.pointSize: 13
                text: page.clockText
            }
        }
    }

    Component.onCompleted: refreshGraphs()

    Window.onVisibilityChanged: refreshGraphs()

    Connections {
        target: QMLAudio

        function onRealTimeModelChanged() {
            page.refreshGraphs()
        }
    }

    Connections {
        target: AppSettings

        function onAdultMaxdBCChanged() {
            page.refreshGraphs()
        }
        function onAdultMaxdBAChanged() {
            page.refreshGraphs()
        }
        function onChildMaxdBCChanged() {
            page.refreshGraphs()
        }
        function onChildMaxdBAChanged() {
            page.refreshGraphs()
        }
        function onAdultModeEnabledChanged() {
            page.refreshGraphs()
        }
    }

    Timer {
        interval: 1000
        running: true
        repeat: true
        onTriggered: page.clockText = page.clockTextAt(new Date())
    }

    GridLayout {
        id: grid

        anchors.fill: parent
        anchors.margins: 5
        columns: 1
        rowSpacing: 0

        LevelBlock {
            id: blockC

            objectName: "blockC"
            Layout.row: AppSettings.invertDBValues ? 1 : 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 1
            weighting: "C"
            slowLevel: QMLAudio.slowLCeq
            fastLevel: QMLAudio.fastLCeq
            originalLevel: QMLAudio.origLCeq
            slowIndex: QMLAudio.slowLCeqThemeIndex
            limit: page.limitC
            overrunCount: DataMusicRecordMgr.lCeqOverrunCount
            overrunTime: DataMusicRecordMgr.lCeqOverrunTime
            slowColumn: 2
            recordColumn: 6
            seriesColor: "#ea4ef8"
            showClock: !AppSettings.invertDBValues
        }

        LevelBlock {
            id: blockA

            objectName: "blockA"
            Layout.row: AppSettings.invertDBValues ? 0 : 1
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 1
            weighting: "A"
            slowLevel: QMLAudio.slowLAeq
            fastLevel: QMLAudio.fastLAeq
            originalLevel: QMLAudio.origLAeq
            slowIndex: QMLAudio.slowLAeqThemeIndex
            limit: page.limitA
            overrunCount: DataMusicRecordMgr.lAeqOverrunCount
            overrunTime: DataMusicRecordMgr.lAeqOverrunTime
            slowColumn: 1
            recordColumn: 5
            seriesColor: "#4e88f8"
            showClock: AppSettings.invertDBValues
        }
    }
}
