import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15

// The program's version data, the device's identifier, the organisation's contact and the
// update button.
Item {
    id: page

    property string name: "About"
    property string platformName: Qt.platform.pluginName
    // On the device's screen (and in remote mode, where it would open on the device) no link
    // opens anything.
    readonly property bool linksOpen: page.platformName !== "eglfs" && page.platformName !== "webgl"

    function contactUrl(address) {
        return "mailto:" + address + "?Subject=Contact";
    }

    function websiteUrl(address) {
        return "http://" + address;
    }

    function openLink(url) {
        if (linksOpen)
            Qt.openUrlExternally(url);
    }

    function rightsNotice(year, organization) {
        return "© " + year + " " + organization + ". " + qsTr("All rights reserved.");
    }

    // Either starts the update found or, with none, asks anew (even after "Do not warn me again").
    function updateAction() {
        if (UpdateMgr.updateAvailable) {
            UpdateMgr.startUpdate();
        } else {
            AppSettings.silenceUpdate = false;
            UpdateMgr.checkUpdates();
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true

        ColumnLayout {
            id: column

            width: parent.width
            spacing: 10

            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: page.width / 3
                Layout.preferredHeight: page.height / 3
                source: "qrc:/qml/qml/images/png/software_logo_white_bis.png"
                fillMode: Image.PreserveAspectFit
                smooth: true
            }

            GridLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                columns: 2
                rowSpacing: 6
                columnSpacing: 0

                Label {
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("Application Version") + " : "
                    font.bold: true
                }

                Label {
                    objectName: "versionLabel"
                    textFormat: Text.StyledText
                    text: AppInfo.applicationVersion
                          + (UpdateMgr.updateAvailable ? "<font color=\"green\"> -> "
                                                         + UpdateMgr.updateVersion + "</font>" : "")
                }

                Label {
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("Build Number") + " : "
                    font.bold: true
                }

                Label {
                    objectName: "buildNumberLabel"
                    text: AppInfo.applicationBuildNumber
                }

                Label {
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("Build Hash") + " : "
                    font.bold: true
                }

                Label {
                    objectName: "buildHashLabel"
                    text: AppInfo.applicationVersionHash
                }

                Label {
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("Build Date") + " : "
                    font.bold: true
                }

                Label {
                    objectName: "buildDateLabel"
                    text: AppInfo.applicationDate
                }

                Label {
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("Device UUID") + " : "
                    font.bold: true
                }

                RowLayout {
                    spacing: 5

                    Label {
                        id: uuidLabel

                        objectName: "uuidLabel"
                        text: AppInfo.deviceUUID
                    }

                    CustomToolButton {
                        id: copyButton

                        // "UUID Copied" for two seconds after a copy.
                        property bool copied: false

                        objectName: "copyUuidButton"
                        Layout.preferredHeight: 30
                        Layout.preferredWidth: 30
                        checkable: false
                        iconSize: 20
                        Material.accent: Material.Green
                        icon.source: "qrc:/qml/qml/images/svg/content_copy_black_24dp.svg"
                        ToolTip.text: copied ? qsTr("UUID Copied") : qsTr("Copy")
                        onClicked: {
                            AppInfo.copytoClipBoard(uuidLabel.text);
                            copied = true;
                            copiedTimer.restart();
                            ToolTip.show(qsTr("UUID Copied"), 2000);
                        }

                        Timer {
                            id: copiedTimer

                            interval: 2000
                            onTriggered: copyButton.copied = false
                        }
                    }
                }

                Label {
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("Contact") + " : "
                    font.bold: true
                }

                Label {
                    objectName: "contactLabel"
                    textFormat: Text.StyledText
                    text: "<a href=\"" + page.contactUrl(AppInfo.organizationContact) + "\">"
                          + AppInfo.organizationContact + "</a>"
                    linkColor: Material.accent
                    onLinkActivated: page.openLink(link)
                }

                Label {
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("Website") + " : "
                    font.bold: true
                }

                Label {
                    objectName: "websiteLabel"
                    textFormat: Text.StyledText
                    text: "<a href=\"" + page.websiteUrl(AppInfo.organizationWebsite) + "\">"
                          + AppInfo.organizationWebsite + "</a>"
                    linkColor: Material.accent
                    onLinkActivated: page.openLink(link)
                }
            }

            CustomToolButton {
                objectName: "updateButton"
                Layout.alignment: Qt.AlignHCenter
                // Wide enough for its text, in any language.
                Layout.preferredWidth: Math.max(200, contentItem.implicitWidth + leftPadding
                                                + rightPadding)
                visible: UpdateMgr.updateEnabled
                checkable: false
                // No update during a measurement: the updater stops the program.
                enabled: !QMLAudio.audioMeasuring
                icon.source: UpdateMgr.updateAvailable
                             ? "qrc:/qml/qml/images/svg/security_update_black_24dp.svg"
                             : "qrc:/qml/qml/images/svg/sync_black_24dp.svg"
                text: UpdateMgr.updateAvailable ? qsTr("Update") : qsTr("Check Updates")
                ToolTip.text: text
                ToolTip.delay: 0
                ToolTip.timeout: 1000
                onClicked: page.updateAction()
            }

            Label {
                objectName: "rightsLabel"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                text: page.rightsNotice(new Date().getFullYear(), AppInfo.organizationName)
            }
        }
    }
}
