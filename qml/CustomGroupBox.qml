import QtQuick 2.15
import QtQuick.Controls 2.15

// A group box headed by a section title bar carrying its title.
GroupBox {
    id: control

    topPadding: titleBar.height + 8
    label: Item {}

    background: Item {
        HeaderBar {
            id: titleBar

            width: parent.width
            title: control.title
        }
    }
}
