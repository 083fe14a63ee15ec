#ifndef MUSICLEVELPROCESSINGMODULE_H
#define MUSICLEVELPROCESSINGMODULE_H

#include "musiccalibrationfile.h"
#include "musiccorrectionresults.h"
#include "musiclevelresults.h"
#include "perweighting.h"
#include "processingresults.h"

#include <QObject>
#include <QString>
#include <QVector>

// Turns the one-second results of the filter bank into corrected music levels and steps through
// the room/console calibration that gives the per-band correction of a room.
class FilterBankProcessingModule;

class MusicLevelProcessingModule : public QObject
{
    Q_OBJECT

public:
    enum State {
        Undefined = -1,
        Idle = 0,
        RoomCalibration = 1,
        RoomCalibrationPaused = 2,
        RoomCalibrationDone = 3,
        RoomCalibrationValidated = 4,
        ConsoleCalibration = 5,
        ConsoleCalibrationDone = 6,
        ReadyForMeasurement = 7,
        Measurement = 8,
    };
    Q_ENUM(State)

    explicit MusicLevelProcessingModule(QObject *parent = nullptr);

    State state() const { return m_state; }

    // Takes one result per second from the filter bank (not owned).
    void setProcessingModule(FilterBankProcessingModule *p_module);
    QVector<SignalProcessingToolbox::frequencyBand> octaveFreqBands() const;

    // Fast window, in one-second results; at least 1.
    void setFastAverageDuration(int p_duration);
    void refreshBufferSize();

    void startRoomCalibration(const QString &p_identifier, const QString &p_establishment,
                              const QString &p_location);
    void pauseRoomCalibration();
    void resumeRoomCalibration();
    void startConsoleCalibration();
    void validateRoomCalibration();
    void validateConsoleCalibration();
    void cancelCalibration();
    void stop();
    void startMeasurement(QString p_establishment, QString p_location);
    bool loadLastCalibrationFile(QString p_location);
    bool processCalibration(bool p_write);

    void processRoomCorrectionResults(const ProcessingResults &p_results);
    void processConsoleCorrectionResults(const ProcessingResults &p_results);
    void processMeasurementResult(const ProcessingResults &p_results);

signals:
    void stateChanged(MusicLevelProcessingModule::State p_newState);
    void error(QString p_error);
    void correctionMeasureAdded(QVector<double> p_dBAs, QVector<double> p_dBCs);
    void musicLevelResultsReady(MusicLevelResults p_results);
    void musicCorrectionResultsReady(MusicCorrectionResults p_results);

public slots:
    void onProcessingResultsReady(ProcessingResults p_results);

private:
    void setState(State p_state);
    void refuse();
    void clearBuffers();
    // Loads the location's newest calibration, or p_completedFile when one was just completed.
    bool loadCalibration(QString p_location, const QString &p_completedFile);
    // Reads the room and console sections into the per-band levels and corrections.
    void computeCalibration(MusicCorrectionResults &p_results);
    // Appends the results block and checks that it reads back; on failure the file is restored.
    bool writeCalibrationResults(const MusicCorrectionResults &p_results);

    FilterBankProcessingModule *m_processingModule = nullptr;
    State m_state = Idle;
    // The corrected levels of the latest seconds, and the measured levels of every band.
    PerWeighting<QVector<double>> m_history;
    QVector<QVector<double>> m_historyBands;
    int m_historyCapacity = 900;
    int m_fastAverageDuration = 3;
    int m_mediumAverageDuration = 60;
    int m_slowAverageDuration = 900;
    MusicCalibrationFile m_calibrationFile;
    QString m_calibrationId;
    QString m_establishment;
    QString m_location;
    PerWeighting<QVector<double>> m_correction;
    // The measured levels of the two latest seconds.
    PerWeighting<QVector<double>> m_lastTwo;
};

#endif // MUSICLEVELPROCESSINGMODULE_H
