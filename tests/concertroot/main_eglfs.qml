import QtQuick 2.15
import QtQuick.Window 2.15
import EngineAPI 1.0

// Stands in for the pages where a test needs a recording: starts a concert as soon as the window
// is created, as the header's record button does, and logs the first level the recording shows.
Window {
    id: root

    property bool levelSeen: false

    visible: true
    width: 320
    height: 240

    Component.onCompleted: {
        QMLAudio.eventName = "Stop test"
        QMLAudio.recordMode = RecordMode.Concert
        console.log("Concert recording: " + QMLAudio.audioRecording)
    }

    Connections {
        target: QMLAudio

        function onFastLAeqChanged() {
            if (!root.levelSeen && QMLAudio.fastLAeq > 0) {
                root.levelSeen = true
                console.log("Concert level: " + QMLAudio.fastLAeq)
            }
        }
    }
}
