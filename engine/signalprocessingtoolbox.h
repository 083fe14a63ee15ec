#ifndef SIGNALPROCESSINGTOOLBOX_H
#define SIGNALPROCESSINGTOOLBOX_H

#include "biquadcascade.h"
#include "frequencyband.h"

#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QVector>

class IIRFilter;

// Stateless numerics of the engine, its description of frequency bands and its filters.
namespace SignalProcessingToolbox
{

enum eFrequencyWeightType { AWeighting = 0, CWeighting = 1 };

enum eInterpolationMethod { Linear = 0 };

// Nominal mid-band frequencies, indexed from the 1000 Hz band (index 0).
extern const QMap<int, double> m_octaveBandNominalFrequency;
extern const QMap<int, double> m_thirdOctaveBandNominalFrequency;

// Bands of 1/k octave for the indexes first..last (inclusive), ascending.
QVector<frequencyBand> octaveBands(int bandFraction, int firstIndex, int lastIndex);

// Range functions: a first index of -1 means 0, a last index of -1 means the last element; the
// range is inclusive and clamped to the vector.
double sum(QVector<double> p_data, int p_first = -1, int p_last = -1);
double sumSquare(QVector<double> p_data, int p_first = -1, int p_last = -1);
double meanSquare(QVector<double> p_data, int p_first = -1, int p_last = -1);
double sumLog(QVector<double> p_data, int p_first = -1, int p_last = -1);
double meanLog(QVector<double> p_data, int p_first = -1, int p_last = -1);
// Energy mean per column over the rows first..last; a row shorter than row 0 contributes only to
// the columns it has.
QVector<double> meanLog(QVector<QVector<double>> p_rows, int p_first = -1, int p_last = -1);

QVector<double> interpolate(QVector<QPair<double, double>> p_points, QVector<double> p_queries,
                            eInterpolationMethod p_method = Linear);

// Replaces the sections of the filter by the A or C weighting cascade of the sample rate
// (44100, 48000 or 96000 Hz); any other rate or type leaves the filter flat.
void initIIRWeightFilter(IIRFilter &p_filter, int p_sampleRate, eFrequencyWeightType p_type);
// Whether initIIRWeightFilter has the A and C cascades of the sample rate.
bool weightingSupported(int p_sampleRate);

// One Butterworth band filter of a bank, running at the input rate.
class octaveFilter
{
public:
    static constexpr int PrototypeOrder = 16;

    octaveFilter(frequencyBand p_band, int p_sampleRate);
    octaveFilter(const octaveFilter &) = delete;
    octaveFilter &operator=(const octaveFilter &) = delete;

    // out becomes the filtered copy of in; the filter state carries over to the next call.
    void processData(const QVector<double> &p_in, QVector<double> &p_out);

    frequencyBand band() const { return m_band; }
    int sampleRate() const { return m_sampleRate; }
    int subSamplingFactor() const { return m_subSamplingFactor; }
    const BiquadCascade &cascade() const { return m_filter; }

private:
    friend class octaveFilterBank;

    BiquadCascade m_filter;
    frequencyBand m_band;
    int m_sampleRate = 0;
    int m_subSamplingFactor = 1;
};

// Low-pass for sub-sampling before a band filter. Every band filter of this system runs at the
// input rate, so no bank ever builds one.
class lowPassFilter;

class octaveFilterBank
{
public:
    octaveFilterBank() = default;
    virtual ~octaveFilterBank();
    octaveFilterBank(const octaveFilterBank &) = delete;
    octaveFilterBank &operator=(const octaveFilterBank &) = delete;

    void init(int p_sampleRate, int p_bandFraction, int p_firstIndex, int p_lastIndex);
    // out gets one vector per band filter, each as long as in.
    void processData(const QVector<double> &p_in, QVector<QVector<double>> &p_out);
    int higherSubSamplingFactor() const;

    int sampleRate() const { return m_sampleRate; }
    const QVector<octaveFilter *> &filters() const { return m_filters; }
    // The band filters' cascades in band order, for running several banks side by side.
    const QVector<BiquadCascade *> &cascades() const { return m_cascades; }

    QVector<frequencyBand> m_bands;

private:
    void clear();

    QMap<int, lowPassFilter *> m_lowPassFilters;
    QVector<octaveFilter *> m_filters;
    int m_sampleRate = 0;
    QVector<BiquadCascade *> m_cascades; // the filters' cascades, in band order
    BiquadLanes m_lanes;
};

} // namespace SignalProcessingToolbox

#endif // SIGNALPROCESSINGTOOLBOX_H
