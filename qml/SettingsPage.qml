import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import EngineAPI 1.0

// The microphone and its calibration, the limits, the recording mode, the display options and
// the remote mode. Every control writes its setting at once; the page keeps no state of its own.
// It is long because the calibration section, with its two ways (a file found by the serial
// number, a calibrator) and their messages, is bound to the page's properties and connections
// above; the microphone's details and the limits stand alone and live in files of their own.
Item {
    id: page

    property string name: "Settings"
    // The platform plugin the window runs on, and whether the remote mode's plugin exists.
    property string platformName: Qt.platform.pluginName
    property bool remoteModeAvailable: AppInfo.webglAvailable
    readonly property bool devicePlatform: Qt.platform.os === "android" || page.platformName === "eglfs"
                                     || page.platformName === "webgl"
    readonly property real scalabityRatio: typeof mainApplication !== "undefined"
                                           ? mainApplication.scalabityRatio : 1
    readonly property var device: QMLAudioDevicesInfo.currentDevice
    readonly property bool hasDevice: page.device !== null && page.device !== undefined
    // The calibration tabs and their content: no recording mode and no room calibration.
    readonly property bool calibrationAllowed: QMLAudio.recordMode === RecordMode.Undefined
                                               && !micPanel.roomCalibrationInProgress(
                                                   QMLAudio.recordState)
    // A result of the running sensitivity calibration has arrived since it started.
    property bool calibrationResultArrived: false
    // Why the last start of the sensitivity calibration failed, empty when it did not.
    property string calibrationError: ""
    // What the last load of a calibration file told the user.
    property string calibrationFileMessage: ""
    // The address shown for the remote mode, rebuilt on its triggers (never a binding on the
    // host address, whose every read looks it up anew).
    property string remoteAddress: ""
    // Each column about half the page wide less the margins and spacing.
    readonly property real cellWidth: Math.max(0, (width - 15) / 2)

    // 0 "Automatic" (a calibration file) or 1 "Manual" (a sensitivity against a calibrator).
    function calibrationKind(calibrated, hasResponse) {
        return calibrated && !hasResponse ? 1 : 0;
    }

    // A level with its decimals and unit, or a dash for no value or a silent input.
    function levelText(value, decimals, unit, available) {
        return available && isFinite(value) ? value.toFixed(decimals) + unit : "-";
    }

    function calibrationDateText(dev) {
        var date = dev ? dev.calibrationDateTime : undefined;
        return date && !isNaN(date.getTime()) ? Qt.formatDateTime(date, "dd/MM/yyyy hh:mm:ss")
                                              : "";
    }

    function calibrationFileUrl(root, serialNumber) {
        return "file://" + root + "/" + serialNumber + ".txt";
    }

    function remoteAddressText(host, port) {
        return "http://" + host + ":" + port;
    }

    function refreshRemoteAddress() {
        remoteAddress = remoteAddressText(AppInfo.hostAddress, AppSettings.remoteModePort);
    }

    function remoteWarningText(enabling, address) {
        return enabling ? qsTr("Touch screen will be disabled ! Access it from") + " " + address
                          + " " + qsTr("in your browser !\nDo you want to accept changes and restart application ?")
                        : qsTr("Touch screen will be activated back !\nDo you want to accept changes and restart application ?");
    }

    // Loads the serial number's calibration file from the USB stick (or, off Linux, the file the
    // user picks) into the current microphone.
    function calibrateFromFile() {
        if (!hasDevice)
            return;
        if (Qt.platform.os === "linux") {
            var url = calibrationFileUrl(AppInfo.usbMountPoint, serialField.text);
            finishFileCalibration(micPanel.loadCalibrationFile(url),
                                  qsTr("Could not load calibration file : ") + url + qsTr(" not found"));
        } else {
            // On the device the dialog starts on the USB stick, elsewhere in the home folder.
            micPanel.openCalibrationFileDialog(serialField.text,
                                               page.platformName === "eglfs"
                                               ? "file://" + AppInfo.usbMountPoint : "");
        }
    }

    function finishFileCalibration(loaded, failure) {
        var message = loaded ? qsTr("Calibration file loaded !") : failure;
        calibrationFileMessage = message;
        fileCalibrateButton.ToolTip.text = message;
        fileCalibrateButton.ToolTip.show(message, 3000);
        if (loaded)
            device.serialNumber = serialField.text;
        else
            serialField.text = device.serialNumber;
        device.calibrationLoaded();
    }

    // A user's toggle of the manual calibration; the button's state follows the device interface.
    function toggleSensitivityCalibration() {
        if (QMLAudioDevicesInfo.calibrationStarted) {
            QMLAudioDevicesInfo.stopCalibration();
        } else {
            calibrationResultArrived = false;
            calibrationError = QMLAudioDevicesInfo.startCalibration()
                    ? "" : qsTr("Could not start the calibration : check that the microphone is connected.");
        }
    }

    Component.onCompleted: refreshRemoteAddress()

    Connections {
        target: QMLAudioDevicesInfo

        function onCorrectionResultsChanged() {
            page.calibrationResultArrived = QMLAudioDevicesInfo.calibrationStarted;
        }

        function onCalibrationStartedChanged() {
            if (!QMLAudioDevicesInfo.calibrationStarted)
                page.calibrationResultArrived = false;
        }
    }

    Connections {
        target: AppInfo

        function onHostAddressChanged() {
            page.refreshRemoteAddress();
        }
    }

    Connections {
        target: AppSettings

        function onRemoteModePortChanged() {
            page.refreshRemoteAddress();
        }
    }

    Connections {
        target: micPanel

        function onCalibrationFileChosen(fileUrl) {
            page.finishFileCalibration(micPanel.loadCalibrationFile(fileUrl),
                                       qsTr("Could not load calibration file"));
        }

        function onCalibrationFileDialogCancelled() {
            if (page.hasDevice)
                serialField.text = page.device.serialNumber;
        }
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 5
        columns: 2
        rowSpacing: 5
        columnSpacing: 5

        HeaderBar {
            Layout.fillWidth: true
            Layout.preferredWidth: page.cellWidth
            title: qsTr("Microphone")
        }

        HeaderBar {
            Layout.fillWidth: true
            Layout.preferredWidth: page.cellWidth
            title: qsTr("Trigger points")
        }

        SettingsMicrophonePanel {
            id: micPanel

            objectName: "microphonePanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Never shorter than its content: the sections below give way first.
            Layout.minimumHeight: implicitHeight
            Layout.preferredWidth: page.cellWidth
            Layout.preferredHeight: page.height / 3
        }

        TriggerPoints {
            id: triggerPoints

            objectName: "triggerPoints"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Never shorter than its content: the sections below give way first.
            Layout.minimumHeight: implicitHeight
            Layout.preferredWidth: page.cellWidth
            Layout.preferredHeight: page.height / 3
        }

        // Calibration section.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: page.cellWidth
            Layout.preferredHeight: page.height / 2.5
            spacing: 0

            HeaderBar {
                objectName: "calibrationHeader"
                Layout.fillWidth: true
                title: qsTr("Calibration") + " ( " + page.calibrationDateText(page.device) + " )"
            }

            TabBar {
                id: calibrationTabs

                objectName: "calibrationTabs"
                Layout.fillWidth: true
                Layout.preferredHeight: 35
                enabled: page.calibrationAllowed
                currentIndex: page.hasDevice ? page.calibrationKind(page.device.calibrated,
                                                                    page.device.hasFrequencyResponse)
                                             : 0

                Repeater {
                    model: [qsTr("Automatic"), qsTr("Manual")]

                    delegate: TabButton {
                        objectName: index === 0 ? "automaticTab" : "manualTab"
                        height: calibrationTabs.height

                        contentItem: RowLayout {
                            spacing: 0

                            CustomCheckBox {
                                objectName: index === 0 ? "automaticInForce" : "manualInForce"
                                enabled: false
                                checked: page.hasDevice && page.device.calibrated
                                         && page.calibrationKind(true,
                                                                 page.device.hasFrequencyResponse) === index
                            }

                            Label {
                                Layout.fillWidth: true
                                text: modelData
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }
                }
            }

            StackLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: calibrationTabs.currentIndex
                enabled: page.calibrationAllowed

                // Automatic: the microphone's calibration file by its serial number.
                RowLayout {
                    spacing: 5

                    Label {
                        text: qsTr("Serial number")
                        font.bold: true
                    }

                    CustomTextField {
                        id: serialField

                        objectName: "serialField"
                        Layout.fillWidth: true
                        text: page.hasDevice ? page.device.serialNumber : ""
                        maximumLength: 7
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        validator: RegularExpressionValidator {
                            regularExpression: /[0-9]+\.[0-9]+/
                        }
                        Keys.onReturnPressed: focus = false
                        Keys.onEnterPressed: focus = false
                        Keys.onEscapePressed: focus = false
                    }

                    CustomToolButton {
                        id: fileCalibrateButton

                        objectName: "fileCalibrateButton"
                        Layout.preferredHeight: 35
                        checkable: false
                        text: qsTr("Calibrate")
                        ToolTip.text: qsTr("Load Calibration")
                        enabled: serialField.text !== ""
                        onClicked: page.calibrateFromFile()
                    }
                }

                // Manual: the sensitivity against a 94 dB calibrator.
                ColumnLayout {
                    spacing: 2

                    RowLayout {
                        spacing: 5

                        CustomToolButton {
                            id: sensitivityToggle

                            objectName: "sensitivityToggle"
                            Layout.preferredHeight: 35
                            highlighted: true
                            checkable: true
                            checked: QMLAudioDevicesInfo.calibrationStarted
                            text: checked ? qsTr("Stop") : qsTr("Start")
                            Material.accent: checked ? Material.Red : Material.Green
                            onToggled: {
                                page.toggleSensitivityCalibration();
                                checked = Qt.binding(function () {
                                    return QMLAudioDevicesInfo.calibrationStarted;
                                });
                            }
                        }

                        Label {
                            visible: sensitivityToggle.checked
                            text: qsTr("Sensitivity (dBFS)")
                            font.bold: true
                        }

                        Label {
                            objectName: "newSensitivityLabel"
                            visible: sensitivityToggle.checked
                            text: page.levelText(QMLAudioDevicesInfo.newSensitivity, 3, "",
                                                 page.calibrationResultArrived)
                        }

                        CustomToolButton {
                            objectName: "sensitivityCalibrateButton"
                            Layout.preferredHeight: 35
                            visible: sensitivityToggle.checked
                            checkable: false
                            text: qsTr("Calibrate")
                            enabled: QMLAudioDevicesInfo.calibrationStarted
                                     && page.calibrationResultArrived
                                     && isFinite(QMLAudioDevicesInfo.newSensitivity)
                            onClicked: QMLAudioDevicesInfo.applyCalibration()
                        }

                        Item {
                            Layout.fillWidth: true
                        }
                    }

                    Label {
                        objectName: "calibrationErrorLabel"
                        Layout.fillWidth: true
                        visible: text !== "" && !QMLAudioDevicesInfo.calibrationStarted
                        text: page.calibrationError
                        color: Material.color(Material.Red)
                        wrapMode: Text.WordWrap
                    }

                    RowLayout {
                        visible: QMLAudioDevicesInfo.calibrationStarted
                        spacing: 10

                        Label {
                            text: qsTr("Input Levels")
                            font.bold: true
                        }

                        Label {
                            objectName: "inputDbfsLabel"
                            text: page.levelText(QMLAudioDevicesInfo.dbFS, 1, " dBFS",
                                                 page.calibrationResultArrived)
                        }

                        Label {
                            objectName: "inputLeqLabel"
                            text: page.levelText(QMLAudioDevicesInfo.leq, 1, " dB SPL",
                                                 page.calibrationResultArrived)
                        }

                        Label {
                            objectName: "inputLaeqLabel"
                            text: page.levelText(QMLAudioDevicesInfo.lAeq, 1, " dBA SPL",
                                                 page.calibrationResultArrived)
                        }
                    }

                    Item {
                        Layout.fillHeight: true
                    }
                }
            }
        }

        // Record section.
        ColumnLayout {
            id: recordSection

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: page.cellWidth
            Layout.preferredHeight: page.height / 2.5
            spacing: 5

            HeaderBar {
                Layout.fillWidth: true
                title: qsTr("Record")
            }

            RowLayout {
                id: recordRow

                Layout.fillWidth: true
                spacing: 0

                Repeater {
                    // Concert mode, then automatic mode.
                    model: [true, false]

                    delegate: CustomToolButton {
                        objectName: modelData ? "concertModeButton" : "automaticModeButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: recordSection.width / 2
                        Layout.maximumWidth: recordSection.width / 2
                        checkable: false
                        highlighted: false
                        checked: AppSettings.recordModeEnabled === modelData
                        // A mode can only be chosen while nothing is measured: the header's
                        // button of the running mode must stay reachable to end it.
                        enabled: QMLAudio.recordMode === RecordMode.Undefined
                                 && (!QMLAudio.audioRecording || checked)
                        text: modelData ? (checked ? qsTr("Concert Mode Enabled") : qsTr("Concert Mode"))
                                        : (checked ? qsTr("Automatic Mode Enabled") : qsTr("Automatic Mode"))
                        Material.foreground: checked ? Material.Red : "white"
                        onClicked: AppSettings.recordModeEnabled = modelData
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }

        HeaderBar {
            Layout.fillWidth: true
            Layout.preferredWidth: page.cellWidth
            title: qsTr("LCeq / LAeq Measurements")
        }

        HeaderBar {
            Layout.fillWidth: true
            Layout.preferredWidth: page.cellWidth
            title: qsTr("General")
        }

        // Display options.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: page.cellWidth
            Layout.preferredHeight: page.height / 4
            spacing: 0

            CustomCheckBox {
                id: origValuesBox

                objectName: "displayOrigBox"
                text: qsTr("Display original LA/LCeq values")
                checked: AppSettings.displayOrigLALCeq
                onToggled: {
                    AppSettings.displayOrigLALCeq = checked;
                    checked = Qt.binding(function () { return AppSettings.displayOrigLALCeq; });
                }
            }

            CustomCheckBox {
                id: invertBox

                objectName: "invertBox"
                text: qsTr("Invert LA/LCeq display")
                checked: AppSettings.invertDBValues
                onToggled: {
                    AppSettings.invertDBValues = checked;
                    checked = Qt.binding(function () { return AppSettings.invertDBValues; });
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }

        // General options.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: page.cellWidth
            Layout.preferredHeight: page.height / 4
            spacing: 0

            CustomCheckBox {
                objectName: "runAtStartupBox"
                visible: !page.devicePlatform
                text: qsTr("Launch software at os startup")
                checked: AppSettings.runAtStartup
                onToggled: {
                    AppSettings.runAtStartup = checked;
                    checked = Qt.binding(function () { return AppSettings.runAtStartup; });
                }
            }

            CustomCheckBox {
                objectName: "measurementWidgetBox"
                visible: !page.devicePlatform
                text: qsTr("Display Measurement Widget")
                checked: AppSettings.displayMeasurementWidget
                onToggled: {
                    AppSettings.displayMeasurementWidget = checked;
                    checked = Qt.binding(function () { return AppSettings.displayMeasurementWidget; });
                }
            }

            RowLayout {
                objectName: "remoteRow"
                Layout.fillWidth: true
                visible: page.platformName === "eglfs" && page.remoteModeAvailable
                enabled: !QMLAudio.audioMeasuring
                spacing: 5

                CustomCheckBox {
                    id: remoteBox

                    objectName: "remoteBox"
                    text: qsTr("Remote Settings")
                    checked: AppSettings.remoteModeEnabled
                    onCheckedChanged: page.refreshRemoteAddress()
                }

                Label {
                    objectName: "remoteAddressLabel"
                    Layout.fillWidth: true
                    visible: remoteBox.checked
                    text: page.remoteAddress
                    elide: Text.ElideRight
                }

                CustomSpinBox {
                    id: portSpinBox

                    objectName: "remotePortSpinBox"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 150
                    Layout.preferredHeight: 50 * page.scalabityRatio
                    visible: !remoteBox.checked
                    from: 8080
                    to: 65535
                    editable: true
                    value: AppSettings.remoteModePort
                    textFromValue: function (value, locale) {
                        return String(value);
                    }
                    valueFromText: function (text, locale) {
                        return parseInt(text, 10);
                    }
                    // Only a user's change is stored: the range raising the initial 0 is not.
                    onValueModified: AppSettings.remoteModePort = value
                }

                Item {
                    Layout.fillWidth: true
                    visible: !remoteBox.checked
                }

                CustomToolButton {
                    objectName: "remoteCancelButton"
                    checkable: false
                    visible: remoteBox.checked !== AppSettings.remoteModeEnabled
                    icon.source: "qrc:/qml/qml/images/svg/clear_black_24dp.svg"
                    Material.accent: Material.Red
                    ToolTip.text: qsTr("Cancel Changes")
                    onClicked: remoteBox.checked = AppSettings.remoteModeEnabled
                }

                CustomToolButton {
                    objectName: "remoteApplyButton"
                    checkable: false
                    enabled: remoteBox.checked !== AppSettings.remoteModeEnabled
                    icon.source: "qrc:/qml/qml/images/svg/check_black_24dp.svg"
                    Material.accent: Material.Green
                    ToolTip.text: qsTr("Apply Changes")
                    onClicked: {
                        remoteDialog.text = page.remoteWarningText(remoteBox.checked,
                                                                   page.remoteAddress);
                        remoteDialog.open();
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }
    }

    Dialog {
        id: remoteDialog

        property alias text: remoteDialogText.text

        objectName: "remoteDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(page.width, 600)
        title: qsTr("Warning !")
        modal: true
        closePolicy: Popup.NoAutoClose
        standardButtons: Dialog.No | Dialog.Yes
        onAccepted: {
            AppSettings.remoteModeEnabled = remoteBox.checked;
            QMLAudio.startBackup();
            AppInfo.reboot();
        }
        onRejected: remoteBox.checked = AppSettings.remoteModeEnabled

        Label {
            id: remoteDialogText

            objectName: "remoteDialogText"
            width: parent.width
            wrapMode: Text.WordWrap
        }
    }
}
