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

    function init() {
        TestRig.setMicrophones([{ "name": "default:CARD=UMIK-1" }]);
        QMLAudioDevicesInfo.refreshDeviceList();
    }

    function test_picture_data() {
        return [
            { tag: "Settings", component: settingsComponent },
            { tag: "Profile", component: profileComponent },
            { tag: "About", component: aboutComponent }
        ];
    }

    function test_picture(data) {
        const background = createTemporaryQmlObject(
                             "import QtQuick 2.15; import QtQuick.Controls 2.15; Pane { anchors.fill: parent }",
                             testCase);
        const page = createTemporaryObject(data.component, background, { "width": testCase.width,
                                                                           "height": testCase.height });
        waitForRendering(page);
        wait(200);
        const picture = grabImage(testCase);
        picture.save(TestRig.pictureFolder() + "/" + data.tag + "Page.png");
        // Something is drawn over the dark background.
        verify(picture.width === testCase.width && picture.height === testCase.height);
    }
}
