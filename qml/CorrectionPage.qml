import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import QtCharts 2.3
import EngineAPI 1.0

// The room's spectral correction in two steps: a room measurement while music plays (started,
// paused, resumed, stopped, then applied or cancelled) and a 31-second console measurement ended
// by a countdown. The buttons only step the audio interface's state and are enabled from it.
Page {
    id: page

    property string name: "Correction"
    // The main window, for its time stamps; the page also works without one.
    property var mainWindow: null
    // The last picture of a room step asked for: the window tells of every other picture.
    property string calibrationPicture: ""
    // Seconds left of the console measurement; 0 once it has ended.
    property int countValue: 30
    readonly property int recordState: QMLAudio.recordState
    readonly property bool microphoneCalibrated: QMLAudioDevicesInfo.currentDevice !== null
                                                 && QMLAudioDevicesInfo.currentDevice.calibrated
    // A sensitivity calibration of the microphone is running: a correction measured across two
    // sensitivities would be wrong for every later measurement of the room.
    readonly property bool sensitivityCalibrating: QMLAudioDevicesInfo.calibrationStarted
    readonly property alias countdown: countdown
    readonly property alias confirmDialog: confirmDialog

    // Sized by the swipe view; the size of its content does not size the page.
    implicitWidth: 1152
    implicitHeight: 509

    function roomStartEnabled(state, calibrated, establishment, room, calibrating) {
        if (state === RecordState.RoomCalibration)
            return true
        if (!calibrated || establishment === "" || room === "" || calibrating)
            return false
        return state === RecordState.Undefined || state === RecordState.Idle
                || state === RecordState.RoomCalibrationDone
                || state === RecordState.ReadyForMeasurement
    }

    function roomApplyEnabled(state) {
        return state === RecordState.RoomCalibrationDone
    }

    // The room step can be abandoned until the whole calibration is applied.
    function cancelEnabled(state) {
        return state === RecordState.RoomCalibrationDone
                || state === RecordState.RoomCalibrationValidated
                || state === RecordState.ConsoleCalibrationDone
    }

    function pauseEnabled(state) {
        return state === RecordState.RoomCalibration || state === RecordState.RoomCalibrationPaused
    }

    function consoleStartEnabled(state, calibrating) {
        if (state === RecordState.ConsoleCalibration)
            return true
        return !calibrating && (state === RecordState.RoomCalibrationValidated
                                || state === RecordState.ConsoleCalibrationDone)
    }

    function consoleApplyEnabled(state, count) {
        return count === 0 && state === RecordState.ConsoleCalibrationDone
    }

    // Milliseconds as hh:mm:ss, with the day count and "j " in front past a day.
    function elapsedText(ms) {
        if (!isFinite(ms) || ms < 0)
            ms = 0
        var seconds = Math.floor(ms / 1000)
        var days = Math.floor(seconds / 86400)
        var h = Math.floor(seconds / 3600) % 24
        var m = Math.floor(seconds / 60) % 60
        var s = seconds % 60
        var text = (h < 10 ? "0" : "") + h + ":" + (m < 10 ? "0" : "") + m + ":" + (s < 10 ? "0" : "") + s
        return days > 0 ? days + "j " + text : text
    }

    function countText(count) {
        return (count < 10 ? "0" : "") + count
    }

    function captionText(correctionDate, origA, origC) {
        var text = qsTr("Spectral correction display") + " : "
        if (correctionDate instanceof Date && !isNaN(correctionDate.getTime()))
            return text + correctionDate.toLocaleString(Qt.locale(), Locale.ShortFormat)
        return text + (isFinite(origA) ? Math.round(origA) : "-") + " dBA | "
                + (isFinite(origC) ? Math.round(origC) : "-") + " dBC"
    }

    function formattedDate(d) {
        return mainWindow ? mainWindow.formattedDate(d) : Qt.formatDateTime(d, "yyyyMMddhhmmss")
    }

    function calibrationPicturePath(folder, d) {
        return folder + "/musiccalibration_" + formattedDate(d) + ".png"
    }

    // The x range of the room chart; a single point still gets a span of one.
    function xRange(xMin, xMax) {
        var min = isFinite(xMin) ? xMin : 0
        var max = isFinite(xMax) ? xMax : min
        return { "min": min, "max": max > min ? max : min + 1 }
    }

    function roomStartStopClicked() {
        if (recordState === RecordState.RoomCalibration) {
            // The picture shows the page with the room's chart, before the state moves on.
            calibrationPicture = calibrationPicturePath(QMLAudio.calDir, new Date())
            AcqMgr.takeScreenshot(calibrationPicture)
            QMLAudio.recordState = RecordState.RoomCalibrationDone
        } else {
            QMLAudio.recordState = RecordState.RoomCalibration
        }
    }

    function pauseResumeClicked() {
        QMLAudio.recordState = recordState === RecordState.RoomCalibration
                ? RecordState.RoomCalibrationPaused : RecordState.RoomCalibration
    }

    function cancelClicked() {
        QMLAudio.recordState = RecordState.Undefined
    }

    function consoleStartStopClicked() {
        if (recordState === RecordState.ConsoleCalibration) {
            countdown.stop()
            QMLAudio.recordState = RecordState.RoomCalibrationValidated
            countValue = 30
        } else {
            QMLAudio.recordState = RecordState.ConsoleCalibration
            countValue = 30
        }
    }

    // Ends the console measurement, whichever of the countdown and the elapsed time comes first.
    function endConsoleStep() {
        countdown.stop()
        countValue = 0
        QMLAudio.recordState = RecordState.ConsoleCalibrationDone
    }

    function countdownTick() {
        if (recordState !== RecordState.ConsoleCalibration) {
            countdown.stop()
            return
        }
        if (countValue === 0)
            endConsoleStep()
        else
            countValue = countValue - 1
    }

    function confirmAccepted() {
        if (recordState === RecordState.RoomCalibrationDone) {
            QMLAudio.recordState = RecordState.RoomCalibrationValidated
        } else if (recordState === RecordState.ConsoleCalibrationDone) {
            QMLAudio.recordState = RecordState.ReadyForMeasurement
            countValue = 30
        }
    }

    onRecordStateChanged: {
        // Leaving the console step by any other way puts the countdown back.
        if (recordState !== RecordState.ConsoleCalibration
                && recordState !== RecordState.ConsoleCalibrationDone) {
            countdown.stop()
            countValue = 30
        }
    }

    Connections {
        target: QMLAudio

        function onOrigLAeqChanged() {
            // The first processed second of the console step starts the countdown.
            if (page.recordState === RecordState.ConsoleCalibration && !countdown.running
                    && page.countValue === 30)
                countdown.start()
        }
        function onElapsedTimeChanged() {
            if (page.recordState === RecordState.ConsoleCalibration
                    && QMLAudio.elapsedTime >= 31000)
                page.endConsoleStep()
        }
    }

    Timer {
        id: countdown

        interval: 1000
        repeat: true
        onRunningChanged: {
            if (running)
                page.countValue = 30
        }
        onTriggered: page.countdownTick()
    }

    Dialog {
        id: confirmDialog

        objectName: "confirmDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Confirm Values") + " : "
        standardButtons: Dialog.No | Dialog.Yes

        onAccepted: page.confirmAccepted()

        Label {
            text: qsTr("Are you sure you want to confirm these values ?")
        }
    }

    component Badge: Rectangle {
        property alias number: badgeText.text

        Layout.preferredWidth: 30
        Layout.preferredHeight: 30
        Layout.alignment: Qt.AlignVCenter
        color: Material.color(Material.Grey, Material.Shade700)

        Label {
            id: badgeText

            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "white"
            font.bold: true
            font.pointSize: 15
            fontSizeMode: Text.Fit
            minimumPointSize: 4
        }
    }

    ScrollView {
        id: scrollView

        anchors.fill: parent
        contentWidth: availableWidth
        clip: true
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        // The step buttons grow past their usual width when a translation of their text needs it.
        GridLayout {
            id: grid

            width: scrollView.availableWidth
            columns: 6
            rowSpacing: 0
            columnSpacing: 5

            RowLayout {
                Layout.row: 0
                Layout.column: 0
                Layout.columnSpan: 3
                Layout.margins: 5
                spacing: 10

                Badge {
                    number: "1."
                }
                Label {
                    font.bold: true
                    text: qsTr("Room measuring")
                }
            }

            RowLayout {
                Layout.row: 0
                Layout.column: 3
                Layout.columnSpan: 3
                Layout.margins: 5
                spacing: 10

                Badge {
                    number: "2."
                }
                Label {
                    font.bold: true
                    text: qsTr("Console measuring")
                }
            }

            CustomToolButton {
                id: roomStartButton

                objectName: "roomStartButton"
                readonly property bool stopping: page.recordState === RecordState.RoomCalibration

                Layout.row: 1
                Layout.column: 0
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: implicitContentWidth + leftPadding + rightPadding
                checkable: false
                highlighted: true
                enabled: page.roomStartEnabled(page.recordState, page.microphoneCalibrated,
                                               AppSettings.establishment, AppSettings.currentRoom,
                                               page.sensitivityCalibrating)
                text: stopping ? qsTr("Stop") : qsTr("Start")
                icon.source: stopping ? "qrc:/qml/qml/images/svg/stop_circle_black_24dp.svg"
                                      : "qrc:/qml/qml/images/svg/fiber_manual_record_black_24dp.svg"
                Material.accent: stopping ? Material.Red : Material.Green
                onClicked: page.roomStartStopClicked()
            }

            Label {
                objectName: "elapsedLabel"
                Layout.row: 1
                Layout.column: 1
                Layout.rowSpan: 2
                Layout.alignment: Qt.AlignCenter
                font.pointSize: page.font.pointSize * 2
                text: page.recordState === RecordState.RoomCalibration
                      || page.recordState === RecordState.RoomCalibrationPaused
                      ? page.elapsedText(QMLAudio.elapsedTime) : page.elapsedText(0)
            }

            CustomToolButton {
                objectName: "roomApplyButton"
                Layout.row: 1
                Layout.column: 2
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: implicitContentWidth + leftPadding + rightPadding
                checkable: false
                highlighted: true
                enabled: page.roomApplyEnabled(page.recordState)
                text: qsTr("Apply")
                icon.source: "qrc:/qml/qml/images/svg/check_black_24dp.svg"
                Material.accent: Material.LightBlue
                onClicked: confirmDialog.open()
            }

            CustomToolButton {
                objectName: "cancelButton"
                Layout.row: 2
                Layout.column: 0
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: implicitContentWidth + leftPadding + rightPadding
                checkable: false
                highlighted: true
                enabled: page.cancelEnabled(page.recordState)
                text: qsTr("Cancel")
                icon.source: "qrc:/qml/qml/images/svg/clear_black_24dp.svg"
                Material.accent: Material.Red
                onClicked: page.cancelClicked()
            }

            CustomToolButton {
                objectName: "pauseButton"
                readonly property bool pausing: page.recordState === RecordState.RoomCalibration

                Layout.row: 2
                Layout.column: 2
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: implicitContentWidth + leftPadding + rightPadding
                checkable: false
                highlighted: true
                enabled: page.pauseEnabled(page.recordState)
                text: pausing ? qsTr("Pause") : qsTr("Resume")
                icon.source: pausing ? "qrc:/qml/qml/images/svg/mic_black_24dp.svg"
                                     : "qrc:/qml/qml/images/svg/mic_off_black_24dp.svg"
                onClicked: page.pauseResumeClicked()
            }

            CustomToolButton {
                objectName: "consoleStartButton"
                readonly property bool stopping: page.recordState === RecordState.ConsoleCalibration

                Layout.row: 1
                Layout.column: 3
                Layout.rowSpan: 2
                Layout.alignment: Qt.AlignCenter
                Layout.minimumWidth: implicitContentWidth + leftPadding + rightPadding
                checkable: false
                highlighted: true
                enabled: page.consoleStartEnabled(page.recordState, page.sensitivityCalibrating)
                text: stopping ? qsTr("Stop") : qsTr("Start")
                icon.source: stopping ? "qrc:/qml/qml/images/svg/stop_circle_black_24dp.svg"
                                      : "qrc:/qml/qml/images/svg/fiber_manual_record_black_24dp.svg"
                Material.accent: stopping ? Material.Red : Material.Green
                onClicked: page.consoleStartStopClicked()
            }

            Label {
                objectName: "countdownLabel"
                Layout.row: 1
                Layout.column: 4
                Layout.rowSpan: 2
                Layout.alignment: Qt.AlignCenter
                font.bold: true
                font.pointSize: page.font.pointSize * 4
                text: page.countText(page.countValue)
            }

            CustomToolButton {
                objectName: "consoleApplyButton"
                Layout.row: 1
                Layout.column: 5
                Layout.rowSpan: 2
                Layout.alignment: Qt.AlignCenter
                Layout.minimumWidth: implicitContentWidth + leftPadding + rightPadding
                checkable: false
                highlighted: true
                enabled: page.consoleApplyEnabled(page.recordState, page.countValue)
                text: qsTr("Apply")
                icon.source: "qrc:/qml/qml/images/svg/check_black_24dp.svg"
                Material.accent: Material.LightBlue
                onClicked: confirmDialog.open()
            }

            Label {
                objectName: "captionLabel"
                Layout.row: 3
                Layout.column: 0
                Layout.columnSpan: 6
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.alignment: Qt.AlignTop
                horizontalAlignment: Text.AlignHCenter
                font.bold: true
                text: page.captionText(DataMusicRecordMgr.correctionDateTime, QMLAudio.origLAeq,
                                       QMLAudio.origLCeq)
            }

            CorrectionTableView {
                objectName: "correctionTable"
                Layout.row: 4
                Layout.column: 0
                Layout.columnSpan: 6
                Layout.preferredWidth: scrollView.availableWidth
                Layout.preferredHeight: page.height * 2 / 3
                visible: page.recordState !== RecordState.RoomCalibration
                         && page.recordState !== RecordState.RoomCalibrationPaused
            }

            ChartView {
                id: chart

                objectName: "correctionChart"
                readonly property var range: page.xRange(QMLAudio.correctionModel.xMin,
                                                         QMLAudio.correctionModel.xMax)

                Layout.row: 5
                Layout.column: 0
                Layout.columnSpan: 6
                Layout.preferredWidth: scrollView.availableWidth
                Layout.preferredHeight: page.height * 2 / 3
                z: -1
                antialiasing: true
                animationOptions: ChartView.NoAnimation
                dropShadowEnabled: true
                backgroundColor: "transparent"
                margins.top: 5
                margins.bottom: 5
                margins.left: 5
                margins.right: 5
                title: qsTr("Temporal LCeq/LAeq Room Evolution") + " ("
                       + AppSettings.fastIntegrationTime + "s)"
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
                    id: levelAxis

                    min: 70
                    max: 110
                    tickCount: 5
                    minorTickCount: 1
                    labelFormat: "%d"
                    labelsFont.weight: Font.ExtraBold
                    labelsColor: page.Material.foreground
                    gridLineColor: Qt.rgba(1, 1, 1, 0.15)
                    minorGridLineColor: Qt.rgba(1, 1, 1, 0.07)
                }

                ValueAxis {
                    id: indexAxis

                    objectName: "indexAxis"
                    min: chart.range.min
                    max: chart.range.max
                    tickCount: 10
                    labelFormat: "%d"
                    labelsColor: page.Material.foreground
                    gridLineColor: Qt.rgba(1, 1, 1, 0.15)
                }

                LineSeries {
                    id: laeqSeries

                    name: "LAeq"
                    axisX: indexAxis
                    axisY: levelAxis
                    color: "#4e88f8"
                }

                LineSeries {
                    id: lceqSeries

                    name: "LCeq"
                    axisX: indexAxis
                    axisY: levelAxis
                    color: "#ea4ef8"
                }

                VXYModelMapper {
                    model: QMLAudio.correctionModel
                    series: laeqSeries
                    firstRow: 0
                    xColumn: 0
                    yColumn: 1
                }

                VXYModelMapper {
                    model: QMLAudio.correctionModel
                    series: lceqSeries
                    firstRow: 0
                    xColumn: 0
                    yColumn: 2
                }
            }
        }
    }
}
