/*
 * Turns measurement values into the text of a measurement file and merges a results block into
 * existing content. The constructor settles the locale and the field separator, which the line
 * builders then share. header() writes a label line, and withResultsBlock() later searches for
 * that same line to place a block from resultsBlock() under it, so the two depend on one label
 * constant. The functions return bytes and keep no state between calls.
 */
#include "measurementfileformat.h"

#include <QStringList>

namespace
{

// The product is 86,400,000 and is computed as int, where it still fits, before it is widened.
constexpr qint64 MsPerDay = 24 * 60 * 60 * 1000;

const QByteArray ResultsLabel = QByteArrayLiteral("Resultats");

// Start of the first line that reads exactly "Resultats", or -1.
int resultsLabelLine(const QByteArray &p_content)
{
    // Compares whole lines, so a line that merely starts with the label, or has a carriage return
    // after it, does not match.
    int pos = 0;
    while (pos < p_content.size()) {
        int end = p_content.indexOf('\n', pos);
        // A last line without a line break runs to the end of the content and can still match.
        if (end < 0)
            end = p_content.size();
        if (end - pos == ResultsLabel.size() && p_content.mid(pos, end - pos) == ResultsLabel)
            return pos;
        pos = end + 1;
    }
    return -1;
}

} // namespace

QTime timeOfDay(qint64 p_ms)
{
    // The range check also makes the cast to int below lossless. 90,000 ms gives 00:01:30; a
    // negative duration or 86,400,000 ms gives an invalid time.
    if (p_ms < 0 || p_ms >= MsPerDay)
        return QTime();
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(p_ms));
}

// m_separator is computed from m_locale, which works because m_locale is declared first in the
// class and so initialised first. French takes the semicolon whatever its decimal mark.
MeasurementFileFormat::MeasurementFileFormat(const QLocale &p_locale)
    : m_locale(p_locale),
      // A decimal comma always takes the semicolon, so that fields and decimals stay apart.
      m_separator(m_locale.language() == QLocale::French ||
                          m_locale.decimalPoint() == QLatin1Char(',')
                      ? QLatin1Char(';')
                      : QLatin1Char(','))
{
}

QString MeasurementFileFormat::fixed(double p_value) const
{
    // QString::number ignores the locale and writes a point, so the mark is exchanged afterwards:
    // 85.126 becomes "85.13" and, with a decimal comma, "85,13".
    QString text = QString::number(p_value, 'f', 2);
    const QChar point = m_locale.decimalPoint();
    if (point != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), point);
    return text;
}

QByteArray MeasurementFileFormat::header(const Header &p_header) const
{
    const QString s(m_separator);
    // Integer division drops a started minute: 900 s gives 15, 90 s gives 1.
    const QString r = QString::number(p_header.recordIntegrationTime / 60);
    const QString t = QString::number(p_header.slowIntegrationTime / 60);

    // The two-argument arg() replaces both placeholders in one pass, so a "%1" inside an
    // establishment or event name is left as it is.
    QString text = QStringLiteral("Reglages\n");
    text += QStringLiteral("Etablissement%1%2\n").arg(s, p_header.establishment);
    text += QStringLiteral("Configuration%1%2\n").arg(s, p_header.configuration);
    text += QStringLiteral("DeviceId%1%2\n").arg(s, p_header.deviceId);
    if (!p_header.eventName.isEmpty())
        text += QStringLiteral("Concert%1%2\n").arg(s, p_header.eventName);
    text += QStringLiteral("TempsIntegration(min)%1%2\n\n").arg(s, t);
    // The label stands alone on its line, as resultsLabelLine() requires. The correction table
    // follows it, so results blocks inserted later end up above that table.
    text += QString::fromLatin1(ResultsLabel) + QLatin1Char('\n');
    text += QStringLiteral("Correction\n");
    text += QStringLiteral("Date%1%2\n")
                .arg(s, p_header.correctionDateTime.toString(QStringLiteral("dd/MM/yyyy")));
    text += QStringLiteral("Heure%1%2\n")
                .arg(s, p_header.correctionDateTime.toString(QStringLiteral("hh:mm:ss")));
    // Row 0 is copied as text; later rows go through fixed(), so a value that is not a number
    // shows as 0.00. The label and the values are all followed by a separator, so a row ends with
    // one.
    for (int row = 0; row < p_header.rows.size(); ++row) {
        text += p_header.rows.at(row).first + s;
        for (const QVariant &value : p_header.rows.at(row).second)
            text += (row == 0 ? value.toString() : fixed(double(value.toFloat()))) + s;
        text += QLatin1Char('\n');
    }
    text += QLatin1Char('\n');
    text += QStringLiteral("Mesures%1%1Valeurs%1globales%1avec%1correction%1%1%1Valeurs%1spectrales"
                           "%1sans%1correction\n")
                .arg(s);
    // %2 is the record time and %3 the slow time in minutes: with 1 and 15 the level columns read
    // LAeq1min, LAeq15min. The doubled separator before the 31Hz column leaves an empty column.
    text +=
        QStringLiteral("Heure%1Depassement%1LAeq%2min%1LAeq%3min%1LCeq%2min%1LCeq%3min%1Leq%2min"
                       "%1%1Leq%2min(31Hz)%1Leq%2min(63Hz)%1Leq%2min(125Hz)%1Leq%2min(250Hz)"
                       "%1Leq%2min(500Hz)%1Leq%2min(1Khz)%1Leq%2min(2kHz)%1Leq%2min(4kHz)"
                       "%1Leq%2min(8kHz)%1Leq%2min(16kHz)\n")
            .arg(s, r, t);
    return text.toLatin1();
}

