#ifndef MUSICCALIBRATIONFILE_H
#define MUSICCALIBRATIONFILE_H

#include "processingresults.h"

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// The date-time moved to the nearest multiple of p_ms milliseconds since the epoch, halves upward.
QDateTime qt_round_date_time_to(const QDateTime &p_dateTime, int p_ms);

// The text file of one room/console calibration: an information block, the room rows, the console
// rows and the per-band results. Every line ends with "\r\n"; data rows use the separator of the
// system locale, the results block always a comma.
class MusicCalibrationFile : public QFile
{
public:
    // The lines of the results block, in the order they are written.
    enum ResultLine {
        RoomZ,
        RoomA,
        RoomC,
        ConsoleZ,
        ConsoleA,
        ConsoleC,
        CorrectionZ,
        CorrectionA,
        CorrectionC,
        ResultLineCount
    };
    // The nine band vectors of a results block, indexed by ResultLine.
    using ResultVectors = std::array<QVector<double>, ResultLineCount>;

    MusicCalibrationFile();

    using QFile::open;

    // The folder of the calibration files, created when missing.
    static QDir calibrationDir();

    // Ends the current file (deleting it when it has no results block) and starts a new one.
    void create();
    bool open();
    // Opens for appending unless the file is already open for writing.
    void openWrite();
    void close() override;
    void remove();

    void writeMainHeader(const QString &p_identifier, const QString &p_establishment,
                         const QString &p_location);
    void writeRoomCalibrationHeader();
    void writeConsoleCalibrationHeader();
    void writeResults(const ProcessingResults &p_results, double p_avgZ, double p_avgA,
                      double p_avgC);
    // Appends the results block, forces it to the disk and closes the file. False when the block
    // could not be written or synced: the file must then not be taken for a calibration.
    bool writeCorrectionResults(const QVector<double> &p_roomZ, const QVector<double> &p_roomA,
                                const QVector<double> &p_roomC, const QVector<double> &p_consoleZ,
                                const QVector<double> &p_consoleA,
                                const QVector<double> &p_consoleC,
                                const QVector<double> &p_correctionZ,
                                const QVector<double> &p_correctionA,
                                const QVector<double> &p_correctionC);
    bool writeCorrectionResults(const ResultVectors &p_vectors);

    bool findSection(const QByteArray &p_title);
    bool goToRoomCalibration();
    bool goToConsoleCalibration();
    bool containsRoomCalibrationData();
    bool containsConsoleCalibrationData();

    bool readResults(ProcessingResults &p_results, double &p_avgZ, double &p_avgA, double &p_avgC);
    bool readCorrectionMeasures(QVector<double> &p_dBAs, QVector<double> &p_dBCs);
    // True when the block holds its nine lines with ten finite numbers each.
    bool readCorrectionResults(QVector<double> &p_roomZ, QVector<double> &p_roomA,
                               QVector<double> &p_roomC, QVector<double> &p_consoleZ,
                               QVector<double> &p_consoleA, QVector<double> &p_consoleC,
                               QVector<double> &p_correctionZ, QVector<double> &p_correctionA,
                               QVector<double> &p_correctionC);
    // The same into the nine vectors; a line missing from the block leaves its vector as it was.
    bool readCorrectionResults(ResultVectors &p_vectors);

    // Deletes older duplicates and older incomplete files, then selects the newest complete file of
    // the location. Files are ordered by their own creation time (the time stamp of their name,
    // else their "Date:" line), not by the time of their last change. A calibration just completed
    // (p_completedFile) counts as the newest file whatever its time stamp: it is never deleted and
    // is the only file that may be selected.
    bool loadLast(QString &p_identifier, QString &p_establishment, QString &p_location,
                  QDateTime &p_date, const QString &p_completedFile = QString());

    static QString doubleToString(const QVector<double> &p_values, char p_separator);
    static QVector<double> stringToDouble(const QByteArray &p_text, char p_separator);

    QChar separator() const { return m_separator; }

private:
    // Start of the title line of a section followed by at least one more line, or -1.
    qint64 sectionStart(const QByteArray &p_title);
    void writeSectionHeader(const QByteArray &p_title);
    // Writes the text at the current position through the locale's codec and flushes it.
    void appendText(const QString &p_text);
    // True when the results block reads back whole (see readCorrectionResults).
    bool hasCompleteResults();
    // The calibration files of the folder, newest creation time first.
    QStringList filesNewestFirst(const QDir &p_dir);
    // The creation time written in the information block, invalid without one.
    QDateTime headerDate();

    QLocale m_locale;
    QChar m_separator;
};

#endif // MUSICCALIBRATIONFILE_H
