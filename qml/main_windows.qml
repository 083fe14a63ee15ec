import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15

// The desktop variant of the root window for Windows: a maximised window with the device's header,
// side bar, menu, pages (without the device settings), dialogs and screenshots, a footer with the
// organisation's links and the measurement widget in a window of its own. The program loads the
// device's window; this one is kept for desktop builds.
RootWindow {
    id: mainApplication

    property alias currentIndex: mainSwipeView.currentIndex

    unannouncedScreenshot: correctionPage.calibrationPicture

    visibility: Window.Maximized

    footer: ToolBar {
        Material.primary: Material.background

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10

            Label {
                Layout.fillWidth: true
                textFormat: Text.RichText
                text: "<a href=\"https://" + AppInfo.organizationWebsite + "\">"
                      + AppInfo.organizationWebsite + "</a>"
                onLinkActivated: Qt.openUrlExternally(link)
            }
            Label {
                textFormat: Text.RichText
                text: "<a href=\"mailto:" + AppInfo.organizationContact + "\">"
                      + AppInfo.organizationContact + "</a>"
                onLinkActivated: Qt.openUrlExternally(link)
            }
        }
    }

    pageView: SwipeView {
        id: mainSwipeView

        clip: true
        currentIndex: 2

        ProfilePage {}
        SettingsPage {}
        CorrectionPage {
            id: correctionPage

            mainWindow: mainApplication
        }
        MeasurementPage {}
        RealTimePage {}
        AboutPage {}
    }

    MeasurementWidgetItem {
        objectName: "measurementWidget"
        width: 400
        height: 300
        visible: true
    }
}
