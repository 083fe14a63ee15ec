import QtQuick 2.15
import QtQuick.Window 2.15

// Root window of the device. The pages come with the user interface; until then the window
// only shows the application's name.
Window {
    id: root
    visible: true
    width: 1280
    height: 565
    color: "#303030"
    title: Qt.application.name

    Text {
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: 48
        text: Qt.application.name
    }
}
