import QtQuick 2.15
import QtQuick.Controls 2.15

// A combo box whose entries are left-aligned labels.
ComboBox {
    id: control

    delegate: ItemDelegate {
        width: ListView.view ? ListView.view.width : control.width
        highlighted: control.highlightedIndex === index

        contentItem: Label {
            text: control.textRole
                  ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole])
                  : modelData
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }
}
