#ifndef FILTERBANKPROCESSINGMODULE_H
#define FILTERBANKPROCESSINGMODULE_H

#include "abstractprocessingmodule.h"
#include "iirfilter.h"
#include "signalprocessingtoolbox.h"

#include <atomic>

// The measurement module: per integration block the unweighted, A- and C-weighted levels and
// the ten octave bands of each, in dB SPL.
class FilterBankProcessingModule : public AbstractProcessingModule
{
    Q_OBJECT

public:
    FilterBankProcessingModule();
    ~FilterBankProcessingModule() override;

    void setIntegrationTime(double p_seconds);
    double integrationTime() const { return m_integrationTime; }
    void reset() override;
    QVector<SignalProcessingToolbox::frequencyBand> octaveFreqBands() const;

    void processInputData(const QVector<double> &p_data, qint64 p_timestampMs,
                          const QDateTime &p_dateTime) override;

private:
    void initialise(int p_sampleRate);
    double level(double p_meanSquare) const;

    std::atomic<double> m_integrationTime{1.0};
    std::atomic<bool> m_needInit{false};
    int m_blockSize = -1;
    int m_sampleRate = 0;
    const int m_firstBand = -5;
    const int m_lastBand = 4;
    QVector<double> m_samples;
    IIRFilter m_aWeightingFilter;
    IIRFilter m_cWeightingFilter;
    SignalProcessingToolbox::octaveFilterBank m_filterBankZ;
    SignalProcessingToolbox::octaveFilterBank m_filterBankA;
    SignalProcessingToolbox::octaveFilterBank m_filterBankC;
    QVector<double> m_bandCorrection;
    // The three banks' filters, run side by side: Z bands, then A, then C.
    QVector<BiquadCascade *> m_bandCascades;
    BiquadLanes m_bandLanes;
    QVector<double> m_aWeighted;
    QVector<double> m_cWeighted;
    QVector<double> m_bandSquareSums;
};

#endif // FILTERBANKPROCESSINGMODULE_H
