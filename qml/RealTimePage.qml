import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import QtCharts 2.3
import EngineAPI 1.0

// The measurement's context (event, limits, microphone, correction, calibration) above a chart of
// the whole recording on a quarter-hour grid, and the software's links at the bottom.
Page {
    id: page

    property string name: "RealTime"
    readonly property real limitA: AppSettings.adultModeEnabled ? AppSettings.adultMaxdBA
                                                                : AppSettings.childMaxdBA
    readonly property real limitC: AppSettings.adultModeEnabled ? AppSettings.adultMaxdBC
                                                                : AppSettings.childMaxdBC
    readonly property var device: QMLAudioDevicesInfo.currentDevice
    readonly property int quarterMs: 900000

    // Sized by the swipe view; the size of its content does not size the page.
    implicitWidth: 1152
    implicitHeight: 509

    function minutesText(seconds) {
        return (seconds / 60) + "min"
    }

    // A time value (a date from the engine) in a Qt format; empty when there is none.
    function timeText(t, format) {
        if (!(t instanceof Date) || isNaN(t.getTime()))
            return ""
        return Qt.formatDateTime(t, format)
    }

    function eventText(adult, eventName) {
        return (adult ? qsTr("Adult Event : ") : qsTr("Child Event : ")) + eventName
    }

    function microphoneText(mic) {
        if (!mic || mic.name === "")
            return qsTr("No Microphone Found")
        return mic.name + (mic.hasSerialNumber ? " : SN°" + mic.serialNumber : "")
    }

    function limitsText(slowSeconds, limitCValue, limitAValue) {
        return "LCEq / LAeq max ( " + minutesText(slowSeconds) + " )" + " : " + limitCValue
                + " dBC / " + limitAValue + " dBA"
    }

    function sensitivityText(mic) {
        var value = mic && isFinite(mic.sensitivity) ? mic.sensitivity.toFixed(3) : "-"
        return qsTr("Sensibility ( dBFS )") + " : " + value + " dBFS"
    }

    function correctionText(state, correctionName) {
        if (state === RecordState.ReadyForMeasurement || state === RecordState.Measurement)
            return qsTr("Correction applied") + " : " + correctionName
        return qsTr("Correction NOT applied")
    }

    function calibrationText(mic) {
        if (!mic || !mic.calibrated)
            return qsTr("NOT calibrated")
        return qsTr("Calibrated") + (mic.isCustomSensitivity ? " 94dB ( " : " ( ")
                + timeText(mic.calibrationDateTime, "dd/MM/yyyy hh:mm:ss") + " )"
    }

    function seriesName(weighting, count, time) {
        return weighting + " (" + qsTr("Overruns") + " : " + count + " | " + qsTr("Duration")
                + " : " + timeText(time, "hh:mm:ss") + ")"
    }

    // Only the user's own browser may open a link: neither the device's screen nor the remote
    // mode, whose pages are drawn by the device.
    function linksOpen(platformName) {
        return platformName !== "eglfs" && platformName !== "webgl"
    }

    // The time axis over the recorded points on a grid of quarter hours. now and the times are
    // milliseconds since the epoch; count is the number of points, firstTime and lastTime the
    // first and last point's times; currentMin and currentMax the axis' range so far. Returns the
    // new range and its number of tick marks.
    function timeAxisRange(now, count, firstTime, lastTime, currentMin, currentMax) {
        var q = quarterMs
        var min = currentMin
        var max = currentMax
        if (count === 0) {
            min = Math.floor(now / q) * q
            max = min + 2 * q
        } else if (count === 1 || !(firstTime >= currentMin)) {
            // The first point, or points from before the range (the page came after them).
            min = Math.floor(firstTime / q) * q
            max = min + 2 * q
        }
        if (!(max > min))
            max = min + 2 * q
        // Step: a fifth of the span in whole quarters, then whole hours or half hours.
        var quarters = Math.ceil((max - min) / 5 / q)
        if (quarters > 4)
            quarters = Math.ceil(quarters / 4) * 4
        else if (quarters > 1)
            quarters = Math.ceil(quarters / 2) * 2
        var stepMinutes = quarters * 15
        var stepMs = stepMinutes * 60000
        var start = new Date(min)
        if (count > 0) {
            var first = new Date(firstTime)
            if (stepMinutes > 30 && start.getMinutes() !== 0) {
                first.setMinutes(0)
                min = first.getTime()
            } else if (stepMinutes <= 30 && start.getMinutes() % stepMinutes !== 0) {
                first.setMinutes(stepMinutes * Math.floor(first.getMinutes() / stepMinutes))
                min = first.getTime()
            }
        }
        var end = count > 0 ? Math.max(lastTime, max) : max
        var ticks = Math.max(1, Math.ceil((end - min) / stepMs))
        return {
            "min": min,
            "max": min + ticks * stepMs,
            "tickCount": ticks + 1,
            "stepMinutes": stepMinutes
        }
    }

    function refreshGraphs(now) {
        if (now === undefined)
            now = new Date()
        var model = QMLAudio.realTimeModel
        var count = model ? model.rowCount() : 0
        var firstTime = count > 0 ? Number(model.data(model.index(0, 0))) : 0
        var lastTime = count > 0 ? Number(model.data(model.index(count - 1, 0))) : 0
        var range = timeAxisRange(now.getTime(), count, firstTime, lastTime,
                                  timeAxis.min.getTime(), timeAxis.max.getTime())
        timeAxis.min = new Date(range.min)
        timeAxis.max = new Date(range.max)
        timeAxis.tickCount = range.tickCount
        valueAxis.applyNiceNumbers()
        limitCSeries.clear()
        limitASeries.clear()
        if (isFinite(page.limitC)) {
            limitCSeries.append(range.min, page.limitC)
            limitCSeries.append(range.max, page.limitC)
        }
        if (isFinite(page.limitA)) {
            limitASeries.append(range.min, page.limitA)
            limitASeries.append(range.max, page.limitA)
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

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 5
        spacing: 0

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 5
            rowSpacing: 2

            HeaderBar {
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                title: qsTr("Settings")
            }
            HeaderBar {
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                title: qsTr("Microphone")
            }
            Label {
                objectName: "eventLabel"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: page.eventText(AppSettings.adultModeEnabled, QMLAudio.eventName)
            }
            Label {
                objectName: "microphoneLabel"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: page.microphoneText(page.device)
            }
            Label {
                objectName: "limitsLabel"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: page.limitsText(AppSettings.slowIntegrationTime, page.limitC, page.limitA)
            }
            Label {
                objectName: "sensitivityLabel"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: page.sensitivityText(page.device)
            }
            Label {
                objectName: "correctionLabel"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: page.correctionText(QMLAudio.recordState, DataMusicRecordMgr.correctionName)
            }
            Label {
                objectName: "calibrationLabel"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: page.calibrationText(page.device)
            }
        }

        ChartView {
            id: chart

            objectName: "realTimeChart"
            Layout.fillWidth: true
            Layout.fillHeight: true
            z: -1
            antialiasing: true
            dropShadowEnabled: true
            backgroundColor: "transparent"
            margins.top: 0
            margins.bottom: 0
            margins.left: 0
            margins.right: 0
            title: qsTr("Temporal LCeq/LAeq evolution") + " ("
                   + page.minutesText(AppSettings.slowIntegrationTime) + ")"
            titleFont.family: page.font.family
            titleFont.pointSize: page.font.pointSize
            titleFont.weight: Font.ExtraBold
            titleColor: page.Material.foreground
            legend.alignment: Qt.AlignBottom
            legend.markerShape: Legend.MarkerShapeFromSeries
            legend.font.weight: Font.ExtraBold
            legend.font.pointSize: page.font.pointSize * 0.9
            legend.labelColor: page.Material.foreground

            ValueAxis {
                id: valueAxis

                min: 70
                max: 120
                tickCount: (max - min) * 0.1
                minorTickCount: 1
                labelFormat: "%d"
                labelsFont.weight: Font.ExtraBold
                labelsColor: page.Material.foreground
                gridLineColor: Qt.rgba(1, 1, 1, 0.15)
                minorGridLineColor: Qt.rgba(1, 1, 1, 0.07)
            }

            DateTimeAxis {
                id: timeAxis

                format: "hh:mm"
                labelsFont.weight: Font.ExtraBold
                labelsColor: page.Material.foreground
                labelsVisible: QMLAudio.audioMeasuring
                gridLineColor: Qt.rgba(1, 1, 1, 0.15)
                min: new Date()
                max: new Date()
            }

            LineSeries {
                id: lceqSeries

                name: page.seriesName("LCeq", DataMusicRecordMgr.lCeqOverrunCount,
                                      DataMusicRecordMgr.lCeqOverrunTime)
                axisX: timeAxis
                axisY: valueAxis
                color: "#ea4ef8"
                width: 2.5
            }

            LineSeries {
                id: laeqSeries

                name: page.seriesName("LAeq", DataMusicRecordMgr.lAeqOverrunCount,
                                      DataMusicRecordMgr.lAeqOverrunTime)
                axisX: timeAxis
                axisY: valueAxis
                color: "#4e88f8"
                width: 2.5
            }

            LineSeries {
                id: limitCSeries

                name: "LCeq Max"
                axisX: timeAxis
                axisY: valueAxis
                color: "#ff0000"
                width: 2.5
                style: Qt.SolidLine
            }

            LineSeries {
                id: limitASeries

                name: "LAeq Max"
                axisX: timeAxis
                axisY: valueAxis
                color: "#ff0000"
                width: 2.5
                style: Qt.DotLine
            }

            VXYModelMapper {
                model: QMLAudio.realTimeModel
                series: lceqSeries
                firstRow: 0
                xColumn: 0
                yColumn: 2
            }

            VXYModelMapper {
                model: QMLAudio.realTimeModel
                series: laeqSeries
                firstRow: 0
                xColumn: 0
                yColumn: 1
            }
        }

        Label {
            id: footer

            objectName: "footerLabel"
            Layout.alignment: Qt.AlignRight
            Layout.margins: 5
            textFormat: Text.StyledText
            linkColor: page.Material.accent
            text: "<b>" + qsTr("Software") + " " + AppInfo.applicationName + " v"
                  + AppInfo.applicationVersion + "  - </b><a href=\"http://"
                  + AppInfo.organizationWebsite + "\">" + AppInfo.organizationWebsite
                  + "</a><b> - </b><a href=\"mailto:" + AppInfo.organizationContact
                  + "?Subject=Contact\">" + AppInfo.organizationContact + "</a>"

            onLinkActivated: {
                if (page.linksOpen(Qt.platform.pluginName))
                    Qt.openUrlExternally(link)
            }
        }
    }
}
