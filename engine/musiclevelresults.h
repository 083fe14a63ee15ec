#ifndef MUSICLEVELRESULTS_H
#define MUSICLEVELRESULTS_H

#include "frequencyband.h"

#include <QDateTime>
#include <QMetaType>
#include <QVector>

// One analysed second of music: the measured A and C levels, the corrected fast, one-minute and
// fifteen-minute energy means and the one-minute level of every octave band.
struct MusicLevelResults {
    QDateTime dateTime;
    qint64 timestampMs = 0;
    double laeq1s = 0.0;
    double lceq1s = 0.0;
    double laeqFast = 0.0;
    double laeqSlow = 0.0;
    double lceqFast = 0.0;
    double lceqSlow = 0.0;
    double lzeqMedium = 0.0;
    double laeqMedium = 0.0;
    double lceqMedium = 0.0;
    QVector<SignalProcessingToolbox::frequencyBand> bands;
    QVector<double> bandLzMedium;
};

Q_DECLARE_METATYPE(MusicLevelResults)

#endif // MUSICLEVELRESULTS_H
