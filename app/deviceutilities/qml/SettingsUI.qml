import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.XmlListModel 2.0

// The device's settings: a list of the titles of the menu model, each opening its view. Leaving a
// view comes back to the list and emits closed().
Item {
    id: root

    // The menu model: an XML file whose root `xml` holds one `settings` element of `item`
    // elements, each with a `title`, a `view` (NetworkSettings, Display, TimeDate, Language or
    // Power) and a `path`.
    property url model: "qrc:/translations/settingsview_fr.xml"
    // Sizes handed down to the views: margins and spacings in pixels, font sizes in points.
    property real margin: 10
    property real spacing: 10
    property real titleFontSize: 16
    property real subTitleFontSize: 14
    property real valueFontSize: 12
    property real fieldHeight: 40
    property real fieldTextHeight: 32
    property real buttonHeight: 36

    // The titles of the menu model, once it has been read.
    readonly property int count: menuModel.count
    // The `view` of the view shown, empty while the list is shown.
    readonly property string currentView: stack.shownView

    signal closed

    // The document of a view, or an empty text for a view this module does not have.
    function viewUrl(view) {
        var views = ["NetworkSettings", "Display", "TimeDate", "Language", "Power"];
        return views.indexOf(view) >= 0 ? Qt.resolvedUrl("views/" + view + ".qml") : "";
    }

    // Shows the view of the menu model's row.
    function open(row) {
        var item = menuModel.get(row);
        var url = item ? viewUrl(item.view) : "";
        if (url === "")
            return false;
        if (stack.depth > 1)
            stack.pop(null, StackView.Immediate);
        stack.shownView = item.view;
        stack.push(url, {
                       "ui": root,
                       "title": item.title,
                       "viewName": item.view
                   });
        return true;
    }

    // Comes back to the list.
    function close() {
        if (stack.depth <= 1)
            return;
        stack.pop(null);
        stack.shownView = "";
        root.closed();
    }

    XmlListModel {
        id: menuModel

        source: root.model
        query: "/xml/settings/item"

        XmlRole {
            name: "title"
            query: "title/string()"
        }
        XmlRole {
            name: "view"
            query: "view/string()"
        }
        XmlRole {
            name: "path"
            query: "path/string()"
        }
    }

    StackView {
        id: stack

        // The `view` of the view pushed, empty while the list is shown.
        property string shownView

        objectName: "settingsStack"
        anchors.fill: parent
        anchors.margins: root.margin
        initialItem: menuList
    }

    Component {
        id: menuList

        ListView {
            objectName: "settingsMenu"
            clip: true
            spacing: root.spacing / 2
            model: menuModel
            delegate: ItemDelegate {
                objectName: "settingsMenuItem_" + model.view
                width: ListView.view.width
                height: root.fieldHeight * 1.5
                enabled: root.viewUrl(model.view) !== ""
                text: model.title
                font.pointSize: root.titleFontSize
                onClicked: root.open(index)

                // A plain label: the titles hold "&", which a button would take for a mnemonic.
                contentItem: Label {
                    text: parent.text
                    font: parent.font
                    opacity: parent.enabled ? 1 : 0.5
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
    }
}
