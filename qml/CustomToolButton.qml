import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// A tool button with its icon beside its text: square while it has no text, 125 pixels wide
// with one. Checkable and highlighted while unchecked unless the user of the button says
// otherwise; its tool tip shows while the button is hovered.
ToolButton {
    id: control

    property int iconSize: 32

    implicitHeight: 50
    implicitWidth: control.text !== "" ? 125 : implicitHeight

    icon.width: control.iconSize
    icon.height: control.iconSize
    checkable: true
    highlighted: !control.checked

    ToolTip.visible: control.hovered && control.ToolTip.text !== ""
    ToolTip.delay: 500
    ToolTip.timeout: 3000
}
