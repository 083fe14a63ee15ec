#include "iirfilter.h"

#include "biquadcascade.h"

#include <algorithm>

IIRFilter::BiQuad::BiQuad(double p_b0, double p_b1, double p_b2, double p_gain, double p_a1,
                          double p_a2)
    : gain(p_gain), a1(p_a1), a2(p_a2), b0(p_b0), b1(p_b1), b2(p_b2)
{
}

namespace
{

struct Coefficients {
    double gain, a1, a2, b0, b1, b2;
};

// The output of one direct-form-I step; every path of the weighting filters goes through this
// expression, so the order of evaluation (and thus every rounding) is the same.
inline __attribute__((always_inline)) double
directFormIOutput(const Coefficients &c, double x, double x1, double x2, double y1, double y2)
{
    return c.gain * (c.b0 * x + c.b1 * x1 + c.b2 * x2) - c.a1 * y1 - c.a2 * y2;
}

inline __attribute__((always_inline)) double step(IIRFilter::BiQuad &p_b, double p_x)
{
    const double y = directFormIOutput({p_b.gain, p_b.a1, p_b.a2, p_b.b0, p_b.b1, p_b.b2}, p_x,
                                       p_b.x1, p_b.x2, p_b.y1, p_b.y2);
    p_b.x2 = p_b.x1;
    p_b.x1 = p_x;
    p_b.y2 = p_b.y1;
    p_b.y1 = y;
    return y;
}

// A cascade of known length run with its sections staggered: in round t section k works on
// sample t - k, so that every section of a round takes its input from the round before and the
// sections' recursions run side by side instead of waiting for one another. The values are
// exactly those of the sections run one after the other. A section's previous inputs are the
// previous section's previous outputs, so one history per signal between the sections is kept.
template <int N> struct StaggeredCascade {
    Coefficients c[N];
    double in1, in2;            // the input's last two samples
    double h0[N], h1[N], h2[N]; // section k's last output, the one before and the one before that

    void load(const QList<IIRFilter::BiQuad> &p_sections)
    {
        for (int k = 0; k < N; ++k) {
            const IIRFilter::BiQuad &q = p_sections[k];
            c[k] = {q.gain, q.a1, q.a2, q.b0, q.b1, q.b2};
            h0[k] = q.y1;
            h1[k] = q.y2;
            h2[k] = 0.0; // shifted out before it is read
        }
        in1 = p_sections[0].x1;
        in2 = p_sections[0].x2;
    }

    void save(QList<IIRFilter::BiQuad> &p_sections) const
    {
        for (int k = 0; k < N; ++k) {
            IIRFilter::BiQuad &q = p_sections[k];
            q.x1 = k == 0 ? in1 : h0[k - 1];
            q.x2 = k == 0 ? in2 : h1[k - 1];
            q.y1 = h0[k];
            q.y2 = h1[k];
        }
    }

    // One round; with Check, only the sections whose sample lies in [0, n) work.
    template <bool Check>
    inline __attribute__((always_inline)) void round(const double *p_in, int p_t, int p_n,
                                                     double *p_out)
    {
        double y[N];
        bool active[N];
#pragma GCC unroll 4
        for (int k = 0; k < N; ++k) {
            active[k] = !Check || (p_t - k >= 0 && p_t - k < p_n);
            if (!active[k])
                continue;
            if (k == 0)
                y[0] = directFormIOutput(c[0], p_in[p_t], in1, in2, h0[0], h1[0]);
            else
                y[k] = directFormIOutput(c[k], h0[k - 1], h1[k - 1], h2[k - 1], h0[k], h1[k]);
        }
#pragma GCC unroll 4
        for (int k = 0; k < N; ++k) {
            if (!active[k])
                continue;
            h2[k] = h1[k];
            h1[k] = h0[k];
            h0[k] = y[k];
        }
        if (active[0]) {
            in2 = in1;
            in1 = p_in[p_t];
        }
        if (active[N - 1])
            p_out[p_t - (N - 1)] = y[N - 1];
    }
};

// Two cascades over the same input in one loop (NA >= NB), each staggered: the two run side by
// side, each hiding the other's latency.
template <int NA, int NB>
inline __attribute__((always_inline)) void
runStaggered(StaggeredCascade<NA> &p_a, StaggeredCascade<NB> &p_b, const double *p_in, int p_n,
             double *p_outA, double *p_outB)
{
    // Local copies: the outputs cannot alias them, so their values stay in registers.
    StaggeredCascade<NA> a = p_a;
    StaggeredCascade<NB> b = p_b;
    static_assert(NA >= NB, "the longer cascade first");
    const int rounds = p_n > 0 ? p_n + NA - 1 : 0;
    int t = 0;
    for (; t < std::min(NA - 1, rounds); ++t) {
        a.template round<true>(p_in, t, p_n, p_outA);
        b.template round<true>(p_in, t, p_n, p_outB);
    }
    // Every section of both cascades works in these rounds.
    for (; t < p_n; ++t) {
        a.template round<false>(p_in, t, p_n, p_outA);
        b.template round<false>(p_in, t, p_n, p_outB);
    }
    for (; t < rounds; ++t) {
        a.template round<true>(p_in, t, p_n, p_outA);
        b.template round<true>(p_in, t, p_n, p_outB);
    }
    p_a = a;
    p_b = b;
}

// The A (three sections) and C (two sections) weighting cascades. The state of both takes more
// registers than the portable instruction set has; with AVX-512 it stays in registers. The
// variant is chosen by an explicit test of the processor, not by the loader's multi-versioning.
void runWeightingsPortable(StaggeredCascade<3> &a, StaggeredCascade<2> &b, const double *p_in,
                           int p_n, double *p_outA, double *p_outB)
{
    runStaggered(a, b, p_in, p_n, p_outA, p_outB);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KST_X86_WEIGHTING 1
__attribute__((target("avx512f"))) void runWeightingsAvx512(StaggeredCascade<3> &a,
                                                            StaggeredCascade<2> &b,
                                                            const double *p_in, int p_n,
                                                            double *p_outA, double *p_outB)
{
    runStaggered(a, b, p_in, p_n, p_outA, p_outB);
}
#endif

void runWeightings(QList<IIRFilter::BiQuad> &p_a, QList<IIRFilter::BiQuad> &p_b, const double *p_in,
                   int p_n, double *p_outA, double *p_outB)
{
    StaggeredCascade<3> a;
    StaggeredCascade<2> b;
    a.load(p_a);
    b.load(p_b);
#ifdef KST_X86_WEIGHTING
    if (__builtin_cpu_supports("avx512f"))
        runWeightingsAvx512(a, b, p_in, p_n, p_outA, p_outB);
    else
#endif
        runWeightingsPortable(a, b, p_in, p_n, p_outA, p_outB);
    a.save(p_a);
    b.save(p_b);
}

} // namespace

double IIRFilter::BiQuad::processSignal(double p_x)
{
    return step(*this, p_x);
}

void IIRFilter::clearConfig()
{
    m_biquads.clear();
}

void IIRFilter::appendBiQuad(double p_b0, double p_b1, double p_b2, double p_gain, double p_a1,
                             double p_a2)
{
    m_biquads.append(BiQuad(p_b0, p_b1, p_b2, p_gain, p_a1, p_a2));
}

double IIRFilter::processSignal(double p_x)
{
    double y = p_x;
    for (BiQuad &b : m_biquads)
        y = b.processSignal(y);
    return y;
}

QVector<double> IIRFilter::processSignal(QVector<double> p_data, int p_n)
{
    const int n = (p_n < 2 || p_n > p_data.size()) ? p_data.size() : p_n;
    QVector<double> out(n);
    if (m_biquads.isEmpty()) {
        std::copy(p_data.constBegin(), p_data.constBegin() + n, out.begin());
        return out;
    }
    FlushDenormalsGuard guard;
    const double *in = p_data.constData();
    double *o = out.data();
    for (int i = 0; i < n; ++i)
        o[i] = processSignal(in[i]);
    return out;
}

void IIRFilter::processSignals(IIRFilter &p_first, IIRFilter &p_second, const double *p_in, int p_n,
                               double *p_outFirst, double *p_outSecond)
{
    FlushDenormalsGuard guard;
    if (p_first.m_biquads.size() == 3 && p_second.m_biquads.size() == 2) {
        runWeightings(p_first.m_biquads, p_second.m_biquads, p_in, p_n, p_outFirst, p_outSecond);
        return;
    }
    for (int i = 0; i < p_n; ++i) {
        p_outFirst[i] = p_first.processSignal(p_in[i]);
        p_outSecond[i] = p_second.processSignal(p_in[i]);
    }
}
