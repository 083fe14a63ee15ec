import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/qml/qml"

// The Device Settings page over a network stand-in: its log lines, the deferred update check
// after a Wi-Fi change and the powering of the Wi-Fi interfaces.
ControlTestCase {
    id: testCase

    readonly property var wired: { "name": "eth0", "wifi": false, "powered": true, "address": "" }

    name: "DeviceSettings"
    width: 1280
    height: 640

    Component {
        id: pageComponent

        DeviceSettings {
            width: testCase.width
            height: testCase.height
        }
    }

    function wifi(name, powered, address) {
        return { "name": name, "wifi": true, "powered": powered, "address": address || "" };
    }

    function createPage() {
        const page = createTemporaryObject(pageComponent, testCase);
        verify(page);
        waitForRendering(page);
        QmlWarnings.takeMessages();
        TestRig.takePowerRequests();
        return page;
    }

    // The page's own log lines since the last call.
    function pageLines() {
        return QmlWarnings.takeMessages().filter(function (line) {
            return line.indexOf("NetworkSettingsManager : ") === 0;
        });
    }

    function init() {
        UpdateMgr.updateEnabled = true;
        TestRig.setNetwork([wired, wifi("wlan0", true)]);
    }

    function cleanup() {
        UpdateMgr.updateEnabled = false;
        expectNoWarnings();
    }

    function test_hostsTheSettingsView() {
        const page = createPage();
        const view = findChild(page, "settingsUI");
        verify(view);
        compare(view.model, "qrc:/translations/settingsview_fr.xml");
        tryCompare(view, "count", 5);
        const settings = findChild(page, "viewSettings");
        compare(settings.pageMargin, 0.023 * Math.min(page.width, page.height));
        verify(Qt.colorEqual(settings.backgroundColor, "#09102b"));
        verify(Qt.colorEqual(settings.buttonGreenColor, "#41cd52"));
        compare(view.margin, settings.pageMargin);
        compare(view.titleFontSize, 13);
    }

    // New interfaces: every Wi-Fi interface is switched on once, the wired one left alone, and
    // the answers of the system start no new round.
    function test_wifiInterfacesPowered() {
        const page = createPage();
        TestRig.setNetwork([wired, wifi("wlan0", false), wifi("wlan1", false)]);
        const lines = pageLines();
        verify(lines.indexOf("NetworkSettingsManager : onInterfacesChanged : Interface changed") >= 0,
               lines.join(" | "));
        compare(TestRig.takePowerRequests().sort(), ["wlan0 up", "wlan1 up"]);
        wait(100);
        compare(TestRig.takePowerRequests(), []);
    }

    function test_wifiConnectionAsksForUpdatesLater() {
        const page = createPage();
        TestRig.setNetwork([wired, wifi("wlan0", true, "10.0.0.5")]);
        const lines = pageLines();
        verify(lines.indexOf("NetworkSettingsManager : onCurrentWifiConnectionChanged : 10.0.0.5") >= 0,
               lines.join(" | "));
        verify(lines.indexOf("NetworkSettingsManager : onServicesChanged : Service changed") >= 0,
               lines.join(" | "));
        // Nothing at once; one check (which cannot start its tool here) about five seconds later.
        const started = Date.now();
        wait(3000);
        compare(QmlWarnings.take(), []);
        let warnings = [];
        tryVerify(function () {
            warnings = warnings.concat(QmlWarnings.take());
            return warnings.length > 0;
        }, 7000);
        const elapsed = Date.now() - started;
        verify(elapsed >= 4500 && elapsed < 10000, "after " + elapsed + " ms");
        compare(warnings.length, 1, warnings.join(" | "));
        verify(/^Could not start .*\/maintenancetool/.test(warnings[0]), warnings[0]);

        TestRig.setNetwork([wired, wifi("wlan0", true)]);
        verify(pageLines().indexOf(
                   "NetworkSettingsManager : onCurrentWifiConnectionChanged : Disconnected") >= 0);
        let late = [];
        tryVerify(function () {
            late = late.concat(QmlWarnings.take());
            return late.length > 0;
        }, 7000);
    }
}
