import QtQuick 2.15

// A spin box that steps through a list of values shown as texts. Its own value is the one-based
// position in the lists, 0 meaning no entry; realValue is the value of the entry shown, and
// setting it selects that entry. Users write their setting from valueModified (a user's step).
CustomSpinBox {
    id: control

    property int currentIndex: -1
    property var realValue
    property var itemValues: []
    property var itemTexts: []

    // realValue was set while there are no values to choose from.
    signal needToRefresh()

    // The text shown at the one-based position p of the texts: empty outside them.
    function textAt(texts, p) {
        return p >= 1 && p <= texts.length ? String(texts[p - 1]) : "";
    }

    // The one-based position of value v among the values (first strict match), 0 when absent.
    function positionOf(values, v) {
        return values.indexOf(v) + 1;
    }

    // New lists: nothing is shown until realValue names one of the entries.
    function clearPosition() {
        from = 0;
        to = 1;
        value = 0;
    }

    textFromValue: function (v, locale) {
        return textAt(itemTexts, v);
    }
    valueFromText: function (text, locale) {
        const p = itemTexts.indexOf(text) + 1;
        return p > 0 ? p : value;
    }

    onItemValuesChanged: clearPosition()
    onItemTextsChanged: clearPosition()
    onRealValueChanged: {
        to = itemValues.length;
        if (itemValues.length === 0)
            needToRefresh();
        const p = positionOf(itemValues, realValue);
        if (p > 0 && p !== value) {
            value = p;
            from = 1;
        }
    }
    onValueChanged: {
        currentIndex = value - 1;
        realValue = itemValues[value - 1];
    }
}
