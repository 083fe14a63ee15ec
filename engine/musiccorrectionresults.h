#ifndef MUSICCORRECTIONRESULTS_H
#define MUSICCORRECTIONRESULTS_H

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

// The outcome of a room/console calibration: per-band levels of both measurements, their
// difference (the correction) and the totals of each.
struct MusicCorrectionResults {
    QVector<double> consoleBandsZ;
    QVector<double> consoleBandsA;
    QVector<double> consoleBandsC;
    QVector<double> roomBandsZ;
    QVector<double> roomBandsA;
    QVector<double> roomBandsC;
    QVector<double> correctionZ;
    QVector<double> correctionA;
    QVector<double> correctionC;
    double consoleLZ = 0.0;
    double consoleLA = 0.0;
    double consoleLC = 0.0;
    double roomLZ = 0.0;
    double roomLA = 0.0;
    double roomLC = 0.0;
    double correctionLZ = 0.0;
    double correctionLA = 0.0;
    double correctionLC = 0.0;
    QString calibrationId;
    QString establishment;
    QString location;
    QString calibrationName;
    QDateTime dateTime;

    // The totals: energy sums of the band vectors (minus infinity for an empty one) and the
    // room minus console differences.
    void computeLACeq();
};

Q_DECLARE_METATYPE(MusicCorrectionResults)

#endif // MUSICCORRECTIONRESULTS_H
