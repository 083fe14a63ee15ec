#ifndef FLATCALIBRATION_H
#define FLATCALIBRATION_H

// A finished calibration of a room whose correction is zero in every band, written through the
// calibration file as the room and console steps would write it, for the tests that need a room
// ready for measurement without running those steps; and the sensitivity that makes the virtual
// microphone's tone read 94 dB SPL.

#include "engine/musiccalibrationfile.h"
#include "engine/processingresults.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <cmath>

namespace FlatCalibration
{

// p_roomSeconds seconds of room measurement and three of the console, all at 94 dB, then a
// results block of zero corrections.
inline void write(const QString &p_mic, const QString &p_establishment, const QString &p_room,
                  int p_roomSeconds)
{
    MusicCalibrationFile file;
    file.create();
    file.writeMainHeader(p_mic, p_establishment, p_room);
    QVector<double> bands(10, 30.0);
    bands[5] = 94.0;
    ProcessingResults row;
    row.lzeq = row.laeq = row.lceq = 94.0;
    row.bandLz = row.bandLa = row.bandLc = bands;
    const QDateTime start = QDateTime::currentDateTime();
    file.writeRoomCalibrationHeader();
    for (int i = 0; i < p_roomSeconds; ++i) {
        row.dateTime = start.addSecs(i);
        file.writeResults(row, 94.0, 94.0, 94.0);
    }
    file.writeConsoleCalibrationHeader();
    for (int i = 0; i < 3; ++i) {
        row.dateTime = start.addSecs(10 + i);
        file.writeResults(row, 94.0, 94.0, 94.0);
    }
    const QVector<double> zero(10, 0.0);
    file.writeCorrectionResults(bands, bands, bands, bands, bands, bands, zero, zero, zero);
    file.close();
}

// The sensitivity (dBFS at 1 Pa) that makes a sine of peak p_amplitude read 94 dB SPL: the sine
// is 20 log10(A) - 3.01 dBFS RMS, and the profile adds 93.98 - sensitivity + 3.01.
inline double sensitivityFor94dB(double p_amplitude)
{
    return 20.0 * std::log10(p_amplitude) + 93.97940008672037 - 94.0;
}

} // namespace FlatCalibration

#endif // FLATCALIBRATION_H
