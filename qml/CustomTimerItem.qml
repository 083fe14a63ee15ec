import QtQuick 2.15
import QtQuick.Controls 2.15

// An elapsed time that advances in steps of 500 ms while running, shown as hh:mm:ss, with the
// number of days and "j " in front of it once it is over a day.
Label {
    id: timerItem

    property bool running: false
    property int elapsed: 0

    // The text for an elapsed time of ms milliseconds.
    function formatElapsed(ms) {
        const totalSeconds = Math.floor(ms / 1000);
        const days = Math.floor(totalSeconds / 86400);
        const h = Math.floor(totalSeconds % 86400 / 3600);
        const m = Math.floor(totalSeconds % 3600 / 60);
        const s = totalSeconds % 60;
        const pad = function (n) {
            return (n < 10 ? "0" : "") + n;
        };
        return (days > 0 ? days + "j " : "") + pad(h) + ":" + pad(m) + ":" + pad(s);
    }

    function reset() {
        elapsed = 0;
    }

    text: formatElapsed(elapsed)

    Timer {
        interval: 500
        repeat: true
        running: timerItem.running
        onTriggered: timerItem.elapsed += interval
    }
}
