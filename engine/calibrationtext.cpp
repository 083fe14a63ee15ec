#include "calibrationtext.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace
{

// No microphone's sensitivity or response lies this far from 0 dB: a value beyond it is a
// damaged text, not a calibration.
constexpr double maxCalibrationMagnitudedB = 100.0;

bool isPlausibledB(double p_value)
{
    return std::isfinite(p_value) && std::abs(p_value) <= maxCalibrationMagnitudedB;
}

// A field of the response table: Unreadable when it is no number, Infinite when it is one that is
// not finite (written as such, or too large for a double, like "1e999").
enum class FieldKind { Unreadable, Finite, Infinite };

FieldKind readField(const QString &p_field, double *p_value)
{
    bool ok = false;
    *p_value = p_field.toDouble(&ok);
    if (std::isinf(*p_value) || (ok && std::isnan(*p_value)))
        return FieldKind::Infinite;
    return ok ? FieldKind::Finite : FieldKind::Unreadable;
}

} // namespace

QString decodeCalibrationText(const QByteArray &p_bytes)
{
    const int end = p_bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? p_bytes : p_bytes.left(end));
}

bool parseCalibrationText(QString p_text, double *p_sensitivity,
                          QVector<QPair<double, double>> *p_response)
{
    const int end = p_text.indexOf(QChar(0));
    if (end >= 0)
        p_text.truncate(end);

    static const QRegularExpression sensitivityExpression(
        QStringLiteral("Sens\\s*Factor\\s*=\\s*([\\-0-9.]*)\\s*dB"));
    const QRegularExpressionMatch match = sensitivityExpression.match(p_text);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const double sensitivity = match.captured(1).toDouble(&ok);
    if (!ok || !isPlausibledB(sensitivity))
        return false;

    QVector<QPair<double, double>> response;
    // The first line holds the sensitivity; a carriage return is white space to toDouble.
    const QStringList lines = p_text.split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        QStringList fields = lines.at(i).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (fields.size() < 2)
            fields = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 2)
            continue;
        double frequency = 0.0, value = 0.0;
        const FieldKind frequencyKind = readField(fields.at(0), &frequency);
        const FieldKind valueKind = readField(fields.at(1), &value);
        if (frequencyKind == FieldKind::Infinite || valueKind == FieldKind::Infinite)
            return false;
        if (frequencyKind == FieldKind::Unreadable || valueKind == FieldKind::Unreadable)
            continue;
        if (!isPlausibledB(value))
            return false;
        response.append(qMakePair(frequency, value));
    }
    std::stable_sort(response.begin(), response.end(),
                     [](const QPair<double, double> &a, const QPair<double, double> &b) {
                         return a.first < b.first;
                     });
    response.erase(std::unique(response.begin(), response.end(),
                               [](const QPair<double, double> &a, const QPair<double, double> &b) {
                                   return a.first == b.first;
                               }),
                   response.end());

    *p_sensitivity = sensitivity;
    *p_response = response;
    return true;
}
