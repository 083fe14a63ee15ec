import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import EngineAPI 1.0

// The settings, profile, device settings and about pages inside the root window: what they
// change shows in the header, and a running automatic recording can always be ended from the
// header.
ControlTestCase {
    id: testCase

    property var window: null

    name: "MainPages"

    function find(item, name) {
        const found = findChild(item, name);
        verify(found, "no item " + name);
        return found;
    }

    function initTestCase() {
        QmlWarnings.install();
        TestRig.setMicrophones([{ "name": "default:CARD=UMIK-1" }]);
        QMLAudioDevicesInfo.refreshDeviceList();
        verify(TestRig.prepareMeasurement("", "Salle des pages"));
        AppSettings.establishment = "";
        const component = Qt.createComponent("qrc:/qml/qml/main_eglfs.qml");
        compare(component.status, Component.Ready, component.errorString());
        window = component.createObject(null, { "width": 1280, "height": 720 });
        verify(window);
        tryVerify(function () { return window.visible; });
        waitForRendering(window.contentItem);
        // Off the device the Profile page's search takes the focus, which opens the on-screen
        // keyboard over the window: closed for these tests.
        window.contentItem.forceActiveFocus();
        Qt.inputMethod.hide();
        tryVerify(function () { return !Qt.inputMethod.visible; });
        expectNoWarnings();
    }

    function cleanupTestCase() {
        QMLAudio.recordMode = RecordMode.Undefined;
        if (window)
            window.destroy();
        wait(50);
        expectNoWarnings();
    }

    // A press of a button of the window, as a user could make it: shown and enabled.
    function press(button) {
        verify(button.visible, button.objectName + " hidden");
        verify(button.enabled, button.objectName + " disabled");
        button.clicked();
    }

    function showPage(index) {
        window.currentIndex = index;
        tryVerify(function () { return !find(window, "mainSwipeView").busy; });
    }

    function test_pagesInTheSwipeView() {
        verify(findChild(find(window, "profilePage"), "saveProfileButton"));
        verify(findChild(find(window, "settingsPage"), "triggerPoints"));
        verify(findChild(find(window, "deviceSettingsPage"), "settingsUI"));
        verify(findChild(find(window, "aboutPage"), "updateButton"));
        compare(find(window, "profilePage").name, "Profile");
        compare(find(window, "settingsPage").name, "Settings");
        compare(find(window, "deviceSettingsPage").name, "DeviceSettings");
        compare(find(window, "aboutPage").name, "About");
    }

    function test_establishmentShownInTheHeader() {
        showPage(0);
        const page = find(window, "profilePage");
        const field = find(page, "establishmentField");
        verify(field.enabled);
        field.text = "Le Club";
        press(find(page, "saveProfileButton"));
        const dialog = find(page, "validateDialog");
        tryVerify(function () { return dialog.opened; });
        dialog.accept();
        compare(AppSettings.establishment, "Le Club");
        compare(find(window, "establishmentLabel").text, "Le Club");
        verify(!field.enabled);
    }

    // Automatic mode chosen on the Settings page, started from the header: nothing on the page
    // can hide the header's button, which ends the recording.
    function test_automaticRecordingEndsFromTheHeader() {
        showPage(1);
        const page = find(window, "settingsPage");
        press(find(page, "automaticModeButton"));
        verify(!AppSettings.recordModeEnabled);
        const automatic = find(window, "automaticButton");
        tryVerify(function () { return automatic.visible && automatic.enabled; });
        press(automatic);
        compare(QMLAudio.recordMode, RecordMode.Automatic);
        // Concert mode cannot be chosen now: it would hide the button that ends the recording.
        verify(!find(page, "concertModeButton").enabled);
        press(automatic);
        compare(QMLAudio.recordMode, RecordMode.Undefined);
        press(find(page, "concertModeButton"));
        verify(AppSettings.recordModeEnabled);
        verify(!automatic.visible);
    }
}
