import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/qml/qml"

// Pictures of the pages at the size they have in the device's window, left in the picture folder
// of the test rig (KST_SCREENSHOT_DIR when set); each must show its content drawn.
ControlTestCase {
    id: testCase

    name: "PagePictures"
    width: 1280
    height: 640

    Component {
        id: settingsComponent

        SettingsPage {}
    }

    Component {
        id: profileComponent

        ProfilePage {}
    }

    Component {
        id: aboutComponent

        AboutPage {}
    }

    Component {
        id: deviceSettingsComponent

        DeviceSettings {}
    }

    // A venue with its rooms and logo, and a calibrated microphone.
    function initTestCase() {
        QmlWarnings.install();
        TestRig.setMicrophones([{ "name": "default:CARD=UMIK-1" }]);
        QMLAudioDevicesInfo.refreshDeviceList();
        verify(TestRig.prepareMeasurement("Le Club", "Grande salle"));
        ["Bar", "Terrasse", "Studio"].forEach(function (room) { AppSettings.addRoom(room); });
        AppSettings.address = "12 rue des Arts";
        AppSettings.postalCode = "69001";
        AppSettings.city = "Lyon";
        AppSettings.country = "France";
        verify(TestRig.copyFile(":/qml/qml/images/png/software_logo_white_bis.png",
                                TestRig.usbRoot() + "/KESTRALUM/logos/club.png"));
        AppSettings.refreshLogos();
        AppSettings.logoIndex = 1;
        UpdateMgr.updateEnabled = true;
        TestRig.setNetwork([{ "name": "eth0", "wifi": false, "powered": true,
                              "address": "192.168.1.20" }]);
        expectNoWarnings();
    }

    function cleanupTestCase() {
        UpdateMgr.updateEnabled = false;
        verify(TestRig.setFrench(false));
        expectNoWarnings();
    }

    function test_picture_data() {
        return [
            { tag: "Settings", component: settingsComponent },
            { tag: "Profile", component: profileComponent },
            { tag: "About", component: aboutComponent },
            { tag: "DeviceSettings", component: deviceSettingsComponent }
        ];
    }

    // In French, as the device shows the pages.
    function test_picture(data) {
        verify(TestRig.setFrench(true));
        const background = createTemporaryQmlObject(
                             "import QtQuick 2.15; import QtQuick.Controls 2.15; Pane { anchors.fill: parent }",
                             testCase);
        const page = createTemporaryObject(data.component, background, { "width": testCase.width,
                                                                           "height": testCase.height });
        waitForRendering(page);
        wait(200);
        const picture = grabImage(testCase);
        picture.save(TestRig.pictureFolder() + "/" + data.tag + ".png");
        compare(picture.width, testCase.width);
        compare(picture.height, testCase.height);
        // Texts and controls are drawn over the dark background: many colours in a sample.
        const colours = {};
        for (let y = 5; y < picture.height; y += 16)
            for (let x = 5; x < picture.width; x += 16)
                colours[picture.pixel(x, y)] = true;
        verify(Object.keys(colours).length >= 8, Object.keys(colours).length + " colours");
    }
}
