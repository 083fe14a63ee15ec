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

// Runs several independent cascades over the same input block side by side: the filters occupy
// the lanes of one vector so that the processor works on all of them at once. Each lane computes
// exactly what its cascade alone would compute.
class BiquadLanes
{
public:
    static constexpr int Width = 12;
    static constexpr int Chunk = 128;

    // out[i] becomes the output of cascades[i] for the block; their states are advanced.
    void process(const QVector<BiquadCascade *> &p_cascades, const double *p_in, int p_count,
                 QVector<QVector<double>> &p_out);

private:
    std::vector<double> m_coefficients;
    std::vector<double> m_state;
    std::vector<double> m_buffer;
    std::vector<unsigned char> m_hasB1;
};

#endif // BIQUADCASCADE_H
