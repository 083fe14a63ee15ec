import QtQuick 2.15
import QtTest 1.15
import EngineAPI 1.0
import "qrc:/qml/qml"

// The real-time page with the real settings store, recorder and audio interface; its axis
// algorithm with a fixed now.
ControlTestCase {
    id: testCase

    name: "RealTimePage"
    width: 1152
    height: 509

    RealTimePage {
        id: page

        anchors.fill: parent
    }

    function at(hours, minutes, seconds) {
        return new Date(2026, 2, 7, hours, minutes, seconds || 0).getTime()
    }

    function test_timeAxis_emptyModelShowsTheQuarterAndTheNext() {
        var range = page.timeAxisRange(at(20, 21), 0, 0, 0, 0, 0)
        compare(range.min, at(20, 15))
        compare(range.max, at(20, 45))
        compare(range.stepMinutes, 15)
        compare(range.tickCount, 3)
    }

    function test_timeAxis_firstPoint() {
        // The range so far is from an earlier measurement; the first point starts anew.
        var range = page.timeAxisRange(at(20, 40), 1, at(20, 21, 37), at(20, 21, 37),
                                       at(18, 0), at(18, 30))
        compare(range.min, at(20, 15))
        compare(range.max, at(20, 45))
        compare(range.stepMinutes, 15)
    }

    function test_timeAxis_threeHoursGoOnWholeHours() {
        var first = at(20, 21, 37)
        var last = at(23, 21, 37)
        // The refresh of each new point widens the range from where it was.
        var range = page.timeAxisRange(at(23, 22), 181, first, last, at(20, 15), at(20, 45))
        compare(range.min, at(20, 15))
        compare(range.max, at(23, 30))
        compare(range.stepMinutes, 15)
        range = page.timeAxisRange(at(23, 22), 181, first, last, range.min, range.max)
        compare(range.stepMinutes, 60)
        var start = new Date(range.min)
        compare(start.getHours(), 20)
        compare(start.getMinutes(), 0)
        compare(range.max - range.min, range.stepMinutes * 60000 * (range.tickCount - 1))
        verify(range.max >= last)
        // Stable from there on.
        var again = page.timeAxisRange(at(23, 22), 181, first, last, range.min, range.max)
        compare(again.min, range.min)
        compare(again.max, range.max)
        compare(again.stepMinutes, 60)
    }

    function test_timeAxis_oneHourGoesOnHalfHours() {
        var range = page.timeAxisRange(at(21, 30), 70, at(20, 21, 37), at(21, 31, 37),
                                       at(20, 15), at(21, 45))
        compare(range.stepMinutes, 30)
        compare(new Date(range.min).getMinutes(), 0)
        verify(range.max >= at(21, 31, 37))
    }

    // Points from before the range (the page came after them) are brought into view.
    function test_timeAxis_pointsBeforeTheRange() {
        var range = page.timeAxisRange(at(20, 40), 20, at(20, 2), at(20, 21), at(20, 30), at(21, 0))
        verify(range.min <= at(20, 2))
        verify(range.max >= at(20, 21))
    }

    function test_seriesNames() {
        compare(page.seriesName("LCeq", 3, new Date(1970, 0, 1, 0, 12, 5)),
                "LCeq (Overruns : 3 | Duration : 00:12:05)")
        compare(page.seriesName("LAeq", 0, new Date(NaN)), "LAeq (Overruns : 0 | Duration : )")
    }

    function test_microphone_data() {
        return [
            { tag: "none", mic: null, text: "No Microphone Found" },
            { tag: "empty profile", mic: { name: "", hasSerialNumber: false, serialNumber: "" },
              text: "No Microphone Found" },
            { tag: "with serial number",
              mic: { name: "UMIK-1", hasSerialNumber: true, serialNumber: "700-1234" },
              text: "UMIK-1 : SN°700-1234" },
            { tag: "without", mic: { name: "MM-6", hasSerialNumber: false, serialNumber: "" },
              text: "MM-6" }
        ]
    }

    function test_microphone(data) {
        compare(page.microphoneText(data.mic), data.text)
    }

    function test_calibration_data() {
        var date = new Date(2026, 2, 7, 20, 21, 5)
        return [
            { tag: "94 dB", mic: { calibrated: true, isCustomSensitivity: true, calibrationDateTime: date },
              text: "Calibrated 94dB ( 07/03/2026 20:21:05 )" },
            { tag: "from the vendor", mic: { calibrated: true, isCustomSensitivity: false, calibrationDateTime: date },
              text: "Calibrated ( 07/03/2026 20:21:05 )" },
            { tag: "no date", mic: { calibrated: true, isCustomSensitivity: false, calibrationDateTime: new Date(NaN) },
              text: "Calibrated (  )" },
            { tag: "not calibrated", mic: { calibrated: false, isCustomSensitivity: false, calibrationDateTime: date },
              text: "NOT calibrated" },
            { tag: "no microphone", mic: null, text: "NOT calibrated" }
        ]
    }

    function test_calibration(data) {
        compare(page.calibrationText(data.mic), data.text)
    }

    function test_correction_data() {
        var rows = []
        for (var state = RecordState.Undefined; state <= RecordState.Measurement; ++state)
            rows.push({ tag: "state " + state, state: state,
                        applied: state === RecordState.ReadyForMeasurement
                                 || state === RecordState.Measurement })
        return rows
    }

    function test_correction(data) {
        compare(page.correctionText(data.state, "musiccalibration_20260307202105"),
                data.applied ? "Correction applied : musiccalibration_20260307202105"
                             : "Correction NOT applied")
    }

    function test_contextTexts() {
        compare(page.limitsText(900, 118, 102), "LCEq / LAeq max ( 15min ) : 118 dBC / 102 dBA")
        compare(page.sensitivityText({ sensitivity: -37.5 }), "Sensibility ( dBFS ) : -37.500 dBFS")
        compare(page.sensitivityText(null), "Sensibility ( dBFS ) : - dBFS")
        compare(page.eventText(true, "Fete"), "Adult Event : Fete")
        compare(page.eventText(false, "Fete"), "Child Event : Fete")
        compare(findChild(page, "eventLabel").text,
                page.eventText(AppSettings.adultModeEnabled, QMLAudio.eventName))
        compare(findChild(page, "correctionLabel").text,
                page.correctionText(QMLAudio.recordState, DataMusicRecordMgr.correctionName))
    }

    // Links open in the user's own browser only, never on the device's screen nor in the
    // remote mode that the device draws.
    function test_links_data() {
        return [
            { tag: "eglfs", platform: "eglfs", open: false },
            { tag: "webgl", platform: "webgl", open: false },
            { tag: "xcb", platform: "xcb", open: true }
        ]
    }

    function test_links(data) {
        compare(page.linksOpen(data.platform), data.open)
    }
}
