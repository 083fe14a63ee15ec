#ifndef CALIBRATIONPROCESSINGMODULE_H
#define CALIBRATIONPROCESSINGMODULE_H

#include "abstractprocessingmodule.h"
#include "iirfilter.h"

#include <atomic>

// The module used while a microphone's sensitivity is calibrated: per integration block only the
// dBFS, unweighted and A-weighted levels.
class CalibrationProcessingModule : public AbstractProcessingModule
{
    Q_OBJECT

public:
    CalibrationProcessingModule();
    ~CalibrationProcessingModule() override;

    void setIntegrationTime(double p_seconds) { m_integrationTime = p_seconds; }
    void start() override;
    void reset() override;

    void processInputData(const QVector<double> &p_data, qint64 p_timestampMs,
                          const QDateTime &p_dateTime) override;

private:
    std::atomic<double> m_integrationTime{1.0};
    std::atomic<bool> m_needInit{false};
    int m_blockSize = 0;
    int m_sampleRate = 0;
    QVector<double> m_samples;
    QVector<double> m_aWeightedSamples;
    IIRFilter m_aWeightingFilter;
};

#endif // CALIBRATIONPROCESSINGMODULE_H
