#ifndef BIQUADCASCADE_H
#define BIQUADCASCADE_H

#include <QVector>

#include <complex>
#include <vector>

// Coefficients of one second-order section, a0 = 1:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct SecondOrderSection {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    std::complex<double> response(double p_omega) const;
};

// One direct-form-II step. Every filtering path of the engine goes through this exact expression,
// so the order of evaluation (and thus every rounding) is the same whichever loop order runs it.
inline double directFormIIStep(double p_x, double p_b0, double p_b1, double p_b2, double p_a1,
                               double p_a2, double &p_w1, double &p_w2)
{
    const double w = p_x - p_a2 * p_w2 - p_a1 * p_w1;
    const double y = p_b0 * w + p_b1 * p_w1 + p_b2 * p_w2;
    p_w2 = p_w1;
    p_w1 = w;
    return y;
}

// Flushes denormal numbers to zero on the calling thread for the guard's lifetime. A filter fed
// with silence decays into denormals, which are many times slower than normal numbers.
class FlushDenormalsGuard
{
public:
    FlushDenormalsGuard();
    ~FlushDenormalsGuard();
    FlushDenormalsGuard(const FlushDenormalsGuard &) = delete;
    FlushDenormalsGuard &operator=(const FlushDenormalsGuard &) = delete;

private:
    unsigned long long m_saved = 0;
};

// A cascade of second-order sections with direct-form-II state kept between blocks.
class BiquadCascade
{
public:
    BiquadCascade() = default;
    explicit BiquadCascade(QVector<SecondOrderSection> p_sections);

    // Filters the block in place, section after section; the state carries over.
    void process(double *p_data, int p_count);

    const QVector<SecondOrderSection> &sections() const { return m_sections; }
    int sectionCount() const { return m_sections.size(); }

    double stateW1(int p_section) const { return m_w1[p_section]; }
    double stateW2(int p_section) const { return m_w2[p_section]; }
    void setState(int p_section, double p_w1, double p_w2);

private:
    QVector<SecondOrderSection> m_sections;
    QVector<double> m_w1;
    QVector<double> m_w2;
};

// Sums of squares are taken in eight running sums, term i of a range going to sum i mod 8, and
// the eight combined pairwise. Independent additions keep the processor busy and shorter chains
// round less; every sum of squares of the engine is formed this way, so that the filtering loops
// that take them on the fly give the same bits as a sum over a stored signal.
constexpr int SquareSumWays = 8;

inline double combineSquareSums(const double *p_partial)
{
    return ((p_partial[0] + p_partial[1]) + (p_partial[2] + p_partial[3])) +
           ((p_partial[4] + p_partial[5]) + (p_partial[6] + p_partial[7]));
}

// Runs several independent cascades side by side, each on its own input: the filters occupy the
// lanes of a few vectors, so that the processor has enough independent recursions in flight to
// hide the latency of each step. Each lane computes exactly what its cascade alone would compute.
class BiquadLanes
{
public:
    // Cascades run together at most; more run in further batches.
    static constexpr int Width = 32;
    // Samples filtered through every section before the next ones are taken up; a multiple of
    // SquareSumWays.
    static constexpr int Chunk = 64;

    // The vector code that runs the lanes. Automatic takes the widest one the processor has.
    enum class Kernel { Automatic, Avx512, Avx2, Portable };
    static bool kernelAvailable(Kernel p_kernel);
    // The kernel that runs when p_kernel is asked for: the widest one the processor has for
    // Automatic, the portable one for a kernel the processor lacks.
    static Kernel kernelFor(Kernel p_kernel);
    void setKernel(Kernel p_kernel) { m_kernel = p_kernel; }
    Kernel kernel() const { return m_kernel; }

    // Cascade i filters p_inputs[i] (p_count samples); its state is advanced. When p_outputs is
    // given, p_outputs[i] (when not null) receives the output; when p_squareSums is given,
    // p_squareSums[i] receives the sum of the squares of the output (see SquareSumWays).
    void run(const QVector<BiquadCascade *> &p_cascades, const double *const *p_inputs, int p_count,
             double *const *p_outputs, double *p_squareSums);

    // out[i] becomes the output of cascades[i] for the block, which all of them filter.
    void process(const QVector<BiquadCascade *> &p_cascades, const double *p_in, int p_count,
                 QVector<QVector<double>> &p_out);

private:
    Kernel m_kernel = Kernel::Automatic;
    std::vector<double> m_coefficients;
    std::vector<double> m_state;
    std::vector<double> m_buffer;
    std::vector<double> m_partials;
    std::vector<unsigned long long> m_masks;
    std::vector<const double *> m_sources;
    std::vector<unsigned char> m_modes;
};

#endif // BIQUADCASCADE_H
