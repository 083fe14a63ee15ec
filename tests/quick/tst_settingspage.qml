import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import EngineAPI 1.0
import "qrc:/qml/qml"

// The Settings page against the real settings store, device interface (virtual microphones) and
// audio interface, in a temporary home with a temporary USB stick.
ControlTestCase {
    id: testCase

    readonly property string micName: "default:CARD=UMIK-1"

    name: "SettingsPage"
    width: 1280
    height: 640

    Component {
        id: pageComponent

        SettingsPage {
            width: testCase.width
            height: testCase.height
        }
    }

    SignalSpy {
        id: adultDbcSpy

        target: AppSettings
        signalName: "adultMaxdBCChanged"
    }

    SignalSpy {
        id: adultDbaSpy

        target: AppSettings
        signalName: "adultMaxdBAChanged"
    }

    SignalSpy {
        id: childDbcSpy

        target: AppSettings
        signalName: "childMaxdBCChanged"
    }

    SignalSpy {
        id: childDbaSpy

        target: AppSettings
        signalName: "childMaxdBAChanged"
    }

    SignalSpy {
        id: portSpy

        target: AppSettings
        signalName: "remoteModePortChanged"
    }

    SignalSpy {
        id: resultsSpy

        target: QMLAudioDevicesInfo
        signalName: "correctionResultsChanged"
    }

    function find(page, name) {
        const item = findChild(page, name);
        verify(item, "no item " + name);
        return item;
    }

    function useMicrophones(devices) {
        TestRig.setMicrophones(devices);
        QMLAudioDevicesInfo.refreshDeviceList();
    }

    function showManualTab(page) {
        mouseClick(find(page, "manualTab"));
        tryCompare(find(page, "calibrationTabs"), "currentIndex", 1);
    }

    function createPage(properties) {
        const page = createTemporaryObject(pageComponent, testCase, properties || {});
        verify(page);
        waitForRendering(page);
        return page;
    }

    function typeText(field, text) {
        field.forceActiveFocus();
        field.selectAll();
        keyClick(Qt.Key_Delete);
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i]);
    }

    function init() {
        useMicrophones([{ "name": micName }]);
        AppSettings.adultModeEnabled = true;
        AppSettings.adultMaxdBC = 118;
        AppSettings.adultMaxdBA = 102;
        AppSettings.childMaxdBC = 104;
        AppSettings.childMaxdBA = 94;
        AppSettings.recordModeEnabled = true;
        AppSettings.remoteModeEnabled = false;
        AppSettings.remoteModePort = 8080;
        TestRig.clearCalls();
        adultDbcSpy.clear();
        portSpy.clear();
    }

    function cleanup() {
        // A room calibration is cancelled as the correction page does.
        if (QMLAudio.recordState >= RecordState.RoomCalibration
                && QMLAudio.recordState <= RecordState.ConsoleCalibrationDone) {
            QMLAudio.recordState = RecordState.RoomCalibrationDone;
            QMLAudio.recordState = RecordState.Undefined;
        }
        QMLAudio.recordMode = RecordMode.Undefined;
        QMLAudio.audioMeasuring = false;
        QMLAudioDevicesInfo.stopCalibration();
        TestRig.mountUsb(false);
        expectNoWarnings();
    }

    // --- Microphone panel

    function test_noMicrophone_data() {
        return [
            { tag: "empty device list", devices: [] },
            { tag: "a device without a name", devices: [{ "name": "" }] }
        ];
    }

    function test_noMicrophone(data) {
        useMicrophones(data.devices);
        const page = createPage();
        compare(find(page, "deviceNameLabel").text, "No Microphone Found");
        verify(!find(page, "deviceGrid").visible);
        // A null device reads the same.
        compare(find(page, "microphonePanel").deviceName(null), "No Microphone Found");
    }

    function test_knownMicrophone() {
        const page = createPage();
        const device = QMLAudioDevicesInfo.currentDevice;
        compare(find(page, "deviceNameLabel").text, micName);
        verify(find(page, "deviceGrid").visible);
        // The UMIK family records at 48 kHz in 24 bits.
        compare(find(page, "sampleRateLabel").text, "48000");
        compare(find(page, "sampleSizeLabel").text, "24");
        compare(find(page, "sensitivityLabel").text, device.sensitivity.toFixed(3) + " dBFS");
        const range = device.getRange(24, device.sensitivity);
        compare(find(page, "rangeLabel").text,
                range[0].toFixed(1) + " -> " + range[1].toFixed(1));
        verify(/^-?\d+\.\d -> \d+\.\d$/.test(find(page, "rangeLabel").text));
    }

    // --- Automatic calibration: the serial number's file on the USB stick

    function test_calibrationFilePath_data() {
        return [
            { tag: "linux", url: "file:///media/usb0/7000.12.txt", os: "linux",
              path: "/media/usb0/7000.12.txt" },
            { tag: "windows", url: "file:///C:/Users/a/7000.12.txt", os: "windows",
              path: "C:/Users/a/7000.12.txt" },
            { tag: "percent-encoded", url: "file:///media/usb%200/caf%C3%A9.txt", os: "linux",
              path: "/media/usb 0/café.txt" },
            { tag: "plain path", url: "/media/usb0/1.2.txt", os: "linux", path: "/media/usb0/1.2.txt" }
        ];
    }

    function test_calibrationFilePath(data) {
        const page = createPage();
        compare(find(page, "microphonePanel").localPath(data.url, data.os), data.path);
    }

    function test_serialField_data() {
        return [
            { tag: "digits around a dot", typed: "1234.56", text: "1234.56", enabled: true },
            { tag: "letters refused", typed: "12a3.4b", text: "123.4", enabled: true },
            { tag: "second dot refused", typed: "1.2.3", text: "1.23", enabled: true },
            { tag: "seven characters at most", typed: "12345.678", text: "12345.6", enabled: true },
            { tag: "empty", typed: "", text: "", enabled: false }
        ];
    }

    function showAutomaticTab(page) {
        mouseClick(find(page, "automaticTab"));
        tryCompare(find(page, "calibrationTabs"), "currentIndex", 0);
    }

    function test_serialField(data) {
        const page = createPage();
        showAutomaticTab(page);
        const field = find(page, "serialField");
        typeText(field, data.typed);
        compare(field.text, data.text);
        compare(find(page, "fileCalibrateButton").enabled, data.enabled);
    }

    function test_calibrationFileLoads() {
        const page = createPage();
        showAutomaticTab(page);
        const device = QMLAudioDevicesInfo.currentDevice;
        device.serialNumber = "";
        verify(TestRig.writeFile(TestRig.usbRoot() + "/7000.12.txt",
                                 "Sens Factor=-12.5dB\n20\t1.5\n1000\t0\n10000\t-2\n"));
        const field = find(page, "serialField");
        typeText(field, "7000.12");
        const button = find(page, "fileCalibrateButton");
        mouseClick(button);
        compare(page.calibrationFileMessage, "Calibration file loaded !");
        compare(button.ToolTip.toolTip.text, "Calibration file loaded !");
        tryVerify(function () { return button.ToolTip.toolTip.visible; });
        compare(device.sensitivity, -12.5);
        verify(device.hasFrequencyResponse);
        verify(device.calibrated);
        compare(device.serialNumber, "7000.12");
        // The automatic calibration is now the one in force.
        verify(find(page, "automaticInForce").checked);
        verify(!find(page, "manualInForce").checked);
    }

    function test_calibrationFileFails_data() {
        return [
            { tag: "missing file", serial: "7654.32", content: null },
            { tag: "no sensitivity", serial: "7654.33", content: "20\t1.5\n1000\t0\n" }
        ];
    }

    function test_calibrationFileFails(data) {
        const page = createPage();
        showAutomaticTab(page);
        const device = QMLAudioDevicesInfo.currentDevice;
        device.serialNumber = "1111.11";
        const sensitivity = device.sensitivity;
        if (data.content !== null)
            verify(TestRig.writeFile(TestRig.usbRoot() + "/" + data.serial + ".txt", data.content));
        const field = find(page, "serialField");
        typeText(field, data.serial);
        const button = find(page, "fileCalibrateButton");
        mouseClick(button);
        const message = "Could not load calibration file : file://" + TestRig.usbRoot() + "/"
                + data.serial + ".txt not found";
        compare(page.calibrationFileMessage, message);
        compare(button.ToolTip.toolTip.text, message);
        compare(field.text, "1111.11");
        compare(device.serialNumber, "1111.11");
        compare(device.sensitivity, sensitivity);
    }

    // --- Manual calibration against the calibrator's 94 dB

    function test_manualCalibration() {
        const page = createPage();
        showManualTab(page);
        const device = QMLAudioDevicesInfo.currentDevice;
        const toggle = find(page, "sensitivityToggle");
        const calibrate = find(page, "sensitivityCalibrateButton");
        compare(toggle.text, "Start");
        resultsSpy.clear();
        mouseClick(toggle);
        verify(QMLAudioDevicesInfo.calibrationStarted);
        verify(toggle.checked);
        compare(toggle.text, "Stop");
        verify(calibrate.visible);
        verify(!calibrate.enabled, "no result yet");
        compare(find(page, "newSensitivityLabel").text, "-");
        compare(find(page, "inputLeqLabel").text, "-");

        tryVerify(function () { return calibrate.enabled; }, 20000);
        const proposal = QMLAudioDevicesInfo.newSensitivity;
        compare(find(page, "newSensitivityLabel").text, proposal.toFixed(3));
        mouseClick(calibrate);
        verify(device.isCustomSensitivity);
        compare(device.sensitivity, proposal);
        verify(find(page, "manualInForce").checked);

        // Blocks on their way used the old sensitivity: a few more, then the calibrator's level.
        resultsSpy.clear();
        tryVerify(function () { return resultsSpy.count >= 3; }, 20000);
        compare(find(page, "inputLeqLabel").text, "94.0 dB SPL");

        mouseClick(toggle);
        verify(!QMLAudioDevicesInfo.calibrationStarted);
        verify(!toggle.checked);
    }

    // A calibration stopped elsewhere unchecks the button: the next user toggle starts one.
    function test_manualToggleFollowsTheInterface() {
        const page = createPage();
        showManualTab(page);
        const toggle = find(page, "sensitivityToggle");
        mouseClick(toggle);
        verify(toggle.checked);
        QMLAudioDevicesInfo.stopCalibration();
        verify(!toggle.checked);
        compare(toggle.text, "Start");
        mouseClick(toggle);
        verify(QMLAudioDevicesInfo.calibrationStarted);
        verify(toggle.checked);
    }

    function test_silentInputShowsDashes() {
        useMicrophones([{ "name": micName, "signal": "silence" }]);
        const page = createPage();
        showManualTab(page);
        resultsSpy.clear();
        mouseClick(find(page, "sensitivityToggle"));
        tryVerify(function () { return resultsSpy.count >= 1; }, 20000);
        compare(find(page, "inputDbfsLabel").text, "-");
        compare(find(page, "inputLeqLabel").text, "-");
        compare(find(page, "newSensitivityLabel").text, "-");
        verify(!find(page, "sensitivityCalibrateButton").enabled);
    }

    function test_failedStartShowsTheError() {
        useMicrophones([]);
        const page = createPage();
        showManualTab(page);
        const toggle = find(page, "sensitivityToggle");
        mouseClick(toggle);
        verify(!QMLAudioDevicesInfo.calibrationStarted);
        verify(!toggle.checked);
        const error = find(page, "calibrationErrorLabel");
        verify(error.visible);
        verify(error.text.length > 0);
    }

    // --- Limits

    function test_limitAboveItsBoundIsWrittenOnce() {
        AppSettings.adultMaxdBC = 120;
        adultDbcSpy.clear();
        const page = createPage();
        compare(find(page, "adultMaxdBCSpinBox").value, 118);
        compare(AppSettings.adultMaxdBC, 118);
        compare(TestRig.storedSetting("General/Adult/MaxdBC"), 118);
        compare(adultDbcSpy.count, 1);
    }

    function test_creatingThePageWritesNoLimit() {
        const spies = [adultDbcSpy, adultDbaSpy, childDbcSpy, childDbaSpy, portSpy];
        spies.forEach(function (spy) { spy.clear(); });
        const page = createPage({ "platformName": "eglfs", "remoteModeAvailable": true });
        wait(50);
        spies.forEach(function (spy) { compare(spy.count, 0, spy.signalName); });
        compare(find(page, "adultMaxdBCSpinBox").value, 118);
        compare(find(page, "childMaxdBASpinBox").value, 94);
        // A user's step is written.
        const spinBox = find(page, "adultMaxdBASpinBox");
        spinBox.decrease();
        spinBox.valueModified();
        compare(AppSettings.adultMaxdBA, 101);
        compare(find(page, "adultMaxdBALowLabel").text, "98");
    }

    function test_adultChildSwitch() {
        const page = createPage();
        verify(find(page, "adultMaxdBCSpinBox").visible);
        verify(!find(page, "childMaxdBCSpinBox").visible);
        mouseClick(find(page, "childModeButton"));
        verify(!AppSettings.adultModeEnabled);
        verify(find(page, "childModeButton").checked);
        verify(!find(page, "adultModeButton").checked);
        verify(find(page, "childMaxdBCSpinBox").visible);
        verify(find(page, "childMaxdBASpinBox").visible);
        verify(!find(page, "adultMaxdBCSpinBox").visible);
        compare(find(page, "childMaxdBCSpinBox").value, 104);
        compare(find(page, "childModeButton").text, "Child Mode Enabled");
        mouseClick(find(page, "adultModeButton"));
        verify(AppSettings.adultModeEnabled);
        verify(find(page, "adultMaxdBASpinBox").visible);
    }

    function test_portSurvivesAndReadsWithoutSeparator_data() {
        return [
            { tag: "8080", port: 8080, text: "8080" },
            { tag: "12345", port: 12345, text: "12345" }
        ];
    }

    function test_portSurvivesAndReadsWithoutSeparator(data) {
        AppSettings.remoteModePort = data.port;
        portSpy.clear();
        const page = createPage({ "platformName": "eglfs", "remoteModeAvailable": true });
        const spinBox = find(page, "remotePortSpinBox");
        verify(spinBox.visible);
        compare(spinBox.value, data.port);
        compare(spinBox.displayText, data.text);
        compare(portSpy.count, 0);
        compare(TestRig.storedSetting("General/RemoteModePort"), data.port);
        spinBox.increase();
        spinBox.valueModified();
        compare(AppSettings.remoteModePort, data.port + 1);
    }

    // --- Record section and calibration tabs against the measurement

    function test_modesAndTabsOnlyWithoutMeasurement() {
        verify(TestRig.prepareMeasurement("Le Club", "Main Hall"));
        compare(QMLAudio.recordState, RecordState.ReadyForMeasurement);
        const page = createPage();
        const concert = find(page, "concertModeButton");
        const automatic = find(page, "automaticModeButton");
        const tabs = find(page, "calibrationTabs");
        const search = find(page, "searchMicrophoneButton");
        verify(concert.enabled && automatic.enabled && tabs.enabled && search.enabled);

        // Automatic recording: nothing here may hide the header's Automatic button.
        AppSettings.recordModeEnabled = false;
        QMLAudio.recordMode = RecordMode.Automatic;
        compare(QMLAudio.recordMode, RecordMode.Automatic);
        verify(!concert.enabled);
        verify(!automatic.enabled);
        verify(!tabs.enabled);
        verify(!search.enabled);
        verify(!find(page, "adultMaxdBCSpinBox").enabled);
        mouseClick(concert);
        verify(!AppSettings.recordModeEnabled);
        QMLAudio.recordMode = RecordMode.Undefined;
        verify(concert.enabled && tabs.enabled && search.enabled);

        mouseClick(concert);
        verify(AppSettings.recordModeEnabled);
        verify(concert.checked);
        compare(concert.text, "Concert Mode Enabled");
        compare(automatic.text, "Automatic Mode");
    }

    function test_calibrationStatesDisableTheTabs_data() {
        const rows = [];
        for (let state = RecordState.Undefined; state <= RecordState.Measurement; ++state)
            rows.push({ tag: "state " + state, state: state,
                        allowed: state < RecordState.RoomCalibration
                                 || state > RecordState.ConsoleCalibrationDone });
        return rows;
    }

    function test_calibrationStatesDisableTheTabs(data) {
        const page = createPage();
        compare(!find(page, "microphonePanel").roomCalibrationInProgress(data.state), data.allowed);
    }

    function test_roomCalibrationDisablesTheTabs() {
        verify(TestRig.prepareMeasurement("Le Club", "Main Hall"));
        const page = createPage();
        QMLAudio.recordState = RecordState.RoomCalibration;
        compare(QMLAudio.recordState, RecordState.RoomCalibration);
        verify(!find(page, "calibrationTabs").enabled);
        verify(!find(page, "searchMicrophoneButton").enabled);
        QMLAudio.recordState = RecordState.RoomCalibrationDone;
        verify(!find(page, "calibrationTabs").enabled);
        QMLAudio.recordState = RecordState.Undefined;
        verify(find(page, "calibrationTabs").enabled);
    }

    function test_searchDisabledWhileCalibrating() {
        const page = createPage();
        const search = find(page, "searchMicrophoneButton");
        verify(search.enabled);
        verify(QMLAudioDevicesInfo.startCalibration());
        verify(!search.enabled);
        QMLAudioDevicesInfo.stopCalibration();
        verify(search.enabled);
    }

    // --- Remote mode

    function test_remoteRowShownWhereItCanRun_data() {
        return [
            { tag: "device with webgl", platform: "eglfs", available: true, shown: true },
            { tag: "device without webgl", platform: "eglfs", available: false, shown: false },
            { tag: "desktop", platform: "xcb", available: true, shown: false }
        ];
    }

    function test_remoteRowShownWhereItCanRun(data) {
        const page = createPage({ "platformName": data.platform,
                                  "remoteModeAvailable": data.available });
        compare(find(page, "remoteRow").visible, data.shown);
        // Off the device the desktop options are shown instead.
        compare(find(page, "runAtStartupBox").visible, data.platform !== "eglfs");
    }

    function test_remoteWarning_data() {
        return [
            { tag: "switching on", stored: false,
              text: "Touch screen will be disabled ! Access it from http://%1:8080 in your browser !\n"
                    + "Do you want to accept changes and restart application ?" },
            { tag: "switching off", stored: true,
              text: "Touch screen will be activated back !\n"
                    + "Do you want to accept changes and restart application ?" }
        ];
    }

    function test_remoteWarning(data) {
        AppSettings.remoteModeEnabled = data.stored;
        const page = createPage({ "platformName": "eglfs", "remoteModeAvailable": true });
        const box = find(page, "remoteBox");
        const dialog = find(page, "remoteDialog");
        verify(!find(page, "remoteCancelButton").visible);
        verify(!find(page, "remoteApplyButton").enabled);
        mouseClick(box);
        compare(box.checked, !data.stored);
        verify(find(page, "remoteCancelButton").visible);
        if (!data.stored)
            compare(find(page, "remoteAddressLabel").text, "http://" + AppInfo.hostAddress + ":8080");

        mouseClick(find(page, "remoteApplyButton"));
        tryVerify(function () { return dialog.opened; });
        compare(dialog.title, "Warning !");
        compare(dialog.text, data.text.replace("%1", AppInfo.hostAddress));
        dialog.reject();
        tryVerify(function () { return !dialog.visible; });
        compare(box.checked, data.stored);
        compare(AppSettings.remoteModeEnabled, data.stored);
        compare(TestRig.calls(), []);

        // Cancel puts the box back as well.
        mouseClick(box);
        mouseClick(find(page, "remoteCancelButton"));
        compare(box.checked, data.stored);
    }

    function test_remoteYesStoresBacksUpAndRestarts() {
        TestRig.mountUsb(true);
        const page = createPage({ "platformName": "eglfs", "remoteModeAvailable": true });
        mouseClick(find(page, "remoteBox"));
        mouseClick(find(page, "remoteApplyButton"));
        const dialog = find(page, "remoteDialog");
        tryVerify(function () { return dialog.opened; });
        dialog.accept();
        verify(AppSettings.remoteModeEnabled);
        // The copy sees the stored setting; the restart waits for the copy.
        tryVerify(function () { return TestRig.calls().length === 2; }, 10000);
        const calls = TestRig.calls();
        verify(/^rsync -az .* \(RemoteModeEnabled=true\)$/.test(calls[0]), calls[0]);
        verify(/^systemctl restart b2qt /.test(calls[1]), calls[1]);
        AppSettings.remoteModeEnabled = false;
    }

    // --- Display options

    function test_displayOptionsWriteTheirSettings() {
        AppSettings.displayOrigLALCeq = false;
        AppSettings.invertDBValues = true;
        const page = createPage();
        const orig = find(page, "displayOrigBox");
        const invert = find(page, "invertBox");
        verify(!orig.checked);
        verify(invert.checked);
        mouseClick(orig);
        verify(AppSettings.displayOrigLALCeq);
        mouseClick(invert);
        verify(!AppSettings.invertDBValues);
        // A change from elsewhere shows.
        AppSettings.displayOrigLALCeq = false;
        verify(!orig.checked);
    }
}
