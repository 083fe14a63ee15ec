import QtQuick 2.15
import QtQuick.Controls.Material 2.15

// The text cursor of the application's text controls: a thin bar in the accent colour that
// blinks while its text item is being edited.
Rectangle {
    id: cursor

    objectName: "cursorDelegate"
    color: Material.accentColor
    width: 2
    visible: parent !== null && parent.activeFocus === true && !parent.readOnly
             && parent.selectionStart === parent.selectionEnd

    Connections {
        target: cursor.parent
        ignoreUnknownSignals: true

        function onCursorPositionChanged() {
            // A moving cursor stays visible.
            cursor.opacity = 1;
            blinkTimer.restart();
        }
    }

    Timer {
        id: blinkTimer

        running: cursor.visible && interval !== 0
        repeat: true
        interval: Qt.styleHints.cursorFlashTime / 2
        onTriggered: cursor.opacity = cursor.opacity === 0 ? 1 : 0
        onRunningChanged: cursor.opacity = 1
    }
}
