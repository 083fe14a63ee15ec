import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15

// Adult or child mode and the limits of that mode in dBC and dBA, each between the colour bands
// of the live levels: below the limit less 3 low, up to the limit middle, above it high.
Pane {
    id: panel

    readonly property real scalabityRatio: typeof mainApplication !== "undefined"
                                           ? mainApplication.scalabityRatio : 1
    // The limit spin boxes: mode, unit, setting and upper bound.
    readonly property var limits: [
        { "adult": true, "unit": "dBC", "key": "adultMaxdBC", "bound": 118 },
        { "adult": true, "unit": "dBA", "key": "adultMaxdBA", "bound": 102 },
        { "adult": false, "unit": "dBC", "key": "childMaxdBC", "bound": 104 },
        { "adult": false, "unit": "dBA", "key": "childMaxdBA", "bound": 94 }
    ]

    // A stored limit as its spin box can hold it.
    function clampLimit(stored, bound) {
        return Math.max(0, Math.min(Math.floor(stored), bound));
    }

    padding: 5

    ColumnLayout {
        anchors.fill: parent
        spacing: 5

        RowLayout {
            id: modeRow

            Layout.fillWidth: true
            spacing: 5

            CustomToolButton {
                id: adultButton

                objectName: "adultModeButton"
                Layout.fillWidth: true
                Layout.preferredWidth: (panel.availableWidth - modeRow.spacing) / 2
                Layout.maximumWidth: (panel.availableWidth - modeRow.spacing) / 2
                checkable: false
                highlighted: false
                checked: AppSettings.adultModeEnabled
                enabled: !QMLAudio.audioRecording || checked
                text: checked ? qsTr("Adult Mode Enabled") : qsTr("Adult Mode")
                icon.source: checked ? "qrc:/qml/qml/images/svg/measure_adult_on.svg"
                                     : "qrc:/qml/qml/images/svg/measure_adult_off.svg"
                icon.color: "transparent"
                Material.foreground: checked ? Material.Green : "white"
                onClicked: AppSettings.adultModeEnabled = true
            }

            CustomToolButton {
                id: childButton

                objectName: "childModeButton"
                Layout.fillWidth: true
                Layout.preferredWidth: (panel.availableWidth - modeRow.spacing) / 2
                Layout.maximumWidth: (panel.availableWidth - modeRow.spacing) / 2
                checkable: false
                highlighted: false
                checked: !AppSettings.adultModeEnabled
                enabled: !QMLAudio.audioRecording || checked
                text: checked ? qsTr("Child Mode Enabled") : qsTr("Child Mode")
                icon.source: checked ? "qrc:/qml/qml/images/svg/measure_child_on.svg"
                                     : "qrc:/qml/qml/images/svg/measure_child_off.svg"
                icon.color: "transparent"
                Material.foreground: checked ? Material.Green : "white"
                onClicked: AppSettings.adultModeEnabled = false
            }
        }

        Repeater {
            model: panel.limits

            delegate: RowLayout {
                id: limitRow

                readonly property int limit: spinBox.value

                Layout.fillWidth: true
                spacing: 5
                visible: modelData.adult === AppSettings.adultModeEnabled

                Label {
                    Layout.preferredWidth: 35
                    text: modelData.unit
                    font.bold: true
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 55 * panel.scalabityRatio
                    height: 4
                    color: AppSettings.lowLevelColor
                }

                Label {
                    objectName: modelData.key + "LowLabel"
                    Layout.preferredWidth: 30
                    horizontalAlignment: Text.AlignHCenter
                    text: limitRow.limit - 3
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 55 * panel.scalabityRatio
                    height: 4
                    color: AppSettings.middleLevelColor
                }

                CustomSpinBox {
                    id: spinBox

                    objectName: modelData.key + "SpinBox"
                    Layout.maximumWidth: 110
                    from: 0
                    to: modelData.bound
                    stepSize: 1
                    enabled: !QMLAudio.audioMeasuring
                    value: panel.clampLimit(AppSettings[modelData.key], modelData.bound)
                    // Only a user's step is written: creating the page writes nothing but a
                    // stored limit beyond the bound, brought down to it once.
                    onValueModified: AppSettings[modelData.key] = value
                    Component.onCompleted: {
                        if (AppSettings[modelData.key] > modelData.bound)
                            AppSettings[modelData.key] = modelData.bound;
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 55 * panel.scalabityRatio
                    height: 4
                    color: AppSettings.highLevelColor
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
