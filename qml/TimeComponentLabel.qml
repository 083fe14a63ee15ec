import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// One part of the time shown above the clock face (hours, minutes or a half-day mark): a
// tappable label, dimmed while its part is not the one being picked.
Label {
    id: component

    property bool dim: false
    property bool interactive: true

    signal tapped()

    fontSizeMode: Text.Fit
    minimumPixelSize: 8
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: Material.theme === Material.Light
           ? Material.color(Material.Indigo, dim ? Material.Shade100 : Material.Shade500)
           : Material.color(Material.Indigo, dim ? Material.Shade300 : Material.Shade100)

    MouseArea {
        anchors.fill: parent
        enabled: component.interactive
        onClicked: component.tapped()
    }
}
