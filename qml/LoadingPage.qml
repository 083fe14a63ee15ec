import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// A busy page while the application loads or updates itself, with a percentage bar when the
// progress is known.
Page {
    id: page

    property bool updating: false
    property bool progressVisible: false
    property real percentage: 0

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 20

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: page.visible
        }

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: page.updating ? qsTr("Updating application") : qsTr("Loading application")
            font.pointSize: 16
        }

        ProgressBar {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 300
            visible: page.progressVisible
            from: 0
            to: 100
            value: page.percentage
        }

        Label {
            Layout.alignment: Qt.AlignHCenter
            visible: page.progressVisible
            text: Math.round(page.percentage) + " %"
        }
    }
}
