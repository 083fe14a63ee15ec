import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// A measured value with its title above it and its unit beside it.
Item {
    id: item

    property alias title: titleLabel.text
    property alias value: valueLabel.text
    property alias unit: unitLabel.text

    implicitWidth: Math.max(titleLabel.implicitWidth, valueRow.implicitWidth)
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        anchors.fill: parent
        spacing: 2

        Label {
            id: titleLabel

            Layout.alignment: Qt.AlignHCenter
            font.bold: true
        }

        RowLayout {
            id: valueRow

            Layout.alignment: Qt.AlignHCenter
            spacing: 5

            Label {
                id: valueLabel

                font.pointSize: 24
                font.bold: true
            }

            Label {
                id: unitLabel

                Layout.alignment: Qt.AlignBottom
            }
        }
    }
}
