import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtDeviceUtilities.NetworkSettings 1.0

// The network interfaces with their state and IPv4 address; Wi-Fi interfaces can be switched on
// and off.
ViewPage {
    id: view

    function typeText(type) {
        switch (type) {
        case NetworkSettingsType.Wired:
            return qsTr("Wired");
        case NetworkSettingsType.Wifi:
            return qsTr("Wi-Fi");
        case NetworkSettingsType.Bluetooth:
            return qsTr("Bluetooth");
        default:
            return qsTr("Other");
        }
    }

    function stateText(state) {
        switch (state) {
        case NetworkSettingsState.Online:
            return qsTr("Connected");
        case NetworkSettingsState.Ready:
            return qsTr("Link up, no address");
        case NetworkSettingsState.Disconnect:
            return qsTr("No link");
        case NetworkSettingsState.Idle:
            return qsTr("Off");
        case NetworkSettingsState.Failure:
            return qsTr("Failed");
        default:
            return qsTr("Unknown");
        }
    }

    function connectionText(connection) {
        return connection ? connection.ipv4.address : qsTr("Disconnected");
    }

    ColumnLayout {
        width: parent.width
        spacing: view.ui.spacing

        Label {
            objectName: "wifiConnectionLabel"
            Layout.fillWidth: true
            text: qsTr("Wi-Fi connection") + " : "
                  + view.connectionText(NetworkSettingsManager.currentWifiConnection)
            font.pointSize: view.ui.subTitleFontSize
        }
        Label {
            objectName: "wiredConnectionLabel"
            Layout.fillWidth: true
            text: qsTr("Wired connection") + " : "
                  + view.connectionText(NetworkSettingsManager.currentWiredConnection)
            font.pointSize: view.ui.subTitleFontSize
        }
        Label {
            Layout.fillWidth: true
            visible: interfaceRows.count === 0
            text: qsTr("No network interface found")
            font.pointSize: view.ui.valueFontSize
        }

        Repeater {
            id: interfaceRows

            model: NetworkSettingsManager.interfaces

            RowLayout {
                objectName: "interfaceRow_" + model.name
                Layout.fillWidth: true
                Layout.preferredHeight: view.ui.fieldHeight
                spacing: view.ui.spacing

                Label {
                    Layout.preferredWidth: view.width * 0.15
                    text: model.name
                    font.pointSize: view.ui.valueFontSize
                    font.bold: true
                    elide: Text.ElideRight
                }
                Label {
                    Layout.preferredWidth: view.width * 0.12
                    text: view.typeText(model.type)
                    font.pointSize: view.ui.valueFontSize
                }
                Label {
                    Layout.preferredWidth: view.width * 0.155
                    text: view.stateText(model.state)
                    font.pointSize: view.ui.valueFontSize
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "interfaceAddress"
                    Layout.fillWidth: true
                    text: model.ipv4Address !== "" ? model.ipv4Address : "-"
                    font.pointSize: view.ui.valueFontSize
                }
                Switch {
                    objectName: "interfacePower"
                    visible: model.type === NetworkSettingsType.Wifi
                    checked: model.powered
                    onToggled: model.dataModel.powered = checked
                }
            }
        }
    }
}
