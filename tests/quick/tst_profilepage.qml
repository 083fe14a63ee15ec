import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/qml/qml"

// The Profile page against the real settings store, in a temporary home with a temporary USB
// stick.
ControlTestCase {
    id: testCase

    readonly property var rooms: ["Cellar", "Main Hall", "Studio", "Terrace"]

    name: "ProfilePage"
    width: 1280
    height: 640

    Component {
        id: pageComponent

        ProfilePage {
            width: testCase.width
            height: testCase.height
        }
    }

    SignalSpy {
        id: errorSpy

        target: AppSettings
        signalName: "error"
    }

    function find(page, name) {
        const item = findChild(page, name);
        verify(item, "no item " + name);
        return item;
    }

    function createPage() {
        const page = createTemporaryObject(pageComponent, testCase);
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

    // The room names the list shows, in order.
    function shownRooms(list) {
        const names = [];
        for (let i = 0; i < list.count; ++i) {
            list.currentIndex = i;
            names.push(list.currentItem.roomName);
        }
        list.currentIndex = Qt.binding(function () { return AppSettings.roomIndex; });
        return names;
    }

    function rowOf(list, name) {
        for (let i = 0; i < list.count; ++i) {
            const row = findChild(list, "roomRow_" + name);
            if (row)
                return row;
        }
        return null;
    }

    function saveWithYes(page) {
        const button = find(page, "saveProfileButton");
        mouseClick(button);
        const dialog = find(page, "validateDialog");
        tryVerify(function () { return dialog.opened; });
        compare(dialog.title, "Validate ?");
        dialog.accept();
        tryVerify(function () { return !dialog.visible; });
    }

    function init() {
        AppSettings.establishment = "";
        AppSettings.address = "";
        AppSettings.addAddress = "";
        AppSettings.postalCode = "";
        AppSettings.city = "";
        AppSettings.country = "";
        AppSettings.filterRooms("");
        const model = AppSettings.roomsModel;
        while (model.rowCount() > 0)
            AppSettings.removeRoom(0);
        rooms.forEach(function (room) { AppSettings.addRoom(room); });
        errorSpy.clear();
    }

    // --- Establishment and address: saved once, then locked

    function test_saveAndLock_data() {
        return [
            { tag: "establishment and address", establishment: "Le Club", street: "1 rue Haute",
              city: "Lyon", storedEstablishment: "Le Club", addressLocked: true,
              establishmentLocked: true },
            { tag: "address without establishment", establishment: "", street: "1 rue Haute",
              city: "", storedEstablishment: "", addressLocked: true, establishmentLocked: false },
            { tag: "blank establishment", establishment: "   ", street: "", city: "Lyon",
              storedEstablishment: "", addressLocked: true, establishmentLocked: false },
            { tag: "establishment alone", establishment: "Le Club", street: "", city: "",
              storedEstablishment: "Le Club", addressLocked: false, establishmentLocked: true }
        ];
    }

    function test_saveAndLock(data) {
        const page = createPage();
        const establishment = find(page, "establishmentField");
        const street = find(page, "streetField");
        const save = find(page, "saveProfileButton");
        verify(establishment.enabled && street.enabled && save.enabled);
        compare(save.text, "Save Profile");
        typeText(establishment, data.establishment);
        typeText(street, data.street);
        typeText(find(page, "cityField"), data.city);

        saveWithYes(page);

        compare(AppSettings.establishment, data.storedEstablishment);
        compare(AppSettings.address, data.street);
        compare(AppSettings.city, data.addressLocked ? data.city : "");
        compare(street.enabled, !data.addressLocked);
        compare(find(page, "countryField").enabled, !data.addressLocked);
        // An empty establishment stays editable whatever the address.
        compare(establishment.enabled, !data.establishmentLocked);
        const everythingSaved = data.addressLocked && data.establishmentLocked;
        compare(save.enabled, !everythingSaved);
        compare(save.text, everythingSaved ? "Profile Saved" : "Save Profile");
    }

    function test_establishmentAfterTheAddress() {
        AppSettings.address = "1 rue Haute";
        const page = createPage();
        compare(find(page, "streetField").text, "1 rue Haute");
        verify(!find(page, "streetField").enabled);
        verify(!find(page, "additionField").visible);
        const establishment = find(page, "establishmentField");
        verify(establishment.enabled);
        typeText(establishment, "Le Club");
        saveWithYes(page);
        compare(AppSettings.establishment, "Le Club");
        compare(AppSettings.address, "1 rue Haute");
        verify(!establishment.enabled);
        compare(find(page, "saveProfileButton").text, "Profile Saved");
    }

    function test_noAnswerSavesNothing() {
        const page = createPage();
        typeText(find(page, "streetField"), "1 rue Haute");
        mouseClick(find(page, "saveProfileButton"));
        const dialog = find(page, "validateDialog");
        tryVerify(function () { return dialog.opened; });
        dialog.reject();
        compare(AppSettings.address, "");
        verify(find(page, "streetField").enabled);
    }

    // --- Rooms

    function test_filterPerKeystrokeAndClear() {
        const page = createPage();
        const list = find(page, "roomList");
        const search = find(page, "roomSearchField");
        verify(search.activeFocus);
        compare(shownRooms(list), rooms);
        keyClick("t");
        compare(shownRooms(list), ["Studio", "Terrace"]);
        keyClick("e");
        compare(shownRooms(list), ["Terrace"]);
        keyClick(Qt.Key_Backspace);
        compare(shownRooms(list), ["Studio", "Terrace"]);
        mouseClick(find(page, "clearSearchButton"));
        compare(search.text, "");
        compare(shownRooms(list), rooms);
    }

    function test_selectRoom() {
        const page = createPage();
        const list = find(page, "roomList");
        const row = rowOf(list, "Studio");
        verify(row);
        mouseClick(row, 20, row.height / 2);
        compare(AppSettings.currentRoom, "Studio");
        verify(Qt.colorEqual(findChild(row, "roomLabel").color, row.roomColor));
        verify(!Qt.colorEqual(row.roomColor, "white"));
        const other = rowOf(list, "Cellar");
        verify(Qt.colorEqual(findChild(other, "roomLabel").color, "white"));
    }

    function test_addRoom_data() {
        return [
            { tag: "new name", typed: "Garden", added: true, errors: 0 },
            { tag: "existing name", typed: "Studio", added: false, errors: 1 },
            { tag: "blank name", typed: "  ", added: false, errors: 0 },
            { tag: "empty name", typed: "", added: false, errors: 0 },
            { tag: "refused characters", typed: "Bar/1", added: true, errors: 0, stored: "Bar1" }
        ];
    }

    function test_addRoom(data) {
        const page = createPage();
        const list = find(page, "roomList");
        mouseClick(find(page, "addRoomButton"));
        const dialog = find(page, "roomNameDialog");
        tryVerify(function () { return dialog.opened; });
        const field = find(page, "roomNameField");
        tryVerify(function () { return field.activeFocus; });
        for (let i = 0; i < data.typed.length; ++i)
            keyClick(data.typed[i]);
        keyClick(Qt.Key_Return);
        tryVerify(function () { return !dialog.visible; });
        compare(field.text, "");
        compare(list.count, rooms.length + (data.added ? 1 : 0));
        if (data.added)
            verify(rowOf(list, data.stored || data.typed));
        compare(errorSpy.count, data.errors);
        if (data.errors > 0)
            compare(errorSpy.signalArguments[0][0], "Room or configuration " + data.typed
                    + " already exists !");
    }

    // The store's message comes in the device's language.
    function test_duplicateNameMessageInFrench() {
        verify(TestRig.setFrench(true));
        const page = createPage();
        mouseClick(find(page, "addRoomButton"));
        const dialog = find(page, "roomNameDialog");
        tryVerify(function () { return dialog.opened; });
        compare(dialog.title, "Nom de la configuration");
        "Studio".split("").forEach(function (c) { keyClick(c); });
        keyClick(Qt.Key_Return);
        verify(TestRig.setFrench(false));
        compare(errorSpy.count, 1);
        compare(errorSpy.signalArguments[0][0], "La salle ou configuration Studio existe déja !");
        compare(find(page, "roomList").count, rooms.length);
    }

    function test_deleteUnderAFilter() {
        const page = createPage();
        const list = find(page, "roomList");
        typeText(find(page, "roomSearchField"), "a");
        compare(shownRooms(list), ["Cellar", "Main Hall", "Terrace"]);
        const row = rowOf(list, "Main Hall");
        mouseClick(findChild(row, "deleteRoomButton"));
        const dialog = find(page, "deleteDialog");
        tryVerify(function () { return dialog.opened; });
        compare(dialog.title, "Delete ?");
        compare(find(page, "deleteDialogText").text,
                "Are you sure you want to delete configuration <b>Main Hall</b> ?");
        dialog.accept();
        tryVerify(function () { return !dialog.visible; });
        compare(shownRooms(list), ["Cellar", "Terrace"]);
        mouseClick(find(page, "clearSearchButton"));
        compare(shownRooms(list), ["Cellar", "Studio", "Terrace"]);
    }

    function test_deleteAnsweredNo() {
        const page = createPage();
        const list = find(page, "roomList");
        mouseClick(findChild(rowOf(list, "Cellar"), "deleteRoomButton"));
        const dialog = find(page, "deleteDialog");
        tryVerify(function () { return dialog.opened; });
        dialog.reject();
        compare(shownRooms(list), rooms);
    }

    // While measuring, no room can be chosen or added.
    function test_roomsLockedWhileMeasuring() {
        TestRig.setMicrophones([{ "name": "default:CARD=UMIK-1" }]);
        QMLAudioDevicesInfo.refreshDeviceList();
        verify(TestRig.prepareMeasurement("Le Club", "Studio"));
        const page = createPage();
        const list = find(page, "roomList");
        QMLAudio.recordMode = 1; // rehearsals
        verify(QMLAudio.audioMeasuring);
        const row = rowOf(list, "Cellar");
        verify(!row.enabled);
        mouseClick(row, 20, row.height / 2);
        compare(AppSettings.currentRoom, "Studio");
        verify(!find(page, "addRoomButton").enabled);
        QMLAudio.recordMode = -1;
        verify(row.enabled);
        verify(find(page, "addRoomButton").enabled);
    }

    // --- Logos from the USB stick

    function test_chosenLogoKeptAcrossAListChange() {
        const folder = TestRig.usbRoot() + "/KESTRALUM/logos";
        verify(TestRig.copyFile(":/qml/qml/images/png/software_logo_white_bis.png",
                                folder + "/club.png"));
        verify(TestRig.copyFile(":/qml/qml/images/png/software_logo_white_bis.png",
                                folder + "/festival.png"));
        AppSettings.refreshLogos();
        const page = createPage();
        const box = find(page, "logoBox");
        compare(box.model, ["", "club", "festival"]);
        // The user's choice.
        box.currentIndex = 2;
        box.activated(2);
        compare(AppSettings.logoIndex, 2);
        compare(TestRig.storedSetting("General/Establishment/LogoFile"), "festival.png");
        verify(String(find(page, "logoImage").source).indexOf("festival.png") >= 0);

        // A logo that sorts before it: the list changes, the choice stays.
        verify(TestRig.copyFile(":/qml/qml/images/png/software_logo_white_bis.png",
                                folder + "/bar.png"));
        mouseClick(find(page, "refreshLogosButton"));
        compare(box.model, ["", "bar", "club", "festival"]);
        tryCompare(box, "currentText", "festival");
        compare(AppSettings.logoIndex, 3);
        compare(TestRig.storedSetting("General/Establishment/LogoFile"), "festival.png");
        verify(String(find(page, "logoImage").source).indexOf("festival.png") >= 0);
        // The list's own reset of the index wrote nothing.
        compare(TestRig.storedSetting("General/Establishment/LogoIndex"), 2);
    }
}
