#ifndef DATAMUSICRECORDMGR_H
#define DATAMUSICRECORDMGR_H

#include "correctionresult.h"
#include "correctiontable.h"
#include "measurementfileformat.h"
#include "musiccorrectionresults.h"
#include "musiclevelprocessingmodule.h"
#include "musiclevelresults.h"
#include "overruncounter.h"
#include "recorderclock.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>

#include <memory>

// The measurement recorder: counts and times the overruns of the fifteen-minute LAeq and LCeq,
// keeps the time since the recording began, writes one line a minute and a results block to the
// measurement file of the day, and holds the rows of the correction table.
class DataMusicRecordMgr : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString correctionName READ correctionName NOTIFY correctionNameChanged)
    Q_PROPERTY(
        QDateTime correctionDateTime READ correctionDateTime NOTIFY correctionDateTimeChanged)
    Q_PROPERTY(QTime recordTime READ recordTime NOTIFY recordTimeChanged)
    Q_PROPERTY(QTime lAeqOverrunTime READ lAeqOverrunTime NOTIFY lAeqOverrunTimeChanged)
    Q_PROPERTY(int lAeqOverrunCount READ lAeqOverrunCount NOTIFY lAeqOverrunCountChanged)
    Q_PROPERTY(QTime lCeqOverrunTime READ lCeqOverrunTime NOTIFY lCeqOverrunTimeChanged)
    Q_PROPERTY(int lCeqOverrunCount READ lCeqOverrunCount NOTIFY lCeqOverrunCountChanged)

public:
    static DataMusicRecordMgr *instance();

    // The system clock and the system locale.
    explicit DataMusicRecordMgr(QObject *parent = nullptr);
    // Given clock and locale (the locale formats the file's numbers and chooses its separator).
    DataMusicRecordMgr(std::shared_ptr<const RecorderClock> p_clock, const QLocale &p_locale,
                       QObject *parent = nullptr);
    ~DataMusicRecordMgr() override;

    QString correctionName() const { return m_correctionName; }
    QDateTime correctionDateTime() const { return m_correctionDateTime; }
    QTime recordTime() const;
    QTime lAeqOverrunTime() const;
    int lAeqOverrunCount() const { return m_lAeqOverrun.count(); }
    QTime lCeqOverrunTime() const;
    int lCeqOverrunCount() const { return m_lCeqOverrun.count(); }

    // Record integration time, then slow integration time, both in seconds.
    void setIntegrationTimes(int p_recordIntegrationTime, int p_slowIntegrationTime);
    void reset();
    void start();
    void stop();
    void updateCorrectionResults(MusicLevelProcessingModule::State p_state);
    // Finished overruns, plus a running one up to the latest result received.
    qint64 lAeqOverrunElapsedTime() const;
    qint64 lCeqOverrunElapsedTime() const;
    // True while a measurement file is open for this recording.
    bool isWriting() const { return m_file->isOpen(); }

    // Interval of the line timer, in milliseconds (60000 unless changed); applied by start().
    void setLineInterval(int p_ms) { m_lineInterval = p_ms; }
    int lineInterval() const { return m_lineInterval; }

    // Read and written by the audio interface.
    QString m_eventName;
    QDir m_dataDir;
    QDir m_recordDir;
    RecorderStopwatch m_recordTimer;
    QDateTime m_startTime;
    QDateTime m_correctionDateTime;
    // The correction table's rows, keyed 0 to 6 (see CorrectionTable).
    QMap<int, CorrectionResult *> m_corrections = CorrectionTable::create();
    double m_maxDbA = 0.0;
    double m_maxDbC = 0.0;

signals:
    void correctionNameChanged();
    void correctionDateTimeChanged();
    void recordTimeChanged();
    void lAeqOverrunTimeChanged();
    void lAeqOverrunCountChanged();
    void lCeqOverrunTimeChanged();
    void lCeqOverrunCountChanged();
    // A recording cannot be saved; the message is translated.
    void error(QString p_error);

public slots:
    void onMusicLevelResultsReady(MusicLevelResults p_results);
    void onRecordTimerTimeout();
    void onMusicCorrectionResultsReady(MusicCorrectionResults p_results);

private:
    // Whether the recording has run longer than the slow integration time plus a minute, on the
    // monotonic clock: only then are the slow levels compared with the limits.
    bool isOverrunWindow() const;
    void openRecordFile();
    // Writes, flushes and syncs; the reason of a failure, empty on success.
    QString writeSynced(const QByteArray &p_bytes);
    void writeResultsBlock();
    // Logs the untranslated text and, when p_notify, emits its translation; %1 is the path, %2 the
    // reason.
    void reportFailure(const char *p_text, const QString &p_path, const QString &p_reason,
                       bool p_notify = true);

    // The file's parts from the recorder's values.
    QByteArray header() const;
    QByteArray minuteLine() const;
    QByteArray resultsBlock() const;

    std::shared_ptr<const RecorderClock> m_clock;
    QFile *m_file;
    QDateTime m_lastLineTime;
    QString m_correctionName;
    OverrunCounter m_lAeqOverrun;
    OverrunCounter m_lCeqOverrun;
    MusicLevelResults m_lastResults;
    // Whether m_lastResults came after the warm-up (its minute line's overrun flag).
    bool m_lastResultsInWindow = false;
    // Monotonic time at which the latest result arrived.
    qint64 m_lastResultMs = 0;
    // A result arrived since the last minute line (or since the recording began).
    bool m_resultSinceLine = false;
    QTimer m_lineTimer;
    int m_lineInterval = 60000;
    int m_lineCount = 0;
    bool m_lineFailureReported = false;
    QString m_establishment;
    QString m_configuration;
    QString m_deviceId;
    int m_slowIntegrationTime = 0;
    int m_recordIntegrationTime = 0;
    MeasurementFileFormat m_format;
};

#endif // DATAMUSICRECORDMGR_H
