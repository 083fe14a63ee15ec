import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/qml"

// The measurement page with the real settings store, recorder and audio interface, nothing being
// measured.
ControlTestCase {
    id: testCase

    name: "MeasurementPage"
    width: 1152
    height: 509

    MeasurementPage {
        id: page

        anchors.fill: parent
    }

    function block(weighting) {
        return findChild(page, "block" + weighting)
    }

    function cleanup() {
        AppSettings.invertDBValues = false
        AppSettings.displayOrigLALCeq = false
        expectNoWarnings()
    }

    function test_blockOrderAndClock_data() {
        return [
            { tag: "C on top", invert: false, upper: "C", lower: "A" },
            { tag: "A on top", invert: true, upper: "A", lower: "C" }
        ]
    }

    function test_blockOrderAndClock(data) {
        AppSettings.invertDBValues = data.invert
        waitForRendering(page)
        verify(block(data.upper).y < block(data.lower).y)
        verify(findChild(page, "clockLabel" + data.upper).visible)
        verify(!findChild(page, "clockLabel" + data.lower).visible)
        verify(/^\d\d:\d\d - \d\d\/\d\d\/\d{4}$/.test(findChild(page, "clockLabel" + data.upper).text))
    }

    function test_gaugeValue_data() {
        return [
            { tag: "not measuring", slow: 0, limit: 102, value: 0 },
            { tag: "below the limit", slow: 97.4, limit: 102, value: -5 },
            { tag: "above the limit", slow: 103.6, limit: 102, value: 2 },
            { tag: "fractional limit acts as its whole part", slow: 97.4, limit: 101.7, value: -4 },
            { tag: "far below", slow: 60.2, limit: 102, value: -42 },
            { tag: "before the first sound", slow: -Infinity, limit: 102, value: 0 },
            { tag: "not a number", slow: NaN, limit: 102, value: 0 }
        ]
    }

    function test_gaugeValue(data) {
        compare(page.gaugeValue(data.slow, data.limit), data.value)
    }

    // The gauge's cells for the value of 97.4 against 102: -5 to -1 lit, nothing above.
    function test_gaugeCellsLit() {
        var gauge = block("A").gauge
        var lit = []
        for (var i = 0; i < gauge.itemCount; ++i) {
            var colour = gauge.cellColor(i, page.gaugeValue(97.4, 102), gauge.valueOffset,
                                         AppSettings.lowLevelColor, AppSettings.highLevelColor)
            if (Qt.colorEqual(colour, AppSettings.lowLevelColor))
                lit.push(gauge.cellLabel(i, gauge.valueOffset))
        }
        compare(lit, ["-5", "-4", "-3", "-2", "-1"])
    }

    // Nothing is published outside recordings and rehearsals: dashes, and a gauge all grey.
    function test_nothingPublishedShowsDashes() {
        verify(!page.levelsPublished)
        for (var w of ["A", "C"]) {
            compare(findChild(page, "slowItem" + w).measureValue, "-")
            compare(findChild(page, "fastItem" + w).measureValue, "-")
            compare(block(w).gauge.value, 0)
        }
    }

    function test_levelText_data() {
        return [
            { tag: "published", value: 97.4, published: true, text: "97" },
            { tag: "rounded up", value: 97.5, published: true, text: "98" },
            { tag: "not published", value: 0, published: false, text: "-" },
            { tag: "minus infinity", value: -Infinity, published: true, text: "-" },
            { tag: "not a number", value: NaN, published: true, text: "-" }
        ]
    }

    function test_levelText(data) {
        compare(page.levelText(data.value, data.published), data.text)
    }

    function test_valueAxisRange_data() {
        return [
            { tag: "odd level, maximised", level: 97.4, maximised: true, min: 89, max: 101, anchor: 1 },
            { tag: "odd level, windowed", level: 97.4, maximised: false, min: 91, max: 101, anchor: 1 },
            { tag: "even level", level: 98.2, maximised: true, min: 90, max: 102, anchor: 2 }
        ]
    }

    function test_valueAxisRange(data) {
        var range = page.valueAxisRange(data.level, data.maximised)
        compare(range.min, data.min)
        compare(range.max, data.max)
        compare(range.anchor, data.anchor)
    }

    // The chart's axes and limit line after a refresh; a level that is not finite keeps the
    // value axis where it was.
    function test_refreshSetsTheAxes() {
        var now = new Date(2026, 2, 7, 20, 21, 0)
        var a = block("A")
        a.refresh(now, 97.4, 102, true)
        compare(a.valueAxis.min, 89)
        compare(a.valueAxis.max, 101)
        compare(a.valueAxis.tickAnchor, 1)
        compare(a.valueAxis.tickInterval, 2)
        compare(a.timeAxis.min.getTime(), new Date(2026, 2, 7, 20, 12, 0).getTime())
        compare(a.timeAxis.max.getTime(), new Date(2026, 2, 7, 20, 22, 0).getTime())
        compare(a.limitSeries.count, 2)
        compare(a.limitSeries.at(0).x, a.timeAxis.min.getTime())
        compare(a.limitSeries.at(0).y, 102)
        compare(a.limitSeries.at(1).x, a.timeAxis.max.getTime())

        a.refresh(now, -Infinity, 102, true)
        compare(a.valueAxis.min, 89)
        compare(a.valueAxis.max, 101)
        a.refresh(now, NaN, 102, true)
        compare(a.valueAxis.max, 101)
    }

    // A new limit redraws the limit line at once.
    function test_limitChangeRefreshes() {
        var before = AppSettings.adultMaxdBA
        var adult = AppSettings.adultModeEnabled
        AppSettings.adultModeEnabled = true
        AppSettings.adultMaxdBA = before - 3
        compare(block("A").limitSeries.count, 2)
        compare(block("A").limitSeries.at(0).y, before - 3)
        AppSettings.adultMaxdBA = before
        compare(block("A").limitSeries.at(1).y, before)
        AppSettings.adultModeEnabled = false
        compare(block("C").limitSeries.at(0).y, AppSettings.childMaxdBC)
        AppSettings.adultModeEnabled = adult
    }

    function test_titles() {
        compare(findChild(page, "slowItemA").titleText, "15min")
        compare(findChild(page, "fastItemA").titleText, "1s")
        compare(findChild(page, "slowItemC").typeText, "LCeq")
    }

    function test_overrunLegend() {
        compare(page.overrunLegend(3, new Date(1970, 0, 1, 0, 12, 5)),
                "Overruns : 3\nDuration : 00:12:05")
        // Durations past a day come as invalid times: no "Invalid Date", no "NaN".
        compare(page.overrunLegend(1, new Date(NaN)), "Overruns : 1\nDuration : ")
        compare(page.overrunLegend(0, undefined), "Overruns : 0\nDuration : ")
        compare(findChild(page, "slowItemA").legendText,
                "Overruns : " + DataMusicRecordMgr.lAeqOverrunCount + "\nDuration : "
                + Qt.formatTime(DataMusicRecordMgr.lAeqOverrunTime, "hh:mm:ss"))
    }

    function test_originalOnlyWithTheOption() {
        var fast = findChild(page, "fastItemA")
        verify(!fast.legendVisible)
        AppSettings.displayOrigLALCeq = true
        verify(fast.legendVisible)
        compare(fast.legendText, "Original : " + Math.round(QMLAudio.origLAeq))
        compare(page.originalLegend(88.4), "Original : 88")
        compare(page.originalLegend(-Infinity), "Original : -")
    }

    function test_themeColors() {
        compare(page.themeColor(0), AppSettings.idleColor)
        compare(page.themeColor(1), AppSettings.lowLevelColor)
        compare(page.themeColor(2), AppSettings.middleLevelColor)
        compare(page.themeColor(3), AppSettings.highLevelColor)
        verify(Qt.colorEqual(page.themeColor(4), "transparent"))
    }
}
