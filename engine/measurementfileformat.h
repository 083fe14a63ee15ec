#ifndef MEASUREMENTFILEFORMAT_H
#define MEASUREMENTFILEFORMAT_H

#include "musiclevelresults.h"

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <QVector>

// The bytes of a measurement file, from the values they show: the settings and correction header,
// one line per minute and the results block of each recording, newest first after the label line
// "Resultats". Numbers take the locale's decimal mark; a decimal comma takes ';' between fields,
// any other mark ','. Nothing here touches a file.
class MeasurementFileFormat
{
public:
    // What the header shows.
    struct Header {
        QString establishment;
        QString configuration;
        QString deviceId;
        // Empty for a continuous recording: no "Concert" line.
        QString eventName;
        // Seconds.
        int recordIntegrationTime = 0;
        int slowIntegrationTime = 0;
        QDateTime correctionDateTime;
        // The correction table: label and values of each row; the first row (the octaves) is
        // written as text, the others as numbers.
        QVector<QPair<QString, QVariantList>> rows;
    };

    // What the results block of one recording shows.
    struct Results {
        QDateTime startTime;
        QDateTime lastLineTime;
        double maxDbA = 0.0;
        int lAeqOverrunCount = 0;
        qint64 lAeqOverrunMs = 0;
        double maxDbC = 0.0;
        int lCeqOverrunCount = 0;
        qint64 lCeqOverrunMs = 0;
        int lineCount = 0;
    };

    explicit MeasurementFileFormat(const QLocale &p_locale);

    QChar separator() const { return m_separator; }
    // Two decimals, ASCII digits and minus sign, no grouping, the locale's decimal mark.
    QString fixed(double p_value) const;

    // Latin-1: a character it lacks becomes '?'.
    QByteArray header(const Header &p_header) const;
    // The line of a one-second result, with the flag of an overrun; UTF-8.
    QByteArray minuteLine(const MusicLevelResults &p_results, bool p_overrun) const;
    // UTF-8, beginning with the label line's text "Resultats".
    QByteArray resultsBlock(const Results &p_results) const;

    // The file's content with a results block right after the label line's text, ahead of the
    // blocks of earlier recordings; without a label line the block is appended on a line of its
    // own.
    static QByteArray withResultsBlock(QByteArray p_content, const QByteArray &p_block);

private:
    QLocale m_locale;
    QChar m_separator;
};

// A duration as a time of day; invalid from 24 hours on.
QTime timeOfDay(qint64 p_ms);

#endif // MEASUREMENTFILEFORMAT_H
