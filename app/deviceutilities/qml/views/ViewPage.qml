import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The frame of a settings view: a header with the way back to the list and the view's title, and
// the view's content below it, scrolled when it is taller than the view.
Item {
    id: page

    // The settings view that shows this one: its sizes and close().
    property Item ui
    property string title
    property string viewName
    default property alias content: body.data

    RowLayout {
        id: header

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: page.ui.spacing

        Button {
            objectName: "settingsBackButton"
            Layout.preferredHeight: page.ui.buttonHeight
            text: "\u2039 " + qsTr("Back")
            font.pointSize: page.ui.valueFontSize
            onClicked: page.ui.close()
        }
        Label {
            Layout.fillWidth: true
            text: page.title
            font.pointSize: page.ui.titleFontSize
            font.bold: true
            elide: Text.ElideRight
        }
    }

    Flickable {
        anchors.top: header.bottom
        anchors.topMargin: page.ui.spacing
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentHeight: body.childrenRect.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: body

            width: parent.width
        }
    }
}
