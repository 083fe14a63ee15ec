import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import EngineAPI 1.0

// The device's root window: header with the recording buttons, side bar with one button per page,
// menu drawer, the seven pages, the on-screen keyboard, the dialogs shared by every page, the
// screenshots and, with a second screen, the public measurement widget.
ApplicationWindow {
    id: mainApplication

    // Pages multiply some fixed sizes by this ratio (pixel density in pixels per millimetre).
    readonly property real scalabityRatio: Screen.pixelDensity / 2.83 * 1 / 3 + 2 / 3
    property alias currentIndex: mainSwipeView.currentIndex
    property alias menuModel: menuModel
    // On the device (and in remote mode) the platform makes the window full screen.
    readonly property bool onDevice: Qt.platform.pluginName === "eglfs"
                                     || Qt.platform.pluginName === "webgl"
    // Size of the window where the platform gives it none (a desktop).
    readonly property int defaultWidth: 900
    readonly property int defaultHeight: 550
    // The screen of the measurement widget: the second one, when there is one.
    readonly property var secondScreen: Qt.application.screens.length > 1
                                        ? Qt.application.screens[1] : null
    // The page being captured by the screenshot run, -1 while none runs.
    property int screenshotStep: -1
    readonly property bool screenshotRunning: screenshotStep >= 0
    // Pause between two pictures of the screenshot run.
    property int screenshotInterval: 2000
    // Pages whose picture could not be saved during the current run.
    property var failedScreenshots: []
    // An update was announced and waits for the measurement to end.
    property bool updatePending: false

    // The page shown at start: Profile without any room, Settings without a microphone (none, or
    // the empty profile that stands for a missing one), otherwise Correction.
    function startPage(roomCount, device) {
        if (roomCount === 0)
            return 0
        if (!hasMicrophone(device))
            return 1
        return 2
    }

    function hasMicrophone(device) {
        return device !== null && device !== undefined && device.name !== ""
    }

    // Fourteen digits of local time: yyyyMMddhhmmss.
    function formattedDate(d) {
        return Qt.formatDateTime(d, "yyyyMMddhhmmss")
    }

    // Path of the picture of a page taken at the given time.
    function screenshotPath(folder, pageName, d) {
        return folder + "/" + pageName + "_" + formattedDate(d) + ".png"
    }

    // OK on the Information dialog copies the data to the USB stick, unless the message is the
    // outcome of such a copy. A message that comes while the dialog is closing is shown once it
    // has closed.
    function showMessage(message, startsBackup) {
        var backup = startsBackup === undefined ? true : startsBackup
        if (informationDialog.visible && !informationDialog.opened) {
            informationDialog.pending = { "text": message, "startsBackup": backup }
            return
        }
        informationDialog.startsBackup = backup
        informationDialog.text = message
        informationDialog.open()
    }

    function takeScreenshot() {
        AcqMgr.takeScreenshot(screenshotPath(QMLAudio.screenshotDir, mainSwipeView.currentItem.name,
                                             new Date()))
    }

    // The update is offered only while nothing is measured.
    function updateAllowed(measuring, mode) {
        return !measuring && mode === RecordMode.Undefined
    }

    function offerPendingUpdate() {
        if (!updatePending || !updateAllowed(QMLAudio.audioMeasuring, QMLAudio.recordMode))
            return
        updatePending = false
        if (AppSettings.silenceUpdate)
            return
        updateDialog.text = UpdateMgr.updateMessage
        updateDialog.open()
    }

    // The view has come to rest on its current page.
    function pageSettled(view) {
        var list = view.contentItem
        return view.currentItem !== null && !list.moving && !list.flicking && !list.dragging
                && Math.abs(list.contentX - view.currentItem.x) < 1
    }

    // Stopping a concert: every page is captured into the concert's folder, then the recording
    // ends. The pages take no input meanwhile and the menu cannot change them.
    function startScreenshotRun() {
        if (screenshotRunning)
            return
        failedScreenshots = []
        lateralToolBar.menuEnabled = false
        mainApplication.contentItem.enabled = false
        screenshotStep = 0
        currentIndex = 0
        screenshotTimer.start()
    }

    function screenshotTick() {
        if (currentIndex !== screenshotStep) {
            currentIndex = screenshotStep
            return
        }
        if (!pageSettled(mainSwipeView))
            return
        takeScreenshot()
        if (screenshotStep + 1 < mainSwipeView.count) {
            screenshotStep = screenshotStep + 1
            currentIndex = screenshotStep
            return
        }
        screenshotTimer.stop()
        screenshotStep = -1
        currentIndex = 3
        if (failedScreenshots.length === 0)
            showMessage(qsTr("Screenshots done"))
        else
            showMessage(qsTr("Screenshots not saved") + " : " + failedScreenshots.join(", "))
        mainApplication.contentItem.enabled = true
        lateralToolBar.menuEnabled = true
        QMLAudio.recordMode = RecordMode.Undefined
    }

    visible: true
    width: onDevice ? Screen.width : defaultWidth
    height: onDevice ? Screen.height : defaultHeight
    title: Qt.application.name

    // The on-screen keyboard goes once the focus has left the text being typed (a dialog closed).
    onActiveFocusItemChanged: {
        if (activeFocusItem === null || activeFocusItem.inputMethodHints === undefined)
            Qt.inputMethod.hide()
    }

    Component.onCompleted: {
        menuModel.append({ "name": qsTr("&Profile"), "iconName": "person_black_24dp", "position": 0 })
        menuModel.append({ "name": qsTr("&Settings"), "iconName": "settings_black_24dp", "position": 1 })
        menuModel.append({ "name": qsTr("&Correction"), "iconName": "graphic_eq_black_24dp", "position": 2 })
        menuModel.append({ "name": qsTr("&Measurement"), "iconName": "pin_black_24dp", "position": 3 })
        menuModel.append({ "name": qsTr("&Real Time"), "iconName": "show_chart_black_24dp", "position": 4 })
        menuModel.append({ "name": qsTr("&Device Settings"), "iconName": "app_settings_alt_black_24dp", "position": 5 })
        menuModel.append({ "name": qsTr("&About"), "iconName": "info_black_24dp", "position": 6 })
        currentIndex = startPage(AppSettings.roomsModel.rowCount(),
                                 QMLAudioDevicesInfo.currentDevice)
    }

    header: HeaderToolBar {
        id: headerToolBar

        objectName: "headerToolBar"
        height: mainApplication.height / 10
        menuOpen: lateralToolBar.menuOpen
        scalabityRatio: mainApplication.scalabityRatio

        onRequestMenu: lateralToolBar.requestOpenMenu()
        onRequestScreenshot: mainApplication.startScreenshotRun()
    }

    ListModel {
        id: menuModel
    }

    Timer {
        id: screenshotTimer

        interval: mainApplication.screenshotInterval
        repeat: true
        onTriggered: mainApplication.screenshotTick()
    }

    Connections {
        target: UpdateMgr

        function onUpdateAvailableChanged(available) {
            if (!available || AppSettings.silenceUpdate)
                return
            mainApplication.updatePending = true
            mainApplication.offerPendingUpdate()
        }
    }

    Connections {
        target: QMLAudio

        function onError(message) {
            mainApplication.showMessage(message)
        }
        function onAudioMeasuringChanged() {
            mainApplication.offerPendingUpdate()
        }
        function onRecordModeChanged() {
            mainApplication.offerPendingUpdate()
        }
        function onBackupFinished(message) {
            mainApplication.showMessage(message, false)
        }
    }

    Connections {
        target: AppSettings

        function onError(message) {
            mainApplication.showMessage(message)
        }
    }

    Connections {
        target: AcqMgr

        function onScreenshotTaken(filePath) {
            // The picture of a room step goes with its calibration: nothing to tell, and no
            // copy to the USB stick.
            if (!mainApplication.screenshotRunning
                    && filePath !== correctionPage.calibrationPicture)
                mainApplication.showMessage(qsTr("Screenshot done in") + " : " + filePath)
        }
        function onError(message) {
            if (mainApplication.screenshotRunning)
                mainApplication.failedScreenshots = mainApplication.failedScreenshots.concat(
                            [mainSwipeView.currentItem.name])
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 1

        LateralToolBar {
            id: lateralToolBar

            objectName: "lateralToolBar"
            Layout.fillHeight: true
            Layout.preferredWidth: mainApplication.height / 10
            Material.elevation: 1
            Material.primary: Material.background
            menuModel: menuModel
            currentIndex: mainSwipeView.currentIndex
            headerHeight: headerToolBar.height

            onPageRequested: mainApplication.currentIndex = index
            onRequestScreenshot: mainApplication.takeScreenshot()
            onRequestQuit: Qt.quit()
        }

        Pane {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 0
            clip: true
            Material.elevation: 1

            SwipeView {
                id: mainSwipeView

                objectName: "mainSwipeView"
                anchors.fill: parent
                clip: true
                currentIndex: 2

                ProfilePage {
                    objectName: "profilePage"
                }
                SettingsPage {
                    objectName: "settingsPage"
                }
                CorrectionPage {
                    id: correctionPage

                    objectName: "correctionPage"
                    mainWindow: mainApplication
                }
                MeasurementPage {
                    objectName: "measurementPage"
                }
                RealTimePage {
                    objectName: "realTimePage"
                }
                DeviceSettings {
                    objectName: "deviceSettingsPage"
                }
                AboutPage {
                    objectName: "aboutPage"
                }
            }
        }
    }

    VirtualKeyboard {
        objectName: "virtualKeyboard"
        parent: Overlay.overlay
        anchors.fill: parent
        visible: Qt.inputMethod.visible
    }

    Dialog {
        id: informationDialog

        objectName: "informationDialog"
        property alias text: informationLabel.text
        // Whether OK copies the data to the USB stick.
        property bool startsBackup: true
        // The message that came while the dialog was closing.
        property var pending: null

        parent: Overlay.overlay
        anchors.centerIn: parent
        contentWidth: Math.min(Math.max(informationLabel.implicitWidth, 200),
                               mainApplication.width * 0.7)
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Information")
        standardButtons: Dialog.Ok

        onAccepted: {
            if (startsBackup)
                QMLAudio.startBackup()
        }
        onClosed: {
            if (pending === null)
                return
            var message = pending
            pending = null
            mainApplication.showMessage(message.text, message.startsBackup)
        }

        Label {
            id: informationLabel

            objectName: "informationText"
            width: parent.width
            wrapMode: Text.WordWrap
        }
    }

    Dialog {
        id: updateDialog

        objectName: "updateDialog"
        property alias text: updateLabel.text

        parent: Overlay.overlay
        anchors.centerIn: parent
        contentWidth: Math.min(Math.max(updateLabel.implicitWidth, silenceUpdateBox.implicitWidth),
                               mainApplication.width * 0.7)
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Update ?")
        standardButtons: Dialog.No | Dialog.Yes

        onAccepted: {
            AppSettings.silenceUpdate = silenceUpdateBox.checked
            UpdateMgr.startUpdate()
        }
        onRejected: AppSettings.silenceUpdate = silenceUpdateBox.checked

        ColumnLayout {
            anchors.fill: parent

            Label {
                id: updateLabel

                objectName: "updateText"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
            }
            CheckBox {
                id: silenceUpdateBox

                objectName: "silenceUpdateCheckBox"
                text: qsTr("Do not warn me again")
            }
        }
    }

    Loader {
        objectName: "measurementWidgetLoader"
        active: mainApplication.secondScreen !== null
        sourceComponent: MeasurementWidgetItem {
            objectName: "measurementWidget"
            screen: mainApplication.secondScreen
            x: mainApplication.secondScreen.virtualX
            y: mainApplication.secondScreen.virtualY
            width: mainApplication.secondScreen.width
            height: mainApplication.secondScreen.height
            visible: true
        }
    }
}
