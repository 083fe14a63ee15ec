/*
 * Cuts the incoming samples into integration blocks and emits one set of levels for each. A block
 * passes through the A and C weighting filters, then the unweighted and both weighted signals each
 * feed an octave filter bank. Settings are only stored and flagged by the setters;
 * processInputData() rebuilds the filters before it takes the next samples. Between rebuilds the
 * filters keep their state from block to block.
 */
#include "filterbankprocessingmodule.h"

#include "abstractaudioinput.h"

#include <QVarLengthArray>

#include <cmath>

using namespace SignalProcessingToolbox;

FilterBankProcessingModule::FilterBankProcessingModule() = default;

FilterBankProcessingModule::~FilterBankProcessingModule()
{
    shutdown();
}

void FilterBankProcessingModule::setIntegrationTime(double p_seconds)
{
    // Stored before reset() raises the flag, so the rebuild that answers the flag reads the new
    // time.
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
    // The order Z, A, C is relied on in processInputData(), which finds a filter's input and sum
    // by its position here.
    m_bandCascades = m_filterBankZ.cascades() + m_filterBankA.cascades() + m_filterBankC.cascades();
    // Rounded to whole samples: 0.125 s at 44100 Hz is 5512.5 and becomes 5513. A time below half
    // a sample gives 0, and no levels are emitted.
    m_blockSize = static_cast<int>(std::round(p_sampleRate * m_integrationTime.load()));
    m_sampleRate = p_sampleRate;

    // Without a frequency response the correction stays 0 dB in every band.
    m_bandCorrection = QVector<double>(m_filterBankZ.m_bands.size(), 0.0);
    AbstractAudioInput *input = audioInput();
    if (input && input->hasFrequencyResponse()) {
        QVector<double> centres;
        for (const frequencyBand &b : qAsConst(m_filterBankZ.m_bands))
            centres.append(b.centerFrequency);
        m_bandCorrection = interpolate(input->frequencyResponse(), centres, Linear);
    }
}

// A mean square of 0.01 gives -20 dB plus the offset; pure silence gives minus infinity.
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
        // A flag already raised stays raised, because this return comes before the exchange below.
        if (m_blockSize >= 0)
            m_needInit = true;
        return;
    }

    // Reading and clearing the flag in one step keeps a reset() that arrives during initialise()
    // for the next call.
    if (m_needInit.exchange(false) || (m_blockSize >= 0 && rate != m_sampleRate))
        initialise(rate);

    m_samples += p_data;
    // Still -1 before the first initialise(). A size of 0 must not reach the loop below, which
    // would never end.
    if (m_blockSize < 1) {
        m_samples.clear();
        return;
    }

    const int n = m_blockSize;
    const int bands = m_filterBankZ.cascades().size();
    m_aWeighted.resize(n);
    m_cWeighted.resize(n);
    m_bandSquareSums.resize(m_bandCascades.size());
    int consumed = 0;
    // With n = 48000, 100000 samples give two results and leave 4000 for the next call. Both
    // results carry the same time stamps.
    while (m_samples.size() - consumed >= n) {
        const double *block = m_samples.constData() + consumed;
        IIRFilter::processSignals(m_aWeightingFilter, m_cWeightingFilter, block, n,
                                  m_aWeighted.data(), m_cWeighted.data());

        r.rawDbFs = 10.0 * std::log10(meanSquare(m_samples, consumed, consumed + n - 1));
        r.lzeq = r.rawDbFs + dBOffsetFStoSPL();
        r.laeq = level(meanSquare(m_aWeighted));
        r.lceq = level(meanSquare(m_cWeighted));

        // The thirty band filters in one pass; only the sums of squares of their outputs are
        // kept. A sum divided by n is exactly the mean square of the stored output.
        const double *inputs[3] = {block, m_aWeighted.constData(), m_cWeighted.constData()};
        QVarLengthArray<const double *, 32> laneInputs;
        for (int i = 0; i < m_bandCascades.size(); ++i)
            laneInputs.append(inputs[i / bands]);
        m_bandLanes.run(m_bandCascades, laneInputs.constData(), n, nullptr,
                        m_bandSquareSums.data());
        // With ten bands, band 3 of the A bank (bank 1) is sum 13. The response correction is
        // subtracted here only, so lzeq, laeq and lceq do without it.
        auto bandLevels = [&](int p_bank) {
            QVector<double> levels(bands);
            for (int i = 0; i < bands; ++i)
                levels[i] = level(m_bandSquareSums[p_bank * bands + i] / n) -
                            m_bandCorrection.value(i, 0.0);
            return levels;
        };
        r.bandLz = bandLevels(0);
        r.bandLa = bandLevels(1);
        r.bandLc = bandLevels(2);
        r.bands = m_filterBankZ.m_bands;

        emit processingResultsReady(r);
        consumed += n;
    }
    // Removed once after the loop, so the remaining samples are moved only one time.
    m_samples.remove(0, consumed);
}
