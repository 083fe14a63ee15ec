import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/qml"

ControlTestCase {
    id: testCase

    name: "CustomListSpinBox"

    Component {
        id: spinBoxComponent

        CustomListSpinBox {
            objectName: "listSpinBox"
        }
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    // A list spin box over the values from..to, shown as "<value> dB", filled the way the pages
    // fill it: by appending to the lists in place.
    function createFilled(from, to) {
        const spinBox = createTemporaryObject(spinBoxComponent, testCase);
        for (let v = from; v <= to; ++v) {
            spinBox.itemValues.push(v);
            spinBox.itemTexts.push(v + " dB");
        }
        return spinBox;
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, {target: target, signalName: signalName});
    }

    function test_selection_data() {
        return [
            {tag: "value in the list", realValue: 75, value: 6, text: "75 dB", currentIndex: 5},
            {tag: "first value", realValue: 70, value: 1, text: "70 dB", currentIndex: 0},
            {tag: "last value", realValue: 80, value: 11, text: "80 dB", currentIndex: 10},
            {tag: "value absent", realValue: 99, value: 0, text: "", currentIndex: -1},
            {tag: "same number as text", realValue: "75", value: 0, text: "", currentIndex: -1}
        ];
    }

    function test_selection(data) {
        const spinBox = createFilled(70, 80);
        spinBox.realValue = data.realValue;
        compare(spinBox.value, data.value);
        compare(spinBox.displayText, data.text);
        compare(spinBox.currentIndex, data.currentIndex);
        compare(spinBox.to, 11);
    }

    function test_stepUp() {
        const spinBox = createFilled(70, 80);
        spinBox.width = 240;
        spinBox.height = 50;
        spinBox.realValue = 75;
        const modified = spyOn(spinBox, "valueModified");
        mouseClick(spinBox.up.indicator);
        compare(modified.count, 1);
        compare(spinBox.value, 7);
        compare(spinBox.displayText, "76 dB");
        compare(spinBox.realValue, 76);
        compare(spinBox.currentIndex, 6);
    }

    function test_stepsStopAtTheEnds_data() {
        return [
            {tag: "down from the first", realValue: 70, up: false, shown: "70 dB"},
            {tag: "up from the last", realValue: 80, up: true, shown: "80 dB"}
        ];
    }

    function test_stepsStopAtTheEnds(data) {
        const spinBox = createFilled(70, 80);
        spinBox.width = 240;
        spinBox.height = 50;
        spinBox.realValue = data.realValue;
        mouseClick(data.up ? spinBox.up.indicator : spinBox.down.indicator);
        compare(spinBox.displayText, data.shown);
        compare(spinBox.realValue, data.realValue);
    }

    function test_absentValueLeavesTheShownEntry() {
        const spinBox = createFilled(70, 80);
        spinBox.realValue = 75;
        spinBox.realValue = 99;
        compare(spinBox.value, 6);
        compare(spinBox.displayText, "75 dB");
        compare(spinBox.currentIndex, 5);
    }

    function test_emptyListsAskForARefresh() {
        const spinBox = createTemporaryObject(spinBoxComponent, testCase);
        const refresh = spyOn(spinBox, "needToRefresh");
        spinBox.realValue = 75;
        compare(refresh.count, 1);
        compare(spinBox.value, 0);
        compare(spinBox.displayText, "");
    }

    function test_filledListsDoNotAskForARefresh() {
        const spinBox = createFilled(70, 80);
        const refresh = spyOn(spinBox, "needToRefresh");
        spinBox.realValue = 72;
        compare(refresh.count, 0);
    }

    function test_replacedListsClearTheSelection() {
        const spinBox = createFilled(70, 80);
        spinBox.realValue = 75;
        spinBox.itemValues = [1, 2, 3];
        spinBox.itemTexts = ["one", "two", "three"];
        compare(spinBox.value, 0);
        compare(spinBox.from, 0);
        compare(spinBox.displayText, "");
        spinBox.realValue = 2;
        compare(spinBox.displayText, "two");
        compare(spinBox.currentIndex, 1);
    }
}
