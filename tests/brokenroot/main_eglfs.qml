import QtQuick 2.15

// A root document that cannot be created.
Item {
    notAProperty: 1
}
