import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import EngineAPI 1.0

// The header: menu button, the venue and its room, the concert clock and the three recording
// buttons with the dialogs that start and stop a concert.
ToolBar {
    id: headerToolBar

    // The application objects the header reads and drives.
    property QtObject audio: QMLAudio
    property QtObject devices: QMLAudioDevicesInfo
    property QtObject settings: AppSettings
    property QtObject recorder: DataMusicRecordMgr
    // Whether the menu drawer is shown (closing included).
    property bool menuOpen: false
    // The window's scale for fixed sizes.
    property real scalabityRatio: 1
    readonly property var buttons: recordingButtons(
                                       devices.currentDevice !== null
                                       && devices.currentDevice.name !== "",
                                       devices.currentDevice !== null
                                       && devices.currentDevice.calibrated,
                                       audio.recordState, audio.recordMode,
                                       settings.recordModeEnabled, audio.audioRecording,
                                       settings.recordTimerEnabled)

    signal requestMenu()
    signal requestScreenshot()

    function iconSource(name) {
        return "qrc:/qml/qml/images/svg/" + name + ".svg"
    }

    // What the clock and the three recording buttons show for a state: visible, enabled,
    // picture and accent colour of each.
    function recordingButtons(micPresent, micCalibrated, recordState, recordMode,
                              recordModeEnabled, audioRecording, recordTimerEnabled) {
        var ready = micPresent && micCalibrated && recordState >= RecordState.ReadyForMeasurement
        var undefinedMode = recordMode === RecordMode.Undefined
        return {
            "clockVisible": recordMode === RecordMode.Concert,
            "rehearsals": {
                "visible": !audioRecording,
                "enabled": ready && (undefinedMode || recordMode === RecordMode.Rehearsals),
                "icon": recordMode === RecordMode.Rehearsals ? "mic_black_24dp"
                                                             : "mic_off_black_24dp",
                "accent": Material.color(Material.Green)
            },
            "automatic": {
                "visible": !recordModeEnabled,
                "enabled": ready && (undefinedMode || recordMode === RecordMode.Automatic),
                "icon": recordMode === RecordMode.Automatic ? "fiber_manual_record_black_24dp"
                                                            : "mic_off_black_24dp",
                "accent": Material.color(Material.Red)
            },
            "concert": {
                "visible": recordModeEnabled,
                "enabled": ready && (undefinedMode || recordMode === RecordMode.Concert),
                "icon": recordMode === RecordMode.Concert ? "fiber_manual_record_black_24dp"
                                                          : "mic_off_black_24dp",
                "accent": recordTimerEnabled && !audioRecording ? Material.color(Material.Yellow)
                                                                : Material.color(Material.Red)
            }
        }
    }

    // The event name typed, then the concert starts with it.
    function startConcert(name) {
        audio.eventName = name
        audio.recordMode = RecordMode.Concert
    }

    Material.elevation: 1
    Material.primary: Material.background

    RowLayout {
        anchors.fill: parent
        spacing: -5

        CustomToolButton {
            id: menuButton

            objectName: "menuButton"
            // The drawer was shown when the button was pressed: a press outside the drawer
            // closes it, and the click that follows must not open it again.
            property bool menuOpenAtPress: false

            Layout.fillHeight: true
            icon.source: headerToolBar.iconSource("menu_black_24dp")
            checkable: true
            checked: headerToolBar.menuOpen
            highlighted: true
            ToolTip.text: qsTr("Menu")

            onPressed: menuOpenAtPress = headerToolBar.menuOpen
            onClicked: {
                checked = Qt.binding(function() { return headerToolBar.menuOpen })
                if (!menuOpenAtPress || headerToolBar.menuOpen)
                    headerToolBar.requestMenu()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 5
            spacing: -7.5

            Label {
                objectName: "establishmentLabel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: headerToolBar.settings.establishment
            }
            ToolSeparator {
                Layout.fillWidth: true
                orientation: Qt.Horizontal
                opacity: 0.5
            }
            Label {
                objectName: "roomLabel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: headerToolBar.settings.currentRoom
            }
        }

        RowLayout {
            Layout.fillHeight: true
            spacing: 0

            Label {
                objectName: "concertClock"
                Layout.fillHeight: true
                Layout.rightMargin: 10
                visible: headerToolBar.buttons.clockVisible
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pointSize: Math.max(1, headerToolBar.height / 2.5)
                text: Qt.formatTime(headerToolBar.recorder.recordTime, "hh:mm:ss")
            }

            ButtonGroup {
                id: recordingGroup
            }

            CustomToolButton {
                id: rehearsalsButton

                objectName: "rehearsalsButton"
                readonly property bool active: headerToolBar.audio.recordMode === RecordMode.Rehearsals

                Layout.fillHeight: true
                implicitWidth: Math.max(125, implicitContentWidth + leftPadding + rightPadding)
                ButtonGroup.group: recordingGroup
                visible: headerToolBar.buttons.rehearsals.visible
                enabled: headerToolBar.buttons.rehearsals.enabled
                icon.source: headerToolBar.iconSource(headerToolBar.buttons.rehearsals.icon)
                text: qsTr("Rehearsals")
                checked: active
                Material.accent: headerToolBar.buttons.rehearsals.accent

                onClicked: {
                    checked = Qt.binding(function() { return rehearsalsButton.active })
                    headerToolBar.audio.recordMode = headerToolBar.audio.audioMeasuring
                            ? RecordMode.Undefined : RecordMode.Rehearsals
                }

                ColorAnimation {
                    target: rehearsalsButton
                    property: "Material.accent"
                    from: Material.color(Material.Grey)
                    to: Material.color(Material.Green)
                    duration: 2000
                    loops: Animation.Infinite
                    alwaysRunToEnd: true
                    running: rehearsalsButton.active
                }
            }

            CustomToolButton {
                id: automaticButton

                objectName: "automaticButton"
                readonly property bool active: headerToolBar.audio.recordMode === RecordMode.Automatic

                Layout.fillHeight: true
                implicitWidth: Math.max(125, implicitContentWidth + leftPadding + rightPadding)
                ButtonGroup.group: recordingGroup
                visible: headerToolBar.buttons.automatic.visible
                enabled: headerToolBar.buttons.automatic.enabled
                icon.source: headerToolBar.iconSource(headerToolBar.buttons.automatic.icon)
                text: qsTr("Automatic")
                checked: active
                Material.accent: headerToolBar.buttons.automatic.accent

                onClicked: {
                    checked = Qt.binding(function() { return automaticButton.active })
                    headerToolBar.audio.recordMode =
                            headerToolBar.audio.recordMode === RecordMode.Undefined
                            ? RecordMode.Automatic : RecordMode.Undefined
                }

                ColorAnimation {
                    target: automaticButton
                    property: "Material.accent"
                    from: Material.color(Material.Grey)
                    to: Material.color(Material.Red)
                    duration: 2000
                    loops: Animation.Infinite
                    alwaysRunToEnd: true
                    running: automaticButton.active
                }
            }

            CustomToolButton {
                id: concertButton

                objectName: "concertButton"
                readonly property bool active: headerToolBar.audio.recordMode === RecordMode.Concert

                Layout.fillHeight: true
                implicitWidth: Math.max(125, implicitContentWidth + leftPadding + rightPadding)
                ButtonGroup.group: recordingGroup
                visible: headerToolBar.buttons.concert.visible
                enabled: headerToolBar.buttons.concert.enabled
                icon.source: headerToolBar.iconSource(headerToolBar.buttons.concert.icon)
                text: qsTr("Concert")
                checked: active
                Material.accent: headerToolBar.buttons.concert.accent

                onClicked: {
                    checked = Qt.binding(function() { return concertButton.active })
                    if (headerToolBar.audio.audioRecording)
                        stopDialog.open()
                    else
                        eventNameDialog.open()
                }

                ColorAnimation {
                    target: concertButton
                    property: "Material.accent"
                    from: Material.color(Material.Grey)
                    to: Material.color(Material.Red)
                    duration: 2000
                    loops: Animation.Infinite
                    alwaysRunToEnd: true
                    running: concertButton.active
                }
            }
        }
    }

    Dialog {
        id: eventNameDialog

        objectName: "eventNameDialog"

        // OK: the name is read here, before the dialog closes.
        function submit() {
            headerToolBar.startConcert(eventNameField.text)
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Please enter event name") + " : "

        onAboutToShow: eventNameField.text = ""
        onOpened: {
            eventNameField.forceActiveFocus()
            Qt.inputMethod.show()
        }
        onClosed: eventNameField.text = ""

        footer: DialogButtonBox {
            objectName: "eventNameButtons"
            standardButtons: Dialog.Cancel | Dialog.Ok

            // Runs before the dialog's own handling of OK, which closes it.
            onAccepted: eventNameDialog.submit()
        }

        TextField {
            id: eventNameField

            objectName: "eventNameField"
            implicitWidth: 300 * headerToolBar.scalabityRatio
            placeholderText: qsTr("Event name : ")
            validator: RegularExpressionValidator {
                regularExpression: /[0-9A-Za-zÀ-ÖØ-öø-ÿ'_ -]{1,30}/
            }

            Keys.onReturnPressed: {
                eventNameDialog.submit()
                eventNameDialog.close()
            }
            Keys.onEnterPressed: {
                eventNameDialog.submit()
                eventNameDialog.close()
            }
            Keys.onEscapePressed: eventNameDialog.reject()
        }
    }

    Dialog {
        id: stopDialog

        objectName: "stopDialog"

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Stop measuring")
        standardButtons: Dialog.No | Dialog.Yes

        onAccepted: headerToolBar.requestScreenshot()

        Label {
            text: qsTr("Are you sure you want to stop measuring ?")
        }
    }
}
