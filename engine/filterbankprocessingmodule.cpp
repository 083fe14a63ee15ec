#include "filterbankprocessingmodule.h"

#include "abstractaudioinput.h"

#include <cmath>

using namespace SignalProcessingToolbox;

FilterBankProcessingModule::FilterBankProcessingModule() = default;

FilterBankProcessingModule::~FilterBankProcessingModule()
{
    shutdown();
}

void FilterBankProcessingModule::setIntegrationTime(double p_seconds)
{
    m_integrationTime = p_seconds;
    reset();
}

void FilterBankProcessingModule::reset()
{
    m_needInit = true;
    AbstractProcessingModule::reset();
}

QVector<frequencyBand> FilterBankProcessingModule::octaveFreqBands() const
{
    return octaveBands(1, m_firstBand, m_lastBand);
}

void FilterBankProcessingModule::initialise(int p_sampleRate)
{
    m_samples.clear();
    initIIRWeightFilter(m_aWeightingFilter, p_sampleRate, AWeighting);
    initIIRWeightFilter(m_cWeightingFilter, p_sampleRate, CWeighting);
    m_filterBankZ.init(p_sampleRate, 1, m_firstBand, m_lastBand);
    m_filterBankA.init(p_sampleRate, 1, m_firstBand, m_lastBand);
    m_filterBankC.init(p_sampleRate, 1, m_firstBand, m_lastBand);
    m_blockSize = static_cast<int>(std::round(p_sampleRate * m_integrationTime.load()));
    m_sampleRate = p_sampleRate;

    m_bandCorrection = QVector<double>(m_filterBankZ.m_bands.size(), 0.0);
    AbstractAudioInput *input = audioInput();
    if (input && input->hasFrequencyResponse()) {
        QVector<double> centres;
        for (const frequencyBand &b : qAsConst(m_filterBankZ.m_bands))
            centres.append(b.centerFrequency);
        m_bandCorrection = interpolate(input->frequencyResponse(), centres, Linear);
    }
}

double FilterBankProcessingModule::level(double p_meanSquare) const
{
    // The offset is asked again for every level, so a changed profile counts from the next one.
    return dBOffsetFStoSPL() + 10.0 * std::log10(p_meanSquare);
}

void FilterBankProcessingModule::processInputData(const QVector<double> &p_data,
                                                  qint64 p_timestampMs, const QDateTime &p_dateTime)
{
    ProcessingResults r;
    r.dateTime = p_dateTime;
    r.timestampMs = p_timestampMs;
    const int rate = audioFormat().sampleRate();

    // Blocks at a rate without weighting filters are dropped until the source delivers one the
    // filters know; the filters are then rebuilt.
    if (!rateUsable(rate)) {
        m_samples.clear();
        if (m_blockSize >= 0)
            m_needInit = true;
        return;
    }

    if (m_needInit.exchange(false) || (m_blockSize >= 0 && rate != m_sampleRate))
        initialise(rate);

    m_samples += p_data;
    if (m_blockSize < 1) {
        m_samples.clear();
        return;
    }

    const int n = m_blockSize;
    while (m_samples.size() >= n) {
        const QVector<double> block = m_samples.size() == n ? m_samples : m_samples.mid(0, n);
        const QVector<double> yA = m_aWeightingFilter.processSignal(block, n);
        const QVector<double> yC = m_cWeightingFilter.processSignal(block, n);

        r.rawDbFs = 10.0 * std::log10(meanSquare(block));
        r.lzeq = r.rawDbFs + dBOffsetFStoSPL();
        r.laeq = level(meanSquare(yA));
        r.lceq = level(meanSquare(yC));

        auto bandLevels = [this](octaveFilterBank &bank, const QVector<double> &in) {
            bank.processData(in, m_bandOutput);
            QVector<double> levels(m_bandOutput.size());
            for (int i = 0; i < m_bandOutput.size(); ++i)
                levels[i] = level(meanSquare(m_bandOutput[i])) - m_bandCorrection.value(i, 0.0);
            return levels;
        };
        r.bandLz = bandLevels(m_filterBankZ, block);
        r.bandLa = bandLevels(m_filterBankA, yA);
        r.bandLc = bandLevels(m_filterBankC, yC);
        r.bands = m_filterBankZ.m_bands;

        emit processingResultsReady(r);
        m_samples.remove(0, n);
    }
}
