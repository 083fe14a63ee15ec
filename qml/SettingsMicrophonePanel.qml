import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Dialogs 1.3
import QtQuick.Layouts 1.15
import EngineAPI 1.0

// The current microphone: its name, the search for microphones and, for a known device, its
// sampling rate, sample size, sensitivity and measurable range. Also loads a microphone
// calibration file for the calibration section of the Settings page.
Pane {
    id: panel

    // The current microphone, or null.
    readonly property var device: QMLAudioDevicesInfo.currentDevice
    readonly property bool hasDevice: panel.device !== null && panel.device !== undefined
    readonly property int sampleRate: panel.hasDevice ? panel.firstOf(panel.device.supportedSampleRates) : 0
    readonly property int sampleSize: panel.hasDevice ? panel.firstOf(panel.device.supportedSampleSizes) : 0
    // The file chosen in the file dialog (systems without the USB stick's fixed path).
    signal calibrationFileChosen(url fileUrl)
    signal calibrationFileDialogCancelled

    // The first entry of a list of numbers, 0 for an empty one.
    function firstOf(list) {
        return list && list.length > 0 ? list[0] : 0;
    }

    // "min -> max" with one decimal each, from a [minimum, maximum] pair.
    function rangeText(range) {
        return range && range.length >= 2 ? range[0].toFixed(1) + " -> " + range[1].toFixed(1)
                                          : "";
    }

    function deviceName(dev) {
        return dev && dev.name !== "" ? dev.name : qsTr("No Microphone Found");
    }

    // A room or console calibration is running, paused or waiting for its next step.
    function roomCalibrationInProgress(state) {
        return state >= RecordState.RoomCalibration && state <= RecordState.ConsoleCalibrationDone;
    }

    // The local path of a file URL: "file:///" becomes "/" ("" on Windows), percent-encoding
    // decoded.
    function localPath(fileUrl, os) {
        var path = String(fileUrl);
        if (path.indexOf("file:///") === 0)
            path = (os === "windows" ? "" : "/") + path.substring(8);
        return decodeURIComponent(path);
    }

    function loadCalibrationFile(path) {
        var file = localPath(path, Qt.platform.os);
        console.log("Loading calibration file : " + file);
        return hasDevice ? device.loadCalibrationFileImp(file) : false;
    }

    // Asks for the calibration file of that serial number, starting in startFolder (the home
    // folder when empty).
    function openCalibrationFileDialog(serialNumber, startFolder) {
        fileDialogLoader.active = true;
        var dialog = fileDialogLoader.item;
        dialog.title = "Please select " + serialNumber + ".txt file : ";
        dialog.folder = startFolder !== "" ? startFolder : dialog.shortcuts.home;
        dialog.open();
    }

    padding: 5

    ColumnLayout {
        anchors.fill: parent
        spacing: 5

        RowLayout {
            Layout.fillWidth: true

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    text: qsTr("Device")
                    font.bold: true
                }

                Label {
                    objectName: "deviceNameLabel"
                    Layout.fillWidth: true
                    text: panel.deviceName(panel.device)
                    elide: Text.ElideRight
                }
            }

            CustomToolButton {
                objectName: "searchMicrophoneButton"
                checkable: false
                icon.source: "qrc:/qml/qml/images/svg/sync_black_24dp.svg"
                Material.accent: Material.Blue
                ToolTip.text: qsTr("Search Microphone")
                enabled: !QMLAudio.audioMeasuring && !QMLAudioDevicesInfo.calibrationStarted
                         && QMLAudio.recordMode === RecordMode.Undefined
                         && !panel.roomCalibrationInProgress(QMLAudio.recordState)
                onClicked: {
                    QMLAudioDevicesInfo.stopCalibration();
                    QMLAudioDevicesInfo.refreshDeviceList();
                }
            }
        }

        GridLayout {
            objectName: "deviceGrid"
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 2
            columnSpacing: 10
            visible: panel.hasDevice && panel.device.id !== ""

            Label {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("Sampling rate (Hz)")
                font.bold: true
                elide: Text.ElideRight
            }

            Label {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("Sample size (bits)")
                font.bold: true
                elide: Text.ElideRight
            }

            Label {
                objectName: "sampleRateLabel"
                text: panel.sampleRate
            }

            Label {
                objectName: "sampleSizeLabel"
                text: panel.sampleSize
            }

            Label {
                Layout.fillWidth: true
                text: qsTr("Sensitivity (dBFS)")
                font.bold: true
                elide: Text.ElideRight
            }

            Label {
                Layout.fillWidth: true
                text: qsTr("Range (dB)")
                font.bold: true
                elide: Text.ElideRight
            }

            Label {
                objectName: "sensitivityLabel"
                text: panel.hasDevice ? panel.device.sensitivity.toFixed(3) + " dBFS" : ""
            }

            Label {
                objectName: "rangeLabel"
                text: panel.hasDevice ? panel.rangeText(panel.device.getRange(panel.sampleSize,
                                                                              panel.device.sensitivity))
                                      : ""
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }

    // Only systems without the stick's fixed path ask for the file.
    Loader {
        id: fileDialogLoader

        active: false

        sourceComponent: FileDialog {
            selectMultiple: false
            selectFolder: false
            sidebarVisible: false
            onAccepted: panel.calibrationFileChosen(fileUrl)
            onRejected: panel.calibrationFileDialogCancelled()
        }
    }
}
