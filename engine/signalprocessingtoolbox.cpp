/*
 * Averages decibel levels by energy, interpolates curves, supplies the A and C weighting sections
 * and splits a signal into frequency bands. The range functions and the averages share
 * resolveRange(), which turns the -1 defaults into inclusive bounds. A bank gets its bands from
 * octaveBands(), builds one filter for each and collects pointers to their cascades, which the
 * lanes then run over a block of samples. A bank has no filters until init(), and calling init()
 * again replaces them all.
 */
#include "signalprocessingtoolbox.h"

#include "butterworthdesign.h"
#include "iirfilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SignalProcessingToolbox
{

// Keyed by the band index n of octaveBands(). These are rounded labels, not the exact centres:
// index -5 is labelled 31.5 Hz, while the computed centre is about 31.62 Hz.
const QMap<int, double> m_octaveBandNominalFrequency = {
    {-5, 31.5}, {-4, 63},  {-3, 125}, {-2, 250}, {-1, 500},
    {0, 1000},  {1, 2000}, {2, 4000}, {3, 8000}, {4, 16000},
};

// Same scheme in steps of a third of an octave, so index 3 here is the 2000 Hz band that has index
// 1 in the octave table.
const QMap<int, double> m_thirdOctaveBandNominalFrequency = {
    {-16, 25},  {-15, 31.5}, {-14, 40},   {-13, 50},   {-12, 63},   {-11, 80},
    {-10, 100}, {-9, 125},   {-8, 160},   {-7, 200},   {-6, 250},   {-5, 315},
    {-4, 400},  {-3, 500},   {-2, 630},   {-1, 800},   {0, 1000},   {1, 1250},
    {2, 1600},  {3, 2000},   {4, 2500},   {5, 3150},   {6, 4000},   {7, 5000},
    {8, 6300},  {9, 8000},   {10, 10000}, {11, 12500}, {12, 16000}, {13, 20000},
};

namespace
{

// Inclusive bounds. A last index below the first means an empty range: loops over it do nothing
// and count() is 0.
struct Range {
    int first;
    int last;
    int count() const { return last >= first ? last - first + 1 : 0; }
};

// -1 stands for the vector's first or last element; explicit indexes are clamped to it.
Range resolveRange(int p_size, int p_first, int p_last)
{
    Range r{p_first == -1 ? 0 : p_first, p_last == -1 ? p_size - 1 : p_last};
    // Only the start is raised to 0 and only the end lowered to the last element. A start past the
    // end therefore gives an empty range: size 5 with first 7 and last -1 resolves to 7..4.
    r.first = std::max(r.first, 0);
    r.last = std::min(r.last, p_size - 1);
    return r;
}

double energy(double p_dB)
{
    return std::pow(10.0, p_dB / 10.0);
}

// Sum of the energies of the dB values of the range.
double energySum(const QVector<double> &p_data, const Range &p_range)
{
    double s = 0.0;
    for (int i = p_range.first; i <= p_range.last; ++i)
        s += energy(p_data[i]);
    return s;
}

} // namespace

QVector<frequencyBand> octaveBands(int bandFraction, int firstIndex, int lastIndex)
{
    QVector<frequencyBand> bands;
    // The fraction is a divisor in the exponents below, so zero or less yields no bands.
    if (bandFraction <= 0)
        return bands;
    const double k = bandFraction;
    for (int n = firstIndex; n <= lastIndex; ++n) {
        frequencyBand b;
        // An octave is taken as the ratio 10^0.3, and the edges lie half a band away on the
        // logarithmic scale, so neighbouring bands meet without a gap. For thirds, n = 1 gives a
        // centre of about 1258.9 Hz and edges of about 1122.0 and 1412.5 Hz.
        b.centerFrequency = std::pow(10.0, n * 3.0 / (k * 10.0) + 3.0);
        b.lowerFrequency = std::pow(10.0, -3.0 / (k * 20.0)) * b.centerFrequency;
        b.upperFrequency = std::pow(10.0, 3.0 / (k * 20.0)) * b.centerFrequency;
        // An index missing from the table gets -1 as its nominal frequency. Fractions other than 1
        // and 3 have no table, and the field is not set here.
        if (bandFraction == 1)
            b.nominalFrequency = m_octaveBandNominalFrequency.value(n, -1.0);
        else if (bandFraction == 3)
            b.nominalFrequency = m_thirdOctaveBandNominalFrequency.value(n, -1.0);
        bands.append(b);
    }
    return bands;
}

double sum(QVector<double> p_data, int p_first, int p_last)
{
    const Range r = resolveRange(p_data.size(), p_first, p_last);
    double s = 0.0;
    for (int i = r.first; i <= r.last; ++i)
        s += p_data[i];
    return s;
}

double sumSquare(QVector<double> p_data, int p_first, int p_last)
{
    const Range r = resolveRange(p_data.size(), p_first, p_last);
    // The squares are dealt in turn to SquareSumWays partial sums, which are combined at the end.
    // The grouping determines the floating-point rounding, so a change to it can alter the last
    // digits of the result.
    double partial[SquareSumWays] = {};
    const double *x = p_data.constData() + r.first;
    const int n = r.count();
    int i = 0;
    for (; i + SquareSumWays <= n; i += SquareSumWays)
        for (int k = 0; k < SquareSumWays; ++k)
            partial[k] += x[i + k] * x[i + k];
    // Fewer than SquareSumWays elements are left here, so k stays inside partial and each goes to
    // the sum it would have had in a full group.
    for (int k = 0; i < n; ++i, ++k)
        partial[k] += x[i] * x[i];
    return combineSquareSums(partial);
}

double meanSquare(QVector<double> p_data, int p_first, int p_last)
{
    const Range r = resolveRange(p_data.size(), p_first, p_last);
    // The resolved bounds pass through resolveRange() a second time unchanged. The range must hold
    // at least one element, as its count is the divisor.
    return sumSquare(p_data, r.first, r.last) / r.count();
}

double sumLog(QVector<double> p_data, int p_first, int p_last)
{
    // Adds powers, not decibels: 60 dB and 60 dB give about 63 dB. An empty range has no energy
    // and yields minus infinity.
    return 10.0 * std::log10(energySum(p_data, resolveRange(p_data.size(), p_first, p_last)));
}

double meanLog(QVector<double> p_data, int p_first, int p_last)
{
    const Range r = resolveRange(p_data.size(), p_first, p_last);
    // The mean is taken on the energies, so the louder value dominates: 60 dB and 70 dB give about
    // 67.4 dB, not 65. An empty range yields NaN.
    return 10.0 * std::log10(energySum(p_data, r) / r.count());
}

QVector<double> meanLog(QVector<QVector<double>> p_rows, int p_first, int p_last)
{
    if (p_rows.isEmpty())
        return {};
    // Row 0 sets the width of the result even when the range starts later; extra columns of longer
    // rows are ignored.
    const int columns = p_rows.first().size();
    QVector<double> total(columns, 0.0);
    QVector<int> count(columns, 0);
    const Range r = resolveRange(p_rows.size(), p_first, p_last);
    for (int i = r.first; i <= r.last; ++i) {
        const QVector<double> &row = p_rows[i];
        const int n = std::min(columns, row.size());
        for (int j = 0; j < n; ++j) {
            total[j] += energy(row[j]);
            // Each column is divided by the number of rows that reach it, so a short row does not
            // pull the others down. Rows {60, 60} and {70} give about {67.4, 60}.
            ++count[j];
        }
    }
    for (int j = 0; j < columns; ++j)
        total[j] = 10.0 * std::log10(total[j] / count[j]);
    return total;
}

QVector<double> interpolate(QVector<QPair<double, double>> p_points, QVector<double> p_queries,
                            eInterpolationMethod p_method)
{
    // Zeros are the answer for an unknown method and for a curve without a usable point.
    QVector<double> result(p_queries.size(), 0.0);
    if (p_method != Linear)
        return result;

    // Work on a clean copy: finite points only, ascending, one point per abscissa (the first).
    QVector<QPair<double, double>> points;
    points.reserve(p_points.size());
    for (const auto &p : p_points)
        if (std::isfinite(p.first) && std::isfinite(p.second))
            points.append(p);
    // The sort has to be stable: std::unique keeps the first of each group of equal abscissas,
    // which is the first in the input only if the sort preserved that order. Distinct abscissas
    // also keep the divisor of the interpolation from being zero.
    std::stable_sort(points.begin(), points.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    points.erase(std::unique(points.begin(), points.end(),
                             [](const auto &a, const auto &b) { return a.first == b.first; }),
                 points.end());

    const int m = points.size();
    if (m == 0)
        return result;
    // A single point has no segment to interpolate on, so its value holds for every query.
    if (m == 1) {
        result.fill(points.first().second);
        return result;
    }

    // Index of the upper end of the current segment, kept between queries so that an ascending
    // list walks through the points once.
    int u = 1;
    for (int i = 0; i < p_queries.size(); ++i) {
        const double q = p_queries[i];
        // Outside the points the curve stays flat at its end value instead of being extrapolated.
        if (q < points.first().first) {
            result[i] = points.first().second;
        } else if (q > points.last().first) {
            result[i] = points.last().second;
        } else {
            // Queries normally ascend and the segment only moves forward; one that goes back
            // starts the search again.
            if (q < points[u - 1].first)
                u = 1;
            // Stops at the last point at the latest, so points[u] exists. With points (20, 0) and
            // (30, 1), a query of 25 uses that segment and gives 0.5.
            while (u < m - 1 && points[u].first < q)
                ++u;
            const auto &p0 = points[u - 1];
            const auto &p1 = points[u];
            result[i] =
                p0.second + (q - p0.first) * (p1.second - p0.second) / (p1.first - p0.first);
        }
    }
    return result;
}

void initIIRWeightFilter(IIRFilter &p_filter, int p_sampleRate, eFrequencyWeightType p_type)
{
    p_filter.clearConfig();
    struct Row {
        double b0, b1, a1, a2;
    };
    // First section: (b0, b1, b0); later sections: (1, -2, 1); every gain is 1.
    auto append = [&p_filter](std::initializer_list<Row> rows) {
        bool first = true;
        // b0 and b1 are read from the first row alone; the 1 and -2 in later rows only repeat the
        // fixed numerator. That numerator sums to zero, so those sections block a constant offset.
        for (const Row &r : rows) {
            if (first)
                p_filter.appendBiQuad(r.b0, r.b1, r.b0, 1.0, r.a1, r.a2);
            else
                p_filter.appendBiQuad(1.0, -2.0, 1.0, 1.0, r.a1, r.a2);
            first = false;
        }
    };

    if (p_type == AWeighting) {
        switch (p_sampleRate) {
        case 48000:
            append(
                {{0.2343017922995135, 0.468603584599027, -0.2245584580597792, 0.0126066252715464},
                 {1, -2, -1.89387049472307, 0.8951597690946614},
                 {1, -2, -1.994614455993022, 0.9946217070140845}});
            break;
        case 44100:
            append({{0.2557411, 0.5114823, -0.1405361, 0.0049376},
                    {1, -2, -1.8849012, 0.8864215},
                    {1, -2, -1.9941389, 0.9941475}});
            break;
        case 96000:
            append({{0.099519, 0.199038, -0.859073, 0.184502},
                    {1, -2, -1.945825, 0.946156},
                    {1, -2, -1.997305, 0.997307}});
            break;
        default:
            break;
        }
    } else if (p_type == CWeighting) {
        switch (p_sampleRate) {
        case 48000:
            append({{0.197887, 0.395774, -0.224558, 0.012607}, {1, -2, -1.994614, 0.994622}});
            break;
        case 44100:
            append({{0.2170086, 0.4340171, -0.1405361, 0.0049376}, {1, -2, -1.9941389, 0.9941475}});
            break;
        case 96000:
            append({{0.081829, 0.163657, -0.859073, 0.184502}, {1, -2, -1.997305, 0.997307}});
            break;
        default:
            break;
        }
    }
}

bool weightingSupported(int p_sampleRate)
{
    // Has to list the same rates as the switches in initIIRWeightFilter(): a rate accepted here
    // without a case there would be measured unweighted.
    return p_sampleRate == 44100 || p_sampleRate == 48000 || p_sampleRate == 96000;
}

// --- octaveFilter ---------------------------------------------------------------------------

octaveFilter::octaveFilter(frequencyBand p_band, int p_sampleRate)
    : m_band(p_band), m_sampleRate(p_sampleRate), m_subSamplingFactor(1)
{
    const double nyquist = p_sampleRate / 2.0;
    if (p_sampleRate <= 0 || p_band.lowerFrequency >= nyquist) {
        // Nothing of this band can be represented at this rate: the filter outputs silence.
        SecondOrderSection mute;
        mute.b0 = 0.0;
        m_filter = BiquadCascade({mute});
        return;
    }
    // Converts Hz to radians per sample, where the Nyquist frequency is pi: 1000 Hz at 48000 Hz
    // becomes about 0.131.
    const double toOmega = 2.0 * M_PI / p_sampleRate;
    const double lower = std::max(p_band.lowerFrequency * toOmega, 1e-8);
    // The midpoint of a band can lie above the Nyquist frequency even when its lower edge does
    // not, hence the cap just below pi.
    const double centre =
        std::min((p_band.lowerFrequency + p_band.upperFrequency) / 2.0 * toOmega, M_PI - 1e-3);
    // The 16 kHz octave reaches up to about 22387 Hz, so it becomes a high-pass at 44100 Hz but
    // stays a band-pass at 48000 Hz.
    if (p_band.upperFrequency >= nyquist) {
        // The upper edge is out of reach: a high-pass at the lower edge has the same pass band,
        // with its poles well inside the unit circle (a band-pass edge clamped against the
        // Nyquist frequency would put poles on it).
        m_filter = BiquadCascade(ButterworthDesign::highPass(PrototypeOrder, lower, centre));
    } else {
        const double upper = p_band.upperFrequency * toOmega;
        m_filter = BiquadCascade(
            ButterworthDesign::bandPass(PrototypeOrder, lower, upper, (lower + upper) / 2.0));
    }
}

void octaveFilter::processData(const QVector<double> &p_in, QVector<double> &p_out)
{
    p_out = p_in;
    FlushDenormalsGuard guard;
    m_filter.process(p_out.data(), p_out.size());
}

// --- octaveFilterBank -----------------------------------------------------------------------

octaveFilterBank::~octaveFilterBank()
{
    clear();
}

void octaveFilterBank::clear()
{
    // The cascades are members of the filters, so these pointers are dropped before the filters
    // are deleted. The bank owns the filters.
    m_cascades.clear();
    qDeleteAll(m_filters);
    m_filters.clear();
    // Every band filter runs at the input rate, so no low-pass filter is ever built.
    m_lowPassFilters.clear();
}

void octaveFilterBank::init(int p_sampleRate, int p_bandFraction, int p_firstIndex, int p_lastIndex)
{
    m_sampleRate = p_sampleRate;
    clear();
    m_bands = octaveBands(p_bandFraction, p_firstIndex, p_lastIndex);
    for (const frequencyBand &band : qAsConst(m_bands)) {
        m_filters.append(new octaveFilter(band, p_sampleRate));
        // The pointer stays valid while the list grows, because each filter is its own heap object
        // and only the pointers to them move.
        m_cascades.append(&m_filters.last()->m_filter);
    }
}

void octaveFilterBank::processData(const QVector<double> &p_in, QVector<QVector<double>> &p_out)
{
    // The lanes flush denormals while they filter.
    m_lanes.process(m_cascades, p_in.constData(), p_in.size(), p_out);
}

int octaveFilterBank::higherSubSamplingFactor() const
{
    // Each filter is built with a factor of 1 and nothing here changes it, so the result is 1,
    // also for an empty bank.
    int factor = 1;
    for (const octaveFilter *f : m_filters)
        factor = std::max(factor, f->subSamplingFactor());
    return factor;
}

} // namespace SignalProcessingToolbox
