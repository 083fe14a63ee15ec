import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import EngineAPI 1.0
import "qrc:/qml/qml"

// A whole room correction on the correction page with music playing into the microphone, then a
// rehearsal on the measurement pages; the pages are pictured on the way.
Item {
    id: root

    property int shown: 0

    // The page area of the device's window: its 1280 x 565 less the header and the side bar.
    width: 1222
    height: 509

    Connections {
        target: QMLAudio
        function onError(message) {
            console.log("error", message)
        }
    }

    CorrectionPage {
        id: correctionPage

        anchors.fill: parent
        visible: root.shown === 0
    }

    MeasurementPage {
        id: measurementPage

        anchors.fill: parent
        visible: root.shown === 1
    }

    RealTimePage {
        id: realTimePage

        anchors.fill: parent
        visible: root.shown === 2
    }

    Component {
        id: widgetComponent

        MeasurementWidgetItem {
            width: 960
            height: 540
            visible: true
        }
    }

    TestCase {
        id: testCase

        name: "CorrectionRoad"
        when: windowShown

        function button(name) {
            var found = findChild(correctionPage, name)
            verify(found !== null, name)
            return found
        }

        function click(name) {
            var b = button(name)
            verify(b.enabled, name + " enabled")
            mouseClick(b)
        }

        function answerYes() {
            var dialog = correctionPage.confirmDialog
            tryVerify(function() { return dialog.opened }, 3000)
            var yes = dialog.standardButton(Dialog.Yes)
            verify(yes !== null)
            mouseClick(yes)
            tryVerify(function() { return !dialog.visible }, 3000)
        }

        // Saves a picture of the page shown and checks that it holds a drawing.
        function picture(item, fileName) {
            var path = LiveTest.screenshotDir + "/" + fileName
            var image = grabImage(item)
            image.save(path)
            var facts = LiveTest.pictureFacts(path)
            compare(facts[0], item.width)
            compare(facts[1], item.height)
            verify(facts[2] > 20, "colours " + facts[2])
        }

        function answerNo() {
            var dialog = correctionPage.confirmDialog
            tryVerify(function() { return dialog.opened }, 3000)
            mouseClick(dialog.standardButton(Dialog.No))
            tryVerify(function() { return !dialog.visible }, 3000)
        }

        // A room step of a few seconds of sound, stopped and applied.
        function validatedRoomStep() {
            click("roomStartButton")
            compare(QMLAudio.recordState, RecordState.RoomCalibration)
            tryVerify(function() { return QMLAudio.correctionModel.rowCount() >= 10 }, 20000)
            click("roomStartButton")
            compare(QMLAudio.recordState, RecordState.RoomCalibrationDone)
            click("roomApplyButton")
            answerYes()
            compare(QMLAudio.recordState, RecordState.RoomCalibrationValidated)
        }

        // The console step started, with its countdown running.
        function runningConsoleStep() {
            click("consoleStartButton")
            compare(QMLAudio.recordState, RecordState.ConsoleCalibration)
            compare(correctionPage.countValue, 30)
            verify(!button("consoleApplyButton").enabled)
            tryVerify(function() { return correctionPage.countdown.running }, 5000)
        }

        function expectNoWarnings() {
            var warnings = LiveTest.takeWarnings()
            verify(warnings.length === 0, "Warnings: " + warnings.join(" | "))
        }

        function initTestCase() {
            LiveTest.recordWarnings()
            LiveTest.takeWarnings()
        }

        function cleanup() {
            correctionPage.countdown.interval = 1000
            expectNoWarnings()
        }

        // Pause and resume, No, Cancel after the room step, Stop of the console step: the ways
        // back.
        function test_1_waysBack() {
            root.shown = 0
            // A fresh venue: no calibration of the room yet.
            compare(QMLAudio.recordState, RecordState.Idle)
            var picturesBefore = LiveTest.files(QMLAudio.calDir, "musiccalibration_*.png").length

            click("roomStartButton")
            compare(QMLAudio.recordState, RecordState.RoomCalibration)
            verify(!button("cancelButton").enabled)
            verify(!findChild(correctionPage, "correctionTable").visible)
            tryVerify(function() { return QMLAudio.correctionModel.rowCount() >= 5 }, 20000)
            click("pauseButton")
            compare(QMLAudio.recordState, RecordState.RoomCalibrationPaused)
            compare(button("pauseButton").text, "Resume")
            verify(!button("roomStartButton").enabled)
            click("pauseButton")
            compare(QMLAudio.recordState, RecordState.RoomCalibration)
            tryVerify(function() { return QMLAudio.correctionModel.rowCount() >= 10 }, 20000)

            // Stop: the picture of the page with the room's chart is saved.
            compare(button("roomStartButton").text, "Stop")
            click("roomStartButton")
            compare(QMLAudio.recordState, RecordState.RoomCalibrationDone)
            var pictures = []
            tryVerify(function() {
                pictures = LiveTest.files(QMLAudio.calDir, "musiccalibration_*.png")
                return pictures.length === picturesBefore + 1
            }, 5000)
            verify(/^musiccalibration_\d{14}\.png$/.test(pictures[pictures.length - 1]))
            // The room rows are filled, the others still empty.
            var rows = QMLAudio.corrections
            verify(typeof rows[1].measureList[0] === "number")
            compare(rows[2].measureList[0], "")
            compare(findChild(correctionPage, "cell2_0").text, "")

            // No keeps the room step as it is.
            click("roomApplyButton")
            answerNo()
            compare(QMLAudio.recordState, RecordState.RoomCalibrationDone)
            // Cancel returns to the room's last calibration (none here).
            click("cancelButton")
            compare(QMLAudio.recordState, RecordState.Idle)

            // Cancel after the room step was applied.
            validatedRoomStep()
            verify(button("cancelButton").enabled)
            verify(!button("roomStartButton").enabled)
            click("cancelButton")
            compare(QMLAudio.recordState, RecordState.Idle)

            // Stop of the console step before its end.
            validatedRoomStep()
            runningConsoleStep()
            click("consoleStartButton")
            compare(QMLAudio.recordState, RecordState.RoomCalibrationValidated)
            compare(correctionPage.countValue, 30)
            verify(!correctionPage.countdown.running)
            verify(!button("consoleApplyButton").enabled)
            click("cancelButton")
            compare(QMLAudio.recordState, RecordState.Idle)
        }

        // The console step ended by its countdown (made quicker here): 00 and Apply.
        function test_2_consoleStepEndedByTheCountdown() {
            root.shown = 0
            validatedRoomStep()
            correctionPage.countdown.interval = 50
            runningConsoleStep()
            tryCompare(QMLAudio, "recordState", RecordState.ConsoleCalibrationDone, 10000)
            compare(correctionPage.countValue, 0)
            compare(findChild(correctionPage, "countdownLabel").text, "00")
            verify(button("consoleApplyButton").enabled)
            verify(button("cancelButton").enabled)
            click("cancelButton")
            compare(QMLAudio.recordState, RecordState.Idle)
            compare(correctionPage.countValue, 30)
        }

        // The console step ended by the 31 seconds of elapsed time while the countdown has not
        // reached 00 (its ticks held back here): it shows 00 all the same and can be applied;
        // the calibration is then complete and adopted.
        function test_3_consoleStepEndedByTheElapsedTime() {
            root.shown = 0
            validatedRoomStep()
            runningConsoleStep()
            correctionPage.countdown.stop()
            verify(correctionPage.countValue > 0)
            tryCompare(QMLAudio, "recordState", RecordState.ConsoleCalibrationDone, 40000)
            compare(correctionPage.countValue, 0)
            compare(findChild(correctionPage, "countdownLabel").text, "00")
            verify(button("consoleApplyButton").enabled)
            var rows = QMLAudio.corrections
            for (var r = 1; r <= 6; ++r)
                verify(typeof rows[r].measureList[3] === "number", "row " + r)
            picture(correctionPage, "correction.png")

            click("consoleApplyButton")
            answerYes()
            compare(QMLAudio.recordState, RecordState.ReadyForMeasurement)
            compare(correctionPage.countValue, 30)
            verify(!button("consoleApplyButton").enabled)

            // The calibration adopted is a complete file of the room.
            verify(DataMusicRecordMgr.correctionName !== "")
            var text = LiveTest.readText(QMLAudio.calDir + "/" + DataMusicRecordMgr.correctionName
                                         + ".txt")
            verify(text.indexOf("CALIBRATION RESULTS") >= 0, text.substring(0, 200))
            // What the header's recording buttons need: a calibrated microphone and a loaded
            // calibration.
            verify(QMLAudioDevicesInfo.currentDevice.calibrated)
            verify(QMLAudio.recordState >= RecordState.ReadyForMeasurement)
        }

        function test_4_rehearsalOnTheMeasurementPages() {
            QMLAudio.recordMode = RecordMode.Rehearsals
            verify(QMLAudio.audioMeasuring)
            compare(QMLAudio.recordState, RecordState.Measurement)
            tryVerify(function() { return QMLAudio.slowLAeq > 0 }, 10000)
            // The history of a rehearsal going on for three quarters of an hour.
            LiveTest.addEarlierMinutes(45, QMLAudio.slowLAeq, QMLAudio.slowLCeq)
            compare(QMLAudio.realTimeModel.rowCount(), 45)

            root.shown = 1
            var slow = findChild(measurementPage, "slowItemA")
            compare(slow.measureValue, String(Math.round(QMLAudio.slowLAeq)))
            wait(300)
            picture(measurementPage, "measurement.png")

            root.shown = 2
            compare(findChild(realTimePage, "correctionLabel").text,
                    qsTr("Correction applied") + " : " + DataMusicRecordMgr.correctionName)
            wait(300)
            picture(realTimePage, "realtime.png")

            // The public widget during the same rehearsal.
            var widget = createTemporaryObject(widgetComponent, testCase)
            waitForRendering(widget.contentItem)
            compare(findChild(widget.contentItem, "widgetLAeq").measureValue,
                    String(Math.round(QMLAudio.slowLAeq)))
            picture(widget.contentItem, "widget.png")

            QMLAudio.recordMode = RecordMode.Undefined
            verify(!QMLAudio.audioMeasuring)
            root.shown = 1
            compare(findChild(measurementPage, "slowItemA").measureValue, "-")
        }
    }
}
