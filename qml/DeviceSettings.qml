import QtQuick 2.15
import QtQuick.Controls 2.15
import QtDeviceUtilities.NetworkSettings 1.0
import QtDeviceUtilities.SettingsUI 1.0

// The device's own settings (network, display, date and time, language, power), and the
// reactions to the network: a new Wi-Fi connection asks for updates a little later, and every
// Wi-Fi interface is kept switched on.
Item {
    id: page

    property string name: "DeviceSettings"
    readonly property real scalabityRatio: typeof mainApplication !== "undefined"
                                           ? mainApplication.scalabityRatio : 1
    readonly property real windowFontSize: typeof mainApplication !== "undefined"
                                           ? mainApplication.font.pointSize : 10

    signal closed

    // The log line of a change of the current Wi-Fi connection.
    function wifiConnectionLine(connection) {
        return "NetworkSettingsManager : onCurrentWifiConnectionChanged : "
                + (connection && connection.ipv4 ? connection.ipv4.address : "Disconnected");
    }

    // Switches on every Wi-Fi interface (an interface already on is left alone, so no change
    // signal comes back).
    function powerWifiInterfaces() {
        for (var n = 0;; ++n) {
            var wifi = NetworkSettingsManager.interface(NetworkSettingsType.Wifi, n);
            if (!wifi)
                break;
            wifi.powered = true;
        }
    }

    Connections {
        target: NetworkSettingsManager

        function onCurrentWifiConnectionChanged() {
            console.log(page.wifiConnectionLine(NetworkSettingsManager.currentWifiConnection));
            UpdateMgr.checkUpdates(true);
        }

        function onInterfacesChanged() {
            console.log("NetworkSettingsManager : onInterfacesChanged : Interface changed");
            page.powerWifiInterfaces();
        }

        function onServicesChanged() {
            console.log("NetworkSettingsManager : onServicesChanged : Service changed");
            page.powerWifiInterfaces();
        }
    }

    // The sizes and colours of the settings views.
    Item {
        id: viewSettings

        property real spacing: 10 * page.scalabityRatio
        property real pageMargin: 0.023 * Math.min(page.width, page.height)
        property real headerHeight: 3 * pageMargin
        property real demoHeaderHeight: 2.5 * pageMargin
        property string appFont: "Roboto"
        property int stateDelay: 200
        property color backgroundColor: "#09102b"
        property color borderColor: "#9d9faa"
        property color buttonGreenColor: "#41cd52"
        property color buttonGrayColor: "#9d9faa"
        property color buttonActiveColor: "#216729"
        property color loaderBackgroundColor: "black"
        property color loaderForegroundColor: "#41cd52"
        property color scrollBarColor: "#41cd52"

        signal error(string message)
        signal closed

        objectName: "viewSettings"
        anchors.fill: parent
        z: 1

        SettingsUI {
            objectName: "settingsUI"
            anchors.fill: parent
            model: "qrc:/translations/settingsview_fr.xml"
            margin: viewSettings.pageMargin
            spacing: viewSettings.spacing
            titleFontSize: page.windowFontSize * 1.3
            subTitleFontSize: page.windowFontSize * 1.2
            valueFontSize: page.windowFontSize
            fieldHeight: 25 * page.scalabityRatio
            fieldTextHeight: 25 * page.scalabityRatio
            buttonHeight: 20 * page.scalabityRatio
            onClosed: {
                viewSettings.closed();
                page.closed();
            }
        }
    }
}
