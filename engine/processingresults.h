#ifndef PROCESSINGRESULTS_H
#define PROCESSINGRESULTS_H

#include "frequencyband.h"

#include <QDateTime>
#include <QMetaType>
#include <QVector>

// The levels of one integration block, passed by value from a processing module's thread.
struct ProcessingResults {
    QDateTime dateTime;
    qint64 timestampMs = 0;
    double rawDbFs = 0.0;
    double lzeq = 0.0;
    double laeq = 0.0;
    double lceq = 0.0;
    QVector<SignalProcessingToolbox::frequencyBand> bands;
    QVector<double> bandLz;
    QVector<double> bandLa;
    QVector<double> bandLc;
};

Q_DECLARE_METATYPE(ProcessingResults)

#endif // PROCESSINGRESULTS_H
