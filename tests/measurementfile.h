#ifndef MEASUREMENTFILE_H
#define MEASUREMENTFILE_H

// A measurement file as the recorder leaves it, taken apart for checking: the header (with the
// results blocks of the recordings that ended normally), then the minute lines. Separator and
// decimal mark follow the file: ';' and ',' in a French system locale, ',' and '.' otherwise.

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <cmath>

class MeasurementFile
{
public:
    // Fields of a minute line: time, overrun flag, five levels, an empty field, ten bands.
    static constexpr int FieldCount = 18;

    explicit MeasurementFile(const QByteArray &p_content)
    {
        if (!p_content.startsWith("Reglages\n")) {
            m_problem = QStringLiteral("the file does not begin with its header");
            return;
        }
        const int etablissement = p_content.indexOf("\nEtablissement");
        if (etablissement < 0 || etablissement + 14 >= p_content.size()) {
            m_problem = QStringLiteral("no establishment line");
            return;
        }
        m_separator = p_content.at(etablissement + 14);
        const QByteArray titles = "\nHeure" + QByteArray(1, m_separator) + "Depassement";
        const int titleLine = p_content.indexOf(titles);
        const int headerEnd = titleLine < 0 ? -1 : p_content.indexOf('\n', titleLine + 1);
        if (headerEnd < 0) {
            m_problem = QStringLiteral("no complete column titles");
            return;
        }
        m_header = p_content.left(headerEnd + 1);
        const QByteArray rest = p_content.mid(headerEnd + 1);
        m_endsWithLineEnd = rest.isEmpty() || rest.endsWith('\n');
        m_lines = rest.split('\n');
        if (m_lines.last().isEmpty())
            m_lines.removeLast();
    }

    // Why the file could not be taken apart; empty when it could.
    QString problem() const { return m_problem; }
    char separator() const { return m_separator; }
    // From "Reglages" to the line of column titles, both included.
    QByteArray header() const { return m_header; }
    // The lines after the header, without their line ends.
    QList<QByteArray> lines() const { return m_lines; }
    // Whether the last line has its line end.
    bool endsWithLineEnd() const { return m_endsWithLineEnd; }

    // The header with its results blocks taken out: what the recorder wrote at the file's first
    // recording.
    QByteArray headerWithoutResults() const
    {
        const QByteArray label = "\nResultats\n";
        const int from = m_header.indexOf(label);
        const int to = m_header.indexOf("\nCorrection\n");
        if (from < 0 || to < from)
            return m_header;
        return m_header.left(from + label.size()) + m_header.mid(to + 1);
    }

    // The "NbLignes" values of the results blocks, the latest recording first.
    QList<int> lineCounts() const
    {
        QList<int> counts;
        const QByteArray key = "\nNbLignes" + QByteArray(1, m_separator);
        for (int at = m_header.indexOf(key); at >= 0; at = m_header.indexOf(key, at + 1)) {
            const int from = at + key.size();
            counts << m_header.mid(from, m_header.indexOf('\n', from) - from).toInt();
        }
        return counts;
    }

    // A field's number, with the file's decimal mark; ok false when it is none.
    double number(const QByteArray &p_field, bool *p_ok) const
    {
        QByteArray text = p_field;
        if (m_separator == ';')
            text.replace(',', '.');
        return text.toDouble(p_ok);
    }

    // Why p_line is not a complete minute line with finite levels inside [p_low, p_high] dB;
    // empty when it is one.
    QString minuteLineProblem(const QByteArray &p_line, double p_low = 0.0,
                              double p_high = 200.0) const
    {
        const QList<QByteArray> fields = p_line.split(m_separator);
        if (fields.size() != FieldCount)
            return QStringLiteral("%1 fields").arg(fields.size());
        static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"));
        if (!time.match(QString::fromLatin1(fields[0])).hasMatch())
            return QStringLiteral("time %1").arg(QString::fromLatin1(fields[0]));
        if (fields[1] != "0" && fields[1] != "1")
            return QStringLiteral("overrun flag %1").arg(QString::fromLatin1(fields[1]));
        if (!fields[7].isEmpty())
            return QStringLiteral("no empty field before the bands");
        for (int i = 2; i < FieldCount; ++i) {
            if (i == 7)
                continue;
            bool ok = false;
            const double value = number(fields[i], &ok);
            if (!ok || !std::isfinite(value) || value < p_low || value > p_high)
                return QStringLiteral("level %1 in field %2")
                    .arg(QString::fromLatin1(fields[i]))
                    .arg(i + 1);
        }
        return QString();
    }

    // Whether p_line may be the beginning of a minute line cut short: nothing but the characters
    // such a line is made of, and not a whole line.
    bool isCutMinuteLine(const QByteArray &p_line) const
    {
        if (p_line.isEmpty() || p_line.split(m_separator).size() >= FieldCount)
            return false;
        for (const char c : p_line) {
            if (!(c >= '0' && c <= '9') && c != ':' && c != '.' && c != ',' && c != ';' && c != '-')
                return false;
        }
        return true;
    }

    // Milliseconds since midnight of a minute line's time.
    static int timeOfDayMs(const QByteArray &p_line)
    {
        const QByteArray t = p_line.left(12);
        return ((t.mid(0, 2).toInt() * 60 + t.mid(3, 2).toInt()) * 60 + t.mid(6, 2).toInt()) *
                   1000 +
               t.mid(9, 3).toInt();
    }

private:
    QString m_problem;
    char m_separator = ',';
    QByteArray m_header;
    QList<QByteArray> m_lines;
    bool m_endsWithLineEnd = true;
};

#endif // MEASUREMENTFILE_H
