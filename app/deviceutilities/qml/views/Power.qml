import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtDeviceUtilities.LocalDeviceSettings 1.0

// Restarting or switching off the device, each after a confirmation.
ViewPage {
    id: view

    property bool failed: false

    Connections {
        function onFailed() {
            view.failed = true;
        }

        target: LocalDevice
    }

    ColumnLayout {
        width: parent.width
        spacing: view.ui.spacing

        Button {
            objectName: "rebootButton"
            Layout.preferredHeight: view.ui.buttonHeight
            text: qsTr("Restart")
            font.pointSize: view.ui.valueFontSize
            onClicked: confirmation.ask(qsTr("Restart the device ?"), LocalDevice.reboot)
        }
        Button {
            objectName: "powerOffButton"
            Layout.preferredHeight: view.ui.buttonHeight
            text: qsTr("Shut down")
            font.pointSize: view.ui.valueFontSize
            onClicked: confirmation.ask(qsTr("Shut the device down ?"), LocalDevice.powerOff)
        }
        Label {
            objectName: "powerFailedLabel"
            Layout.fillWidth: true
            visible: view.failed
            text: qsTr("The system refused the request.")
            color: "red"
            font.pointSize: view.ui.valueFontSize
            wrapMode: Text.Wrap
        }
    }

    Dialog {
        id: confirmation

        property var action: null

        function ask(question, pendingAction) {
            confirmationText.text = question;
            action = pendingAction;
            open();
        }

        objectName: "powerConfirmation"
        parent: view
        anchors.centerIn: parent
        width: Math.min(view.width, 40 * view.ui.valueFontSize)
        modal: true
        title: qsTr("Confirm")
        standardButtons: Dialog.No | Dialog.Yes
        onAccepted: {
            view.failed = false;
            action();
        }

        Label {
            id: confirmationText

            width: confirmation.availableWidth
            wrapMode: Text.Wrap
            font.pointSize: view.ui.valueFontSize
        }
    }
}
