import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The language and region the application runs in, fixed to French for France.
ViewPage {
    id: view

    ColumnLayout {
        width: parent.width
        spacing: view.ui.spacing

        Label {
            objectName: "localeLabel"
            Layout.fillWidth: true
            text: Qt.locale().nativeLanguageName + " (" + Qt.locale().name + ")"
            font.pointSize: view.ui.subTitleFontSize
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("The language and region of this device are fixed.")
            font.pointSize: view.ui.valueFontSize
            wrapMode: Text.Wrap
        }
    }
}
