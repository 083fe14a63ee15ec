import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15

// The desktop variants of the root window: each keeps what makes it differ from the device's
// window, and the menu of each follows the pages of its view.
ControlTestCase {
    id: testCase

    // The menu entry of every page, by the page's name.
    readonly property var entries: ({
        "Profile": { "name": "&Profile", "iconName": "person_black_24dp" },
        "Settings": { "name": "&Settings", "iconName": "settings_black_24dp" },
        "Correction": { "name": "&Correction", "iconName": "graphic_eq_black_24dp" },
        "Measurement": { "name": "&Measurement", "iconName": "pin_black_24dp" },
        "RealTime": { "name": "&Real Time", "iconName": "show_chart_black_24dp" },
        "DeviceSettings": { "name": "&Device Settings", "iconName": "app_settings_alt_black_24dp" },
        "About": { "name": "&About", "iconName": "info_black_24dp" }
    })
    readonly property var devicePages: ["Profile", "Settings", "Correction", "Measurement",
                                        "RealTime", "DeviceSettings", "About"]

    name: "RootWindow"

    function createWindow(document) {
        const component = Qt.createComponent("qrc:/qml/qml/" + document + ".qml");
        compare(component.status, Component.Ready, component.errorString());
        const window = createTemporaryObject(component, testCase);
        verify(window);
        tryVerify(function () { return window.visible; });
        return window;
    }

    // The rows of a menu model, as plain objects.
    function modelRows(model) {
        const rows = [];
        for (let i = 0; i < model.count; ++i) {
            const row = model.get(i);
            rows.push({ "name": row.name, "iconName": row.iconName, "position": row.position });
        }
        return rows;
    }

    // The rows expected for pages at the given places of a view.
    function expectedRows(pages) {
        const rows = [];
        for (let i = 0; i < pages.length; ++i)
            if (pages[i] !== null)
                rows.push({ "name": entries[pages[i]].name, "iconName": entries[pages[i]].iconName,
                            "position": i });
        return rows;
    }

    function hasInstanceOf(item, typeName) {
        if (String(item).indexOf(typeName + "_QMLTYPE_") === 0)
            return true;
        for (let i = 0; i < item.children.length; ++i)
            if (hasInstanceOf(item.children[i], typeName))
                return true;
        return false;
    }

    function test_menuRows_data() {
        return [
            { tag: "the device's pages", names: devicePages, expected: devicePages },
            { tag: "without the device settings",
              names: ["Profile", "Settings", "Correction", "Measurement", "RealTime", "About"],
              expected: ["Profile", "Settings", "Correction", "Measurement", "RealTime", "About"] },
            // A page without an entry keeps its place: the next entry still shows the next page.
            { tag: "a page without an entry", names: ["Profile", "Help", "About"],
              expected: ["Profile", null, "About"] },
            { tag: "no page", names: [], expected: [] }
        ];
    }

    function test_menuRows(data) {
        const window = createWindow("main_linux");
        compare(window.menuRows(data.names), expectedRows(data.expected));
    }

    function test_variants_data() {
        return [
            { tag: "linux", document: "main_linux", pages: devicePages, maximised: false,
              footer: false, widget: false },
            { tag: "windows", document: "main_windows",
              pages: ["Profile", "Settings", "Correction", "Measurement", "RealTime", "About"],
              maximised: true, footer: true, widget: true }
        ];
    }

    function test_variants(data) {
        const window = createWindow(data.document);
        compare(window.pageNames(window.pageView), data.pages);
        compare(modelRows(window.menuModel), expectedRows(data.pages));
        compare(window.visibility === Window.Maximized, data.maximised);
        if (!data.maximised) {
            compare(window.width, 900);
            compare(window.height, 550);
        }
        compare(window.footer !== null, data.footer);
        // Neither has the on-screen keyboard.
        verify(!hasInstanceOf(window.contentItem, "VirtualKeyboard"));
        verify(!hasInstanceOf(window.overlay, "VirtualKeyboard"));
        // The side bar's buttons show the pages.
        const button = findChild(window.contentItem, "pageButton" + (data.pages.length - 1));
        verify(button);
        mouseClick(button);
        compare(window.currentIndex, data.pages.length - 1);
        compare(window.pageView.currentItem.name, "About");
        let widget = null;
        for (let i = 0; i < window.contentData.length; ++i)
            if (window.contentData[i].objectName === "measurementWidget")
                widget = window.contentData[i];
        compare(widget !== null, data.widget);
        if (widget)
            tryVerify(function () { return widget.visible; });
    }
}
