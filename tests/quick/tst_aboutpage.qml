import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import EngineAPI 1.0
import "qrc:/qml/qml"

// The About page against the real application information, update manager and settings store.
ControlTestCase {
    id: testCase

    name: "AboutPage"
    width: 1280
    height: 640

    Component {
        id: pageComponent

        AboutPage {
            width: testCase.width
            height: testCase.height
        }
    }

    function find(page, name) {
        const item = findChild(page, name);
        verify(item, "no item " + name);
        return item;
    }

    function createPage(properties) {
        const page = createTemporaryObject(pageComponent, testCase, properties || {});
        verify(page);
        waitForRendering(page);
        return page;
    }

    // The update manager cannot start its maintenance tool here: an update check shows as that
    // one warning, taken out of the recorded ones.
    function takeFailedCheck() {
        let warnings = [];
        tryVerify(function () {
            warnings = warnings.concat(QmlWarnings.take());
            return warnings.length > 0;
        }, 10000);
        compare(warnings.length, 1, warnings.join(" | "));
        verify(/^Could not start .*\/maintenancetool/.test(warnings[0]), warnings[0]);
    }

    function init() {
        UpdateMgr.updateEnabled = false;
        UpdateMgr.updateAvailable = false;
        UpdateMgr.updateVersion = "";
    }

    function cleanup() {
        QMLAudio.recordMode = RecordMode.Undefined;
        UpdateMgr.updateEnabled = false;
        UpdateMgr.updateAvailable = false;
        expectNoWarnings();
    }

    function test_rows() {
        const page = createPage();
        compare(find(page, "versionLabel").text, AppInfo.applicationVersion);
        compare(find(page, "buildNumberLabel").text, AppInfo.applicationBuildNumber);
        compare(find(page, "buildHashLabel").text, AppInfo.applicationVersionHash);
        compare(find(page, "buildDateLabel").text, AppInfo.applicationDate);
        compare(find(page, "uuidLabel").text, String(AppInfo.deviceUUID));
        verify(find(page, "uuidLabel").text.length > 0);
        verify(find(page, "contactLabel").text.indexOf("mailto:" + AppInfo.organizationContact
                                                       + "?Subject=Contact") >= 0);
        verify(find(page, "websiteLabel").text.indexOf("http://" + AppInfo.organizationWebsite) >= 0);
        const rights = find(page, "rightsLabel").text;
        verify(rights.indexOf(String(new Date().getFullYear())) >= 0, rights);
        verify(rights.indexOf(AppInfo.organizationName) >= 0, rights);
        // A new version shows beside the running one.
        UpdateMgr.updateVersion = "2.0.1";
        UpdateMgr.updateAvailable = true;
        compare(find(page, "versionLabel").text, AppInfo.applicationVersion
                + "<font color=\"green\"> -> 2.0.1</font>");
    }

    function test_linksOpenOnlyOffTheDevice_data() {
        return [
            { tag: "eglfs", platform: "eglfs", open: false },
            { tag: "webgl", platform: "webgl", open: false },
            { tag: "desktop", platform: "xcb", open: true }
        ];
    }

    function test_linksOpenOnlyOffTheDevice(data) {
        const page = createPage({ "platformName": data.platform });
        compare(page.linksOpen, data.open);
    }

    function test_updateButtonStates() {
        const page = createPage();
        const button = find(page, "updateButton");
        verify(!button.visible);
        UpdateMgr.updateEnabled = true;
        verify(button.visible);
        compare(button.text, "Check Updates");
        verify(String(button.icon.source).indexOf("sync_black_24dp") >= 0);
        UpdateMgr.updateAvailable = true;
        compare(button.text, "Update");
        verify(String(button.icon.source).indexOf("security_update_black_24dp") >= 0);
        compare(button.ToolTip.text, "Update");
    }

    function test_checkUpdatesClearsTheSilence() {
        const page = createPage();
        UpdateMgr.updateEnabled = true;
        AppSettings.silenceUpdate = true;
        mouseClick(find(page, "updateButton"));
        verify(!AppSettings.silenceUpdate);
        // The check ran at once.
        takeFailedCheck();
    }

    function test_noUpdateWhileMeasuring() {
        TestRig.setMicrophones([{ "name": "default:CARD=UMIK-1" }]);
        QMLAudioDevicesInfo.refreshDeviceList();
        verify(TestRig.prepareMeasurement("Le Club", "Main Hall"));
        const page = createPage();
        UpdateMgr.updateEnabled = true;
        UpdateMgr.updateAvailable = true;
        const button = find(page, "updateButton");
        verify(button.enabled);
        QMLAudio.recordMode = RecordMode.Rehearsals;
        verify(QMLAudio.audioMeasuring);
        verify(!button.enabled);
        QMLAudio.recordMode = RecordMode.Undefined;
        verify(button.enabled);
    }

    function test_copyIdentifier() {
        const page = createPage();
        const button = find(page, "copyUuidButton");
        mouseClick(button);
        compare(TestRig.clipboardText(), String(AppInfo.deviceUUID));
        tryVerify(function () { return button.ToolTip.toolTip.visible; });
        compare(button.ToolTip.toolTip.text, "UUID Copied");
    }
}
