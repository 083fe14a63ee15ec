import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15

// The venue: its establishment name and postal address (saved once, then locked), its rooms
// (configurations) with search, add and delete, and the customer's logo from the USB stick.
Item {
    id: page

    property string name: "Profile"
    property string platformName: Qt.platform.pluginName
    readonly property real scalabityRatio: typeof mainApplication !== "undefined"
                                           ? mainApplication.scalabityRatio : 1
    // Once any of street, postal code, city or country is stored, the address is locked.
    readonly property bool addressLocked: AppSettings.address !== "" || AppSettings.postalCode !== ""
                                          || AppSettings.city !== "" || AppSettings.country !== ""
    // The establishment locks on its own stored value: a stored address never freezes an empty
    // establishment (no room calibration could start without one).
    readonly property bool establishmentLocked: AppSettings.establishment !== ""
    readonly property color requiredColor: Material.color(Material.Red)

    // Whether the save button has anything left to save.
    function profileEditable(addressIsLocked, establishmentIsLocked) {
        return !addressIsLocked || !establishmentIsLocked;
    }

    // Writes what is still editable: the establishment when it is not blank, then the address
    // fields in their order.
    function saveProfile() {
        var establishment = establishmentField.text.trim();
        if (!establishmentLocked && establishment !== "")
            AppSettings.establishment = establishment;
        if (!addressLocked) {
            AppSettings.address = streetField.text;
            AppSettings.addAddress = additionField.text;
            AppSettings.postalCode = postalCodeField.text;
            AppSettings.city = cityField.text;
            AppSettings.country = countryField.text;
        }
    }

    // A room name that is more than blanks.
    function acceptableRoomName(text) {
        return text.trim() !== "";
    }

    function addRoomFromDialog() {
        if (acceptableRoomName(roomNameField.text))
            AppSettings.addRoom(roomNameField.text);
        roomNameField.text = "";
    }

    Component.onCompleted: {
        establishmentField.text = AppSettings.establishment;
        streetField.text = AppSettings.address;
        additionField.text = AppSettings.addAddress;
        postalCodeField.text = AppSettings.postalCode;
        cityField.text = AppSettings.city;
        countryField.text = AppSettings.country;
        // On the device a focused field opens the on-screen keyboard: the page is created at
        // start-up, usually behind another one, so the search takes the focus only elsewhere.
        if (platformName !== "eglfs" && platformName !== "webgl")
            searchField.forceActiveFocus();
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 5
        spacing: 5

        // The venue: establishment, address and logo.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: (page.width - 15) / 2
            spacing: 5

            HeaderBar {
                Layout.fillWidth: true
                title: qsTr("Establishment")
            }

            CustomTextField {
                id: establishmentField

                objectName: "establishmentField"
                Layout.fillWidth: true
                enabled: !page.establishmentLocked
                placeholderText: qsTr("Establishment")
                placeholderTextColor: page.requiredColor
            }

            CustomTextField {
                id: streetField

                objectName: "streetField"
                Layout.fillWidth: true
                enabled: !page.addressLocked
                placeholderText: qsTr("Street Name")
                placeholderTextColor: page.requiredColor
            }

            CustomTextField {
                id: additionField

                objectName: "additionField"
                Layout.fillWidth: true
                visible: AppSettings.address === ""
                enabled: !page.addressLocked
                placeholderText: qsTr("Address Addition")
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 5

                CustomTextField {
                    id: postalCodeField

                    objectName: "postalCodeField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    enabled: !page.addressLocked
                    placeholderText: qsTr("Postal Code")
                    placeholderTextColor: page.requiredColor
                    inputMethodHints: Qt.ImhDigitsOnly
                }

                CustomTextField {
                    id: cityField

                    objectName: "cityField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    enabled: !page.addressLocked
                    placeholderText: qsTr("City")
                    placeholderTextColor: page.requiredColor
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 5

                CustomTextField {
                    id: countryField

                    objectName: "countryField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    enabled: !page.addressLocked
                    placeholderText: qsTr("Country")
                    placeholderTextColor: page.requiredColor
                }

                CustomToolButton {
                    id: saveButton

                    objectName: "saveProfileButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    checkable: false
                    highlighted: true
                    enabled: page.profileEditable(page.addressLocked, page.establishmentLocked)
                    icon.source: "qrc:/qml/qml/images/svg/check_black_24dp.svg"
                    text: enabled ? qsTr("Save Profile") : qsTr("Profile Saved")
                    onClicked: validateDialog.open()
                }
            }

            Image {
                objectName: "logoImage"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: 20
                Layout.bottomMargin: 20
                source: AppSettings.currentLogo
                fillMode: Image.PreserveAspectFit
                smooth: true
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 5

                Label {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: qsTr("Logo") + " : "
                    horizontalAlignment: Text.AlignRight
                }

                CustomComboBox {
                    id: logoBox

                    objectName: "logoBox"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    model: AppSettings.logos
                    currentIndex: AppSettings.logoIndex
                    // Only a user's choice is stored: the index Qt resets when the list changes is not.
                    onActivated: AppSettings.logoIndex = index

                    // A new list resets the shown index: show the chosen logo again once it is in.
                    Connections {
                        target: AppSettings

                        function onLogosChanged() {
                            Qt.callLater(function () {
                                logoBox.currentIndex = Qt.binding(function () {
                                    return AppSettings.logoIndex;
                                });
                            });
                        }
                    }
                }

                CustomToolButton {
                    objectName: "refreshLogosButton"
                    checkable: false
                    icon.source: "qrc:/qml/qml/images/svg/sync_black_24dp.svg"
                    Material.accent: Material.Green
                    ToolTip.text: qsTr("Refresh logos")
                    onClicked: AppSettings.refreshLogos()
                }
            }
        }

        // The rooms.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: (page.width - 15) / 2
            spacing: 5

            HeaderBar {
                Layout.fillWidth: true
                title: qsTr("Configurations")
            }

            CustomTextField {
                id: searchField

                objectName: "roomSearchField"
                Layout.fillWidth: true
                rightPadding: clearButton.width + 8
                placeholderText: qsTr("Search Configuration...")
                onTextChanged: AppSettings.filterRooms(text)

                CustomToolButton {
                    id: clearButton

                    objectName: "clearSearchButton"
                    x: searchField.width - width
                    y: (searchField.height - height) / 2
                    height: Math.min(64, searchField.height)
                    width: height
                    checkable: false
                    icon.source: "qrc:/qml/qml/images/svg/clear_black_24dp.svg"
                    Material.accent: Material.Red
                    ToolTip.text: qsTr("Clear search")
                    onClicked: searchField.text = ""
                }
            }

            ListView {
                id: roomList

                objectName: "roomList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: AppSettings.roomsModel
                currentIndex: AppSettings.roomIndex
                ScrollBar.vertical: ScrollBar {}

                delegate: ItemDelegate {
                    id: roomRow

                    readonly property string roomName: model.display
                    readonly property color roomColor: roomName === AppSettings.currentRoom
                                                       ? Material.color(Material.Green) : "white"

                    objectName: "roomRow_" + roomName
                    width: ListView.view.width
                    implicitWidth: 100
                    implicitHeight: 40
                    enabled: !QMLAudio.audioMeasuring
                    onClicked: AppSettings.roomIndex = index

                    background: Rectangle {
                        color: "transparent"

                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: roomRow.roomColor
                        }
                    }

                    contentItem: RowLayout {
                        Label {
                            objectName: "roomLabel"
                            Layout.fillWidth: true
                            text: roomRow.roomName
                            color: roomRow.roomColor
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }

                        CustomToolButton {
                            objectName: "deleteRoomButton"
                            Layout.preferredHeight: 36
                            Layout.preferredWidth: 36
                            checkable: false
                            highlighted: true
                            text: "-"
                            implicitWidth: 36
                            font.pointSize: (typeof mainApplication !== "undefined"
                                             ? mainApplication.font.pointSize : 10) * 2
                            ToolTip.text: qsTr("Delete Configuration")
                            onClicked: {
                                deleteDialog.row = index;
                                deleteDialog.roomName = roomRow.roomName;
                                deleteDialog.open();
                            }
                        }
                    }
                }
            }

            CustomToolButton {
                objectName: "addRoomButton"
                Layout.fillWidth: true
                checkable: false
                highlighted: true
                enabled: !QMLAudio.audioMeasuring
                icon.source: "qrc:/qml/qml/images/svg/add_black_24dp.svg"
                text: qsTr("Add Configuration")
                onClicked: nameDialog.open()
            }
        }
    }

    Dialog {
        id: validateDialog

        objectName: "validateDialog"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : page.width
        height: parent ? parent.height : page.height
        title: qsTr("Validate ?")
        modal: false
        standardButtons: Dialog.No | Dialog.Yes
        onAccepted: page.saveProfile()

        Label {
            width: parent.width
            text: qsTr("Are you sure you want to validate informations ?")
            wrapMode: Text.WordWrap
        }
    }

    Dialog {
        id: deleteDialog

        property int row: -1
        property string roomName: ""

        objectName: "deleteDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(page.width, 600)
        title: qsTr("Delete ?")
        modal: true
        closePolicy: Popup.CloseOnEscape
        standardButtons: Dialog.No | Dialog.Yes
        onAccepted: {
            if (row >= 0)
                AppSettings.removeRoom(row);
        }

        Label {
            objectName: "deleteDialogText"
            width: parent.width
            wrapMode: Text.WordWrap
            text: qsTr("Are you sure you want to delete configuration ") + "<b>" + deleteDialog.roomName
                  + "</b> ?"
            textFormat: Text.StyledText
        }
    }

    Dialog {
        id: nameDialog

        objectName: "roomNameDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        title: qsTr("Configuration Name")
        modal: true
        closePolicy: Popup.CloseOnEscape
        standardButtons: Dialog.Cancel | Dialog.Ok
        onOpened: {
            if (page.platformName !== "eglfs")
                roomNameField.forceActiveFocus();
        }
        onAccepted: page.addRoomFromDialog()
        onRejected: roomNameField.text = ""

        CustomTextField {
            id: roomNameField

            objectName: "roomNameField"
            implicitWidth: 300 * page.scalabityRatio
            placeholderText: qsTr("Please enter configuration name")
            validator: RegularExpressionValidator {
                regularExpression: /[0-9A-Za-zÀ-ÖØ-öø-ÿ'_ -]{1,30}/
            }
            Keys.onReturnPressed: nameDialog.accept()
            Keys.onEnterPressed: nameDialog.accept()
            Keys.onEscapePressed: nameDialog.reject()
        }
    }
}
