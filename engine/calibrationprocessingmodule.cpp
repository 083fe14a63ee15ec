/*
 * Cuts the incoming samples into blocks of one integration time and emits one result per block.
 * Each call appends the raw samples and their A-weighted copy to two buffers that are consumed in
 * step; an incomplete block waits for the next call. A reset only raises a flag, and the next call
 * with a usable rate rebuilds the filter and the block size.
 */
#include "calibrationprocessingmodule.h"

#include "signalprocessingtoolbox.h"

#include <cmath>

using namespace SignalProcessingToolbox;

CalibrationProcessingModule::CalibrationProcessingModule() = default;

CalibrationProcessingModule::~CalibrationProcessingModule()
{
    shutdown();
}

void CalibrationProcessingModule::start()
{
    reset();
    AbstractProcessingModule::start();
}

void CalibrationProcessingModule::reset()
{
    m_needInit = true;
}

void CalibrationProcessingModule::processInputData(const QVector<double> &p_data,
                                                   qint64 p_timestampMs,
                                                   const QDateTime &p_dateTime)
{
    ProcessingResults r;
    r.dateTime = p_dateTime;
    r.timestampMs = p_timestampMs;
    const int rate = audioFormat().sampleRate();

    if (!rateUsable(rate)) {
        m_samples.clear();
        m_aWeightedSamples.clear();
        m_needInit = true;
        return;
    }

    // The exchange reads and clears the flag in one step, so a reset arriving during the set-up
    // still counts for the next call.
    if (m_needInit.exchange(false) || rate != m_sampleRate) {
        m_samples.clear();
        m_aWeightedSamples.clear();
        initIIRWeightFilter(m_aWeightingFilter, rate, AWeighting);
        // 48000 Hz and 0.125 s give 6000 samples; a new integration time takes effect only here.
        m_blockSize = static_cast<int>(rate * m_integrationTime.load());
        m_sampleRate = rate;
    }

    m_aWeightedSamples += m_aWeightingFilter.processSignal(p_data, p_data.size());
    m_samples += p_data;
    if (m_blockSize <= 0) {
        m_samples.clear();
        m_aWeightedSamples.clear();
        return;
    }

    const int n = m_blockSize;
    // Blocks completed by the same call share its timestamp.
    while (m_samples.size() >= n) {
        const double s = sumSquare(m_samples, 0, n - 1);
        const double sa = sumSquare(m_aWeightedSamples, 0, n - 1);
        r.rawDbFs = 10.0 * std::log10(s / n);
        r.lzeq = r.rawDbFs + dBOffsetFStoSPL();
        r.laeq = 10.0 * std::log10(sa / n) + dBOffsetFStoSPL();
        m_samples.remove(0, n);
        m_aWeightedSamples.remove(0, n);
        emit processingResultsReady(r);
    }
}
