import QtQuick 2.15
import QtQuick.Window 2.15
import EngineAPI 1.0
import KestralumTest 1.0

// Stands in for the pages where a test needs a recording: starts a concert as soon as the window
// is created, as the header's record button does, and logs the first level the recording shows.
// A test may shorten the recorder's line interval through its environment (ConcertSeams). Every
// ten minutes of measured sound, and when it quits, it logs about how many seconds were measured
// and how many of the levels shown were not finite numbers.
Window {
    id: root

    property bool levelSeen: false
    property int secondsMeasured: 0
    property int levelsNotFinite: 0

    function countSecond(levels) {
        for (var i = 0; i < levels.length; ++i) {
            if (!isFinite(levels[i])) {
                if (root.levelsNotFinite === 0)
                    console.log("Level not finite: " + levels.join(" "))
                ++root.levelsNotFinite
            }
        }
        ++root.secondsMeasured
        if (root.secondsMeasured % 600 === 0)
            console.log("Seconds measured: " + root.secondsMeasured + ", levels not finite: "
                        + root.levelsNotFinite)
    }

    visible: true
    width: 320
    height: 240

    Component.onCompleted: {
        console.log("Line interval: " + ConcertSeams.applyLineInterval())
        QMLAudio.eventName = "Concert test"
        QMLAudio.recordMode = RecordMode.Concert
        console.log("Concert recording: " + QMLAudio.audioRecording)
    }

    Connections {
        target: Qt.application

        function onAboutToQuit() {
            console.log("Seconds measured in all: " + root.secondsMeasured
                        + ", levels not finite: " + root.levelsNotFinite)
        }
    }

    // The recorder's time moves with every second of sound, after the window's levels of that
    // second were published (and once more when a recording starts or stops).
    Connections {
        target: DataMusicRecordMgr

        function onRecordTimeChanged() {
            root.countSecond([QMLAudio.origLAeq, QMLAudio.origLCeq, QMLAudio.fastLAeq,
                              QMLAudio.slowLAeq, QMLAudio.fastLCeq, QMLAudio.slowLCeq])
        }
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
