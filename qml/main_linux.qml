import QtQuick 2.15
import QtQuick.Controls 2.15

// The desktop variant of the root window for Linux: a window of the desktop size (900 by 550)
// with the device's header, side bar, menu, pages, dialogs and screenshots, without the
// on-screen keyboard. The program loads the device's window; this one is kept for desktop
// builds.
RootWindow {
    id: mainApplication

    property alias currentIndex: mainSwipeView.currentIndex

    unannouncedScreenshot: correctionPage.calibrationPicture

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
        DeviceSettings {}
        AboutPage {}
    }
}
