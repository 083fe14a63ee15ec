import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/qml"

ControlTestCase {
    id: testCase

    name: "CursorDelegate"

    Component {
        id: fieldComponent

        CustomTextField {
            objectName: "textField"
            width: 200
            text: "1234.5"
        }
    }

    function test_visibility_data() {
        return [
            {tag: "editing", readOnly: false, select: false, visible: true},
            {tag: "read only", readOnly: true, select: false, visible: false},
            {tag: "with a selection", readOnly: false, select: true, visible: false}
        ];
    }

    function test_visibility(data) {
        const field = createTemporaryObject(fieldComponent, testCase, {readOnly: data.readOnly});
        field.forceActiveFocus();
        if (data.select)
            field.selectAll();
        // A read-only field may not even create its cursor.
        const cursor = findChild(field, "cursorDelegate");
        compare(cursor !== null && cursor.visible, data.visible);
        if (cursor !== null) {
            compare(cursor.width, 2);
            field.focus = false;
            compare(cursor.visible, false);
        }
    }

    // While shown the cursor blinks; moving it makes it fully opaque again.
    function test_blinking() {
        const field = createTemporaryObject(fieldComponent, testCase);
        field.forceActiveFocus();
        const cursor = findChild(field, "cursorDelegate");
        compare(cursor.opacity, 1);
        tryCompare(cursor, "opacity", 0, Qt.styleHints.cursorFlashTime);
        field.cursorPosition = 2;
        compare(cursor.opacity, 1);
        tryCompare(cursor, "opacity", 0, Qt.styleHints.cursorFlashTime);
        tryCompare(cursor, "opacity", 1, Qt.styleHints.cursorFlashTime);
    }
}
