#ifndef CALIBRATIONTEXT_H
#define CALIBRATIONTEXT_H

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

// A microphone vendor's calibration text, read without touching any profile: the first
// "Sens Factor = <value> dB" gives the sensitivity, every other line but the first a frequency/dB
// pair (tab or space separated).

// A calibration text as bytes: Latin-1, ended by the first NUL byte.
QString decodeCalibrationText(const QByteArray &p_bytes);

// Reads the sensitivity and the frequency/dB pairs of a calibration text (up to a NUL character);
// false, leaving both outputs untouched, when the text has no usable sensitivity, or when its
// sensitivity or one of its pairs is not finite or lies beyond +/-100 dB. The pairs come sorted by
// frequency, the first of equal frequencies kept.
bool parseCalibrationText(QString p_text, double *p_sensitivity,
                          QVector<QPair<double, double>> *p_response);

#endif // CALIBRATIONTEXT_H
