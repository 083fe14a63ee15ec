import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Controls.Material.impl 2.15

// A section title: a raised grey bar with its title in bold, centred, shrunk to fit.
Pane {
    id: bar

    property alias title: titleLabel.text

    implicitHeight: 25
    padding: 0
    horizontalPadding: 5
    Material.elevation: 1

    background: Rectangle {
        color: Material.color(Material.Grey, Material.Shade700)
        radius: 2
        layer.enabled: bar.enabled
        layer.effect: ElevationEffect {
            elevation: bar.Material.elevation
        }
    }

    Label {
        id: titleLabel

        anchors.fill: parent
        font.bold: true
        fontSizeMode: Text.Fit
        minimumPointSize: 5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