QByteArray MeasurementFileFormat::minuteLine(const MusicLevelResults &p_results,
                                             bool p_overrun) const
{
    const MusicLevelResults &r = p_results;
    // The order must match the column titles in header(); the empty last field fills the blank
    // column ahead of the bands.
    const QStringList fields = {r.dateTime.toString(QStringLiteral("hh:mm:ss.zzz")),
                                p_overrun ? QStringLiteral("1") : QStringLiteral("0"),
                                fixed(r.laeqMedium),
                                fixed(r.laeqSlow),
                                fixed(r.lceqMedium),
                                fixed(r.lceqSlow),
                                fixed(r.lzeqMedium),
                                QString()};
    QStringList bands;
    // The number of band columns follows r.bands, while the values come from bandLzMedium.
    for (int i = 0; i < r.bands.size(); ++i)
        bands.append(fixed(r.bandLzMedium.value(i)));
    const QString s(m_separator);
    return (fields.join(s) + s + bands.join(s) + QLatin1Char('\n')).toUtf8();
}

QByteArray MeasurementFileFormat::resultsBlock(const Results &p_results) const
{
    const QString s(m_separator);
    // An invalid time converts to an empty text, so a duration of 24 hours or more leaves its
    // field empty.
    const auto duration = [](qint64 p_ms) {
        return timeOfDay(p_ms).toString(QStringLiteral("hh:mm:ss"));
    };
    const QDateTime &start = p_results.startTime;
    QString text = QString::fromLatin1(ResultsLabel);
    text += QStringLiteral("\nDate%1%2\n").arg(s, start.toString(QStringLiteral("dd/MM/yyyy")));
    text += QStringLiteral("\nDebut%1%2\n").arg(s, start.toString(QStringLiteral("hh:mm:ss")));
    text += QStringLiteral("Fin%1%2\n")
                .arg(s, p_results.lastLineTime.toString(QStringLiteral("hh:mm:ss")));
    text += QStringLiteral("LAeq%1\n").arg(s);
    // Up to six significant digits without trailing zeros, unlike fixed(): 99.0 shows as 99.
    text += QStringLiteral("%1Seuil%1%2\n").arg(s, QString::number(p_results.maxDbA, 'g', 6));
    text += QStringLiteral("Depassement%1Nombre%1%2\n")
                .arg(s, QString::number(p_results.lAeqOverrunCount));
    text += QStringLiteral("%1Duree%1%2\n").arg(s, duration(p_results.lAeqOverrunMs));
    text += QStringLiteral("LCeq%1\n").arg(s);
    text += QStringLiteral("%1Seuil%1%2\n").arg(s, QString::number(p_results.maxDbC, 'g', 6));
    text += QStringLiteral("Depassement%1Nombre%1%2\n")
                .arg(s, QString::number(p_results.lCeqOverrunCount));
    text += QStringLiteral("%1Duree%1%2\n").arg(s, duration(p_results.lCeqOverrunMs));
    text += QStringLiteral("NbLignes%1%2\n").arg(s, QString::number(p_results.lineCount));
    return text.toUtf8();
}

QByteArray MeasurementFileFormat::withResultsBlock(QByteArray p_content, const QByteArray &p_block)
{
    const int label = resultsLabelLine(p_content);
    if (label >= 0) {
        // The block's own label is cut off because the file already has one. What is inserted
        // starts with a line break, and the break that followed the old label now leaves an empty
        // line after the block.
        p_content.insert(label + ResultsLabel.size(), p_block.mid(ResultsLabel.size()));
    } else {
        // An unfinished last line is closed first; otherwise the label would not start a line and
        // the next call would not find it.
        if (!p_content.isEmpty() && !p_content.endsWith('\n'))
            p_content.append('\n');
        p_content.append(p_block);
    }
    return p_content;
}
