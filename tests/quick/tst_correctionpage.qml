import QtQuick 2.15
import QtTest 1.15
import EngineAPI 1.0
import "qrc:/qml/qml"

// The correction page's rules with the real settings store, recorder and audio interface; the
// whole calibration with sound runs in the live pages' test.
ControlTestCase {
    id: testCase

    name: "CorrectionPage"
    width: 1152
    height: 509

    CorrectionPage {
        id: page

        anchors.fill: parent
    }

    CorrectionTableView {
        id: table

        width: 640
        height: 360
    }

    // The six buttons in each state, with a calibrated microphone, a venue and a room, and no
    // sensitivity calibration running: room Start/Stop, room Apply, Cancel, Pause/Resume,
    // console Start/Stop, console Apply (countdown at 00 after a console step).
    function test_enableMatrix_data() {
        var S = RecordState
        return [
            { tag: "Undefined", state: S.Undefined, count: 30, buttons: [1, 0, 0, 0, 0, 0] },
            { tag: "Idle", state: S.Idle, count: 30, buttons: [1, 0, 0, 0, 0, 0] },
            { tag: "RoomCalibration", state: S.RoomCalibration, count: 30, buttons: [1, 0, 0, 1, 0, 0] },
            { tag: "RoomCalibrationPaused", state: S.RoomCalibrationPaused, count: 30, buttons: [0, 0, 0, 1, 0, 0] },
            { tag: "RoomCalibrationDone", state: S.RoomCalibrationDone, count: 30, buttons: [1, 1, 1, 0, 0, 0] },
            { tag: "RoomCalibrationValidated", state: S.RoomCalibrationValidated, count: 30, buttons: [0, 0, 1, 0, 1, 0] },
            { tag: "ConsoleCalibration", state: S.ConsoleCalibration, count: 12, buttons: [0, 0, 0, 0, 1, 0] },
            { tag: "ConsoleCalibrationDone", state: S.ConsoleCalibrationDone, count: 0, buttons: [0, 0, 1, 0, 1, 1] },
            { tag: "ReadyForMeasurement", state: S.ReadyForMeasurement, count: 30, buttons: [1, 0, 0, 0, 0, 0] },
            { tag: "Measurement", state: S.Measurement, count: 30, buttons: [0, 0, 0, 0, 0, 0] }
        ]
    }

    function test_enableMatrix(data) {
        var enabled = [
            page.roomStartEnabled(data.state, true, "Le Club", "Main Hall", false),
            page.roomApplyEnabled(data.state),
            page.cancelEnabled(data.state),
            page.pauseEnabled(data.state),
            page.consoleStartEnabled(data.state, false),
            page.consoleApplyEnabled(data.state, data.count)
        ]
        compare(enabled.map(function(e) { return e ? 1 : 0 }), data.buttons)
    }

    // Room Start needs a calibrated microphone, a venue, a room and no sensitivity calibration
    // running; Stop stays possible.
    function test_roomStartConditions_data() {
        var S = RecordState
        return [
            { tag: "uncalibrated", state: S.Idle, calibrated: false, est: "Le Club", room: "Main Hall", calibrating: false, enabled: false },
            { tag: "no establishment", state: S.Idle, calibrated: true, est: "", room: "Main Hall", calibrating: false, enabled: false },
            { tag: "no room", state: S.ReadyForMeasurement, calibrated: true, est: "Le Club", room: "", calibrating: false, enabled: false },
            { tag: "sensitivity calibration", state: S.Idle, calibrated: true, est: "Le Club", room: "Main Hall", calibrating: true, enabled: false },
            { tag: "stop during a sensitivity calibration", state: S.RoomCalibration, calibrated: true, est: "Le Club", room: "Main Hall", calibrating: true, enabled: true }
        ]
    }

    function test_roomStartConditions(data) {
        compare(page.roomStartEnabled(data.state, data.calibrated, data.est, data.room,
                                      data.calibrating), data.enabled)
    }

    function test_consoleStartDuringASensitivityCalibration() {
        verify(!page.consoleStartEnabled(RecordState.RoomCalibrationValidated, true))
        verify(!page.consoleStartEnabled(RecordState.ConsoleCalibrationDone, true))
        // Stopping a running console step stays possible.
        verify(page.consoleStartEnabled(RecordState.ConsoleCalibration, true))
    }

    // The page's own buttons follow the same rules from the real objects.
    function test_buttonsFollowTheState() {
        compare(findChild(page, "roomStartButton").enabled,
                page.roomStartEnabled(QMLAudio.recordState, page.microphoneCalibrated,
                                      AppSettings.establishment, AppSettings.currentRoom,
                                      QMLAudioDevicesInfo.calibrationStarted))
        compare(findChild(page, "cancelButton").enabled, page.cancelEnabled(QMLAudio.recordState))
        verify(!findChild(page, "consoleApplyButton").enabled)
        compare(findChild(page, "countdownLabel").text, "30")
        compare(findChild(page, "roomStartButton").text, "Start")
        compare(findChild(page, "pauseButton").text, "Resume")
    }

    function test_cellText_data() {
        return [
            { tag: "header band", row: 0, column: 0, entry: 31, text: "31" },
            { tag: "header total", row: 0, column: 10, entry: "LAeq", text: "LAeq" },
            { tag: "total placeholder", row: 1, column: 11, entry: 0, text: "" },
            { tag: "total of the other weighting", row: 4, column: 10, entry: 0, text: "" },
            { tag: "band at 0", row: 3, column: 4, entry: 0, text: "0.00" },
            { tag: "not computed yet", row: 2, column: 3, entry: "", text: "" },
            { tag: "two decimals", row: 1, column: 5, entry: 96.125, text: "96.13" },
            { tag: "whole number", row: 1, column: 5, entry: 96, text: "96.00" },
            { tag: "negative", row: 3, column: 1, entry: -0.674, text: "-0.67" },
            { tag: "total", row: 1, column: 10, entry: 120.371, text: "120.37" },
            { tag: "text", row: 5, column: 2, entry: "n/a", text: "n/a" },
            { tag: "minus infinity", row: 2, column: 10, entry: -Infinity, text: "-" },
            { tag: "not a number", row: 3, column: 2, entry: NaN, text: "-" }
        ]
    }

    function test_cellText(data) {
        compare(table.cellText(data.row, data.column, data.entry), data.text)
    }

    // The recorder's table as it is before any calibration: the header, and empty rows that do
    // not read as a 0.00 dB correction.
    function test_tableFromTheRecorder() {
        waitForRendering(table)
        compare(findChild(table, "rowLabel0").text, "Octave ( Hz )")
        compare(findChild(table, "cell0_0").text, "31")
        compare(findChild(table, "cell0_9").text, "16000")
        compare(findChild(table, "cell0_11").text, "LCeq")
        compare(findChild(table, "rowLabel3").text, "Correction appliquee ( dBA )")
        var row = QMLAudio.corrections[3].measureList
        for (var c = 0; c < 12; ++c) {
            if (row[c] === "")
                compare(findChild(table, "cell3_" + c).text, "")
        }
    }

    function test_elapsedText_data() {
        return [
            { tag: "zero", ms: 0, text: "00:00:00" },
            { tag: "an hour and more", ms: 3723000, text: "01:02:03" },
            { tag: "past a day", ms: 90061000, text: "1j 01:01:01" },
            { tag: "negative", ms: -5, text: "00:00:00" },
            { tag: "not a number", ms: NaN, text: "00:00:00" }
        ]
    }

    function test_elapsedText(data) {
        compare(page.elapsedText(data.ms), data.text)
    }

    function test_countText() {
        compare(page.countText(0), "00")
        compare(page.countText(7), "07")
        compare(page.countText(30), "30")
    }

    function test_caption() {
        compare(page.captionText(new Date(NaN), 94.4, 101.6),
                "Spectral correction display : 94 dBA | 102 dBC")
        compare(page.captionText(undefined, -Infinity, NaN),
                "Spectral correction display : - dBA | - dBC")
        var date = new Date(2026, 2, 7, 20, 21, 5)
        compare(page.captionText(date, 94, 100), "Spectral correction display : "
                + date.toLocaleString(Qt.locale(), Locale.ShortFormat))
    }

    function test_calibrationPicturePath() {
        compare(page.calibrationPicturePath("/data/KESTRALUM", new Date(2026, 2, 7, 9, 5, 3)),
                "/data/KESTRALUM/musiccalibration_20260307090503.png")
    }

    // The room chart's x range: a single point or none still spans one unit.
    function test_xRange() {
        compare(page.xRange(0, 0), { "min": 0, "max": 1 })
        compare(page.xRange(3, 3), { "min": 3, "max": 4 })
        compare(page.xRange(0, 120), { "min": 0, "max": 120 })
    }

    // A countdown tick outside the console step stops the countdown and changes nothing.
    function test_tickOutsideTheConsoleStep() {
        verify(QMLAudio.recordState !== RecordState.ConsoleCalibration)
        page.countdown.start()
        compare(page.countValue, 30)
        page.countValue = 12
        page.countdownTick()
        verify(!page.countdown.running)
        compare(page.countValue, 12)
        page.countValue = 30
    }
}
