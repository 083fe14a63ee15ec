import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import EngineAPI 1.0

// The public display of the second screen: the fifteen-minute averages in large coloured digits
// under the venue's name, with the product's and the venue's logos.
Window {
    id: widget

    // The levels are published while something is recorded, or in rehearsals; otherwise the
    // audio interface holds zeros that are no measurement.
    readonly property bool levelsPublished: QMLAudio.audioRecording
                                            || QMLAudio.recordMode === RecordMode.Rehearsals
    readonly property bool onDevice: Qt.platform.pluginName === "eglfs"
                                     || Qt.platform.pluginName === "webgl"
                                     || Qt.platform.os === "android"

    function levelText(value, published) {
        return published && isFinite(value) ? String(Math.round(value)) : "-"
    }

    // The colour of a theme index published by the audio interface.
    function themeColor(index) {
        switch (index) {
        case 0:
            return AppSettings.idleColor
        case 1:
            return AppSettings.lowLevelColor
        case 2:
            return AppSettings.middleLevelColor
        case 3:
            return AppSettings.highLevelColor
        }
        return "transparent"
    }

    width: 960
    height: 540
    color: "black"
    title: Qt.application.name

    Pane {
        anchors.fill: parent
        padding: 0
        Material.theme: Material.Dark
        background: Rectangle {
            color: "black"
        }

        GridLayout {
            id: grid

            // Half the grid's width: the two levels and the two logos side by side.
            readonly property real cellWidth: width / 2

            anchors.fill: parent
            anchors.margins: 10
            columns: 4
            rows: 5
            rowSpacing: 5
            columnSpacing: 0

            Label {
                objectName: "widgetTitle"
                Layout.columnSpan: 4
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                horizontalAlignment: Text.AlignHCenter
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 8
                font.pointSize: 48
                text: qsTr("Average sound exposure over 15 minutes")
            }

            ToolSeparator {
                Layout.columnSpan: 4
                Layout.fillWidth: true
                orientation: Qt.Horizontal
            }

            Label {
                objectName: "widgetEstablishment"
                Layout.columnSpan: 4
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 8
                font.pointSize: 40
                text: AppSettings.establishment
            }

            MeasureThemeNumberItem {
                id: lceqItem

                objectName: "widgetLCeq"
                Layout.columnSpan: 2
                Layout.preferredWidth: grid.cellWidth
                Layout.maximumWidth: grid.cellWidth
                Layout.fillHeight: true
                measureValue: widget.levelText(QMLAudio.slowLCeq, widget.levelsPublished)
                measureIndex: QMLAudio.slowLCeqThemeIndex
                measureColor: widget.themeColor(QMLAudio.slowLCeqThemeIndex)
                measureSize: grid.height > 0 && height > 0 ? height / 2.25 : 10
                unitText: "dBC"
                unitColor: measureColor
                unitSize: height > 0 ? Math.max(1, height / 12) : 12
                typeVisible: false
            }

            MeasureThemeNumberItem {
                id: laeqItem

                objectName: "widgetLAeq"
                Layout.columnSpan: 2
                Layout.preferredWidth: grid.cellWidth
                Layout.maximumWidth: grid.cellWidth
                Layout.fillHeight: true
                Layout.bottomMargin: 10
                measureValue: widget.levelText(QMLAudio.slowLAeq, widget.levelsPublished)
                measureIndex: QMLAudio.slowLAeqThemeIndex
                measureColor: widget.themeColor(QMLAudio.slowLAeqThemeIndex)
                measureSize: grid.height > 0 && height > 0 ? height / 2.25 : 10
                unitText: "dBA"
                unitColor: measureColor
                unitSize: height > 0 ? Math.max(1, height / 12) : 12
                typeVisible: false
            }

            Image {
                objectName: "productLogo"
                Layout.columnSpan: 2
                Layout.preferredWidth: grid.cellWidth
                Layout.maximumWidth: grid.cellWidth
                Layout.preferredHeight: widget.height / 15
                Layout.bottomMargin: 10
                source: "qrc:/qml/qml/images/png/software_logo_white_bis.png"
                fillMode: Image.PreserveAspectFit
                smooth: true
            }

            Image {
                objectName: "customerLogo"
                Layout.columnSpan: 2
                Layout.preferredWidth: grid.cellWidth
                Layout.maximumWidth: grid.cellWidth
                Layout.preferredHeight: widget.height / 5
                Layout.bottomMargin: 10
                source: AppSettings.currentLogo
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
        }

        CustomToolButton {
            objectName: "widgetFullScreenButton"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            visible: !widget.onDevice
            checkable: false
            checked: widget.visibility === Window.FullScreen
            icon.source: checked ? "qrc:/qml/qml/images/svg/fullscreen_exit_black_24dp.svg"
                                 : "qrc:/qml/qml/images/svg/fullscreen_black_24dp.svg"
            onClicked: widget.visibility = widget.visibility === Window.FullScreen
                       ? Window.Windowed : Window.FullScreen
        }
    }
}
