import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import EngineAPI 1.0

// What the device's root window and its desktop variants share: the header with the recording
// buttons, the side bar with the menu drawer beside the view of pages that each window gives, the
// menu made from those pages, the dialogs shared by every page, the screenshots and the answers
// to the application's objects. The texts are the device window's (translated as main_eglfs).
ApplicationWindow {
    id: rootWindow

    // Pages multiply some fixed sizes by this ratio (pixel density in pixels per millimetre).
    readonly property real scalabityRatio: Screen.pixelDensity / 2.83 * 1 / 3 + 2 / 3
    // Size of the window where the platform gives it none (a desktop).
    readonly property int defaultWidth: 900
    readonly property int defaultHeight: 550
    // The view of the pages, given by each window; every page has a `name`.
    property SwipeView pageView: null
    property alias menuModel: menuModel
    // The menu entry of each page, by the page's name.
    readonly property var menuEntries: ({
        "Profile": { "name": qsTranslate("main_eglfs", "&Profile"),
                     "iconName": "person_black_24dp" },
        "Settings": { "name": qsTranslate("main_eglfs", "&Settings"),
                      "iconName": "settings_black_24dp" },
        "Correction": { "name": qsTranslate("main_eglfs", "&Correction"),
                        "iconName": "graphic_eq_black_24dp" },
        "Measurement": { "name": qsTranslate("main_eglfs", "&Measurement"),
                         "iconName": "pin_black_24dp" },
        "RealTime": { "name": qsTranslate("main_eglfs", "&Real Time"),
                      "iconName": "show_chart_black_24dp" },
        "DeviceSettings": { "name": qsTranslate("main_eglfs", "&Device Settings"),
                            "iconName": "app_settings_alt_black_24dp" },
        "About": { "name": qsTranslate("main_eglfs", "&About"), "iconName": "info_black_24dp" }
    })
    // The page being captured by the screenshot run, -1 while none runs.
    property int screenshotStep: -1
    readonly property bool screenshotRunning: screenshotStep >= 0
    // Pause between two pictures of the screenshot run.
    property int screenshotInterval: 2000
    // Pages whose picture could not be saved during the current run.
    property var failedScreenshots: []
    // An update was announced and waits for the measurement to end.
    property bool updatePending: false
    // A picture saved without telling the user (one that goes with something else).
    property string unannouncedScreenshot: ""

    // The menu's rows for the pages of a view, given by their names in the view's order: each
    // row's position is its page's place in the view.
    function menuRows(pageNames) {
        var rows = []
        for (var i = 0; i < pageNames.length; ++i) {
            var entry = menuEntries[pageNames[i]]
            if (entry !== undefined)
                rows.push({ "name": entry.name, "iconName": entry.iconName, "position": i })
        }
        return rows
    }

    function pageNames(view) {
        var names = []
        for (var i = 0; view !== null && i < view.count; ++i)
            names.push(view.itemAt(i).name)
        return names
    }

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
        AcqMgr.takeScreenshot(screenshotPath(QMLAudio.screenshotDir, pageView.currentItem.name,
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
        rootWindow.contentItem.enabled = false
        screenshotStep = 0
        pageView.currentIndex = 0
        screenshotTimer.start()
    }

    function screenshotTick() {
        if (pageView.currentIndex !== screenshotStep) {
            pageView.currentIndex = screenshotStep
            return
        }
        if (!pageSettled(pageView))
            return
        takeScreenshot()
        if (screenshotStep + 1 < pageView.count) {
            screenshotStep = screenshotStep + 1
            pageView.currentIndex = screenshotStep
            return
        }
        screenshotTimer.stop()
        screenshotStep = -1
        pageView.currentIndex = 3
        if (failedScreenshots.length === 0)
            showMessage(qsTranslate("main_eglfs", "Screenshots done"))
        else
            showMessage(qsTranslate("main_eglfs", "Screenshots not saved") + " : "
                        + failedScreenshots.join(", "))
        rootWindow.contentItem.enabled = true
        lateralToolBar.menuEnabled = true
        QMLAudio.recordMode = RecordMode.Undefined
    }

    visible: true
    width: defaultWidth
    height: defaultHeight
    title: Qt.application.name

    Component.onCompleted: {
        var rows = menuRows(pageNames(pageView))
        for (var i = 0; i < rows.length; ++i)
            menuModel.append(rows[i])
        if (pageView !== null)
            pageView.currentIndex = startPage(AppSettings.roomsModel.rowCount(),
                                              QMLAudioDevicesInfo.currentDevice)
    }

    header: HeaderToolBar {
        id: headerToolBar

        objectName: "headerToolBar"
        height: rootWindow.height / 10
        menuOpen: lateralToolBar.menuOpen
        scalabityRatio: rootWindow.scalabityRatio

        onRequestMenu: lateralToolBar.requestOpenMenu()
        onRequestScreenshot: rootWindow.startScreenshotRun()
    }

    ListModel {
        id: menuModel
    }

    Timer {
        id: screenshotTimer

        interval: rootWindow.screenshotInterval
        repeat: true
        onTriggered: rootWindow.screenshotTick()
    }

    Connections {
        target: UpdateMgr

        function onUpdateAvailableChanged(available) {
            if (!available || AppSettings.silenceUpdate)
                return
            rootWindow.updatePending = true
            rootWindow.offerPendingUpdate()
        }
    }

    Connections {
        target: QMLAudio

        function onError(message) {
            rootWindow.showMessage(message)
        }
        function onAudioMeasuringChanged() {
            rootWindow.offerPendingUpdate()
        }
        function onRecordModeChanged() {
            rootWindow.offerPendingUpdate()
        }
        function onBackupFinished(message) {
            rootWindow.showMessage(message, false)
        }
    }

    Connections {
        target: AppSettings

        function onError(message) {
            rootWindow.showMessage(message)
        }
    }

    Connections {
        target: AcqMgr

        function onScreenshotTaken(filePath) {
            if (!rootWindow.screenshotRunning && filePath !== rootWindow.unannouncedScreenshot)
                rootWindow.showMessage(qsTranslate("main_eglfs", "Screenshot done in") + " : "
                                       + filePath)
        }
        function onError(message) {
            if (rootWindow.screenshotRunning)
                rootWindow.failedScreenshots = rootWindow.failedScreenshots.concat(
                            [rootWindow.pageView.currentItem.name])
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 1

        LateralToolBar {
            id: lateralToolBar

            objectName: "lateralToolBar"
            Layout.fillHeight: true
            Layout.preferredWidth: rootWindow.height / 10
            Material.elevation: 1
            Material.primary: Material.background
            menuModel: menuModel
            currentIndex: rootWindow.pageView !== null ? rootWindow.pageView.currentIndex : 0
            headerHeight: headerToolBar.height

            onPageRequested: rootWindow.pageView.currentIndex = index
            onRequestScreenshot: rootWindow.takeScreenshot()
            onRequestQuit: Qt.quit()
        }

        Pane {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 0
            clip: true
            Material.elevation: 1
            contentItem: rootWindow.pageView
        }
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
        // The width comes from the message's own measure, never from what is laid out in the
        // dialog: a wrapped label's implicit size follows its width, and so does the single OK
        // button of the button box, half its width; either would loop back here.
        width: contentWidth + leftPadding + rightPadding
        contentWidth: Math.min(Math.max(Math.ceil(informationMetrics.advanceWidth) + 1, 200),
                               rootWindow.width * 0.7)
        contentHeight: informationLabel.implicitHeight
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTranslate("main_eglfs", "Information")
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
            rootWindow.showMessage(message.text, message.startsBackup)
        }

        TextMetrics {
            id: informationMetrics

            font: informationLabel.font
            text: informationLabel.text
        }

        Label {
            id: informationLabel

            objectName: "informationText"
            width: informationDialog.availableWidth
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
                               rootWindow.width * 0.7)
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTranslate("main_eglfs", "Update ?")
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
                text: qsTranslate("main_eglfs", "Do not warn me again")
            }
        }
    }
}
