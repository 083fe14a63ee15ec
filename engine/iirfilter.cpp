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

// Vectors of values never cross a call here (everything that takes or returns them is inlined
// into the AVX-512 function), so the note on their calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// A section's coefficients: numbers, or vectors of them for sections side by side in lanes.
template <typename T> struct CoefficientsOf {
    T gain, a1, a2, b0, b1, b2;
};
using Coefficients = CoefficientsOf<double>;

// The output of one direct-form-I step; every path of the weighting filters goes through this
// expression, lane by lane for vectors, so the order of evaluation (and thus every rounding) is
// the same.
template <typename T>
inline __attribute__((always_inline)) T directFormIOutput(const CoefficientsOf<T> &c, T x, T x1,
                                                          T x2, T y1, T y2)
{
    return c.gain * (c.b0 * x + c.b1 * x1 + c.b2 * x2) - c.a1 * y1 - c.a2 * y2;
}

inline __attribute__((always_inline)) double step(IIRFilter::BiQuad &p_b, double p_x)
{
    const double y = directFormIOutput<double>({p_b.gain, p_b.a1, p_b.a2, p_b.b0, p_b.b1, p_b.b2},
                                               p_x, p_b.x1, p_b.x2, p_b.y1, p_b.y2);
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

// The A (three sections) and C (two sections) weighting cascades, section by section; with
// AVX-512 the sections run in the lanes of one vector instead (WeightingLanes below). The
// variant is chosen by an explicit test of the processor, not by the loader's multi-versioning.
void runWeightingsPortable(StaggeredCascade<3> &a, StaggeredCascade<2> &b, const double *p_in,
                           int p_n, double *p_outA, double *p_outB)
{
    runStaggered(a, b, p_in, p_n, p_outA, p_outB);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KST_X86_WEIGHTING 1

#define KST_LANES_INLINE inline __attribute__((always_inline))

typedef double V8 __attribute__((vector_size(64)));
typedef long long I8 __attribute__((vector_size(64)));

// The five sections of both cascades in the lanes of one vector: lanes 0 to 2 the first
// cascade's, lanes 3 and 4 the second's, lanes 5 to 7 idle (all-zero coefficients). Section j of
// a cascade works in round t on sample t - Lag * j, taking as input what the section before it
// gave Lag rounds earlier: the lanes' own recursions (one multiplication and two subtractions a
// round) then set the pace instead of the path from one section's output through the next
// section. Each lane goes through directFormIOutput, so the values are those of the sections
// run one after the other.
struct WeightingLanes {
    static constexpr int Lag = 3;
    static constexpr int Warm = 2 * Lag; // rounds before every lane works

    // Each lane's input: the first section of each cascade takes the sample (p_sample, lane 0 of
    // the second operand), the others the output of the lane before them in p_outputs.
    static KST_LANES_INLINE V8 inputs(V8 p_outputs, V8 p_sample)
    {
        return __builtin_shufflevector(p_outputs, p_sample, 8, 0, 1, 8, 3, 5, 6, 7);
    }

    CoefficientsOf<V8> c;
    V8 x1, x2, y1, y2; // each lane's previous inputs and outputs
    V8 r1, r2, r3;     // the outputs of the last three rounds, whatever the lanes did
    I8 lag;            // Lag times each lane's section index (far out of range for idle lanes)

    template <int N> KST_LANES_INLINE void loadCascade(const StaggeredCascade<N> &p_c, int p_lane)
    {
        for (int j = 0; j < N; ++j) {
            const int l = p_lane + j;
            const Coefficients &section = p_c.c[j];
            c.gain[l] = section.gain;
            c.a1[l] = section.a1;
            c.a2[l] = section.a2;
            c.b0[l] = section.b0;
            c.b1[l] = section.b1;
            c.b2[l] = section.b2;
            y1[l] = p_c.h0[j];
            y2[l] = p_c.h1[j];
            x1[l] = j == 0 ? p_c.in1 : p_c.h0[j - 1];
            x2[l] = j == 0 ? p_c.in2 : p_c.h1[j - 1];
            lag[l] = Lag * j;
        }
    }

    template <int N> KST_LANES_INLINE void saveCascade(StaggeredCascade<N> &p_c, int p_lane) const
    {
        for (int j = 0; j < N; ++j) {
            p_c.h0[j] = y1[p_lane + j];
            p_c.h1[j] = y2[p_lane + j];
        }
        p_c.in1 = x1[p_lane];
        p_c.in2 = x2[p_lane];
    }

    KST_LANES_INLINE WeightingLanes(const StaggeredCascade<3> &p_a, const StaggeredCascade<2> &p_b)
        : c{}, x1{}, x2{}, y1{}, y2{}, r1{}, r2{}, r3{}, lag(I8{} - (1ll << 40))
    {
        loadCascade(p_a, 0);
        loadCascade(p_b, 3);
    }

    // A round in which some lanes may have no sample (before a section's first one, after its
    // last): those keep their state.
    KST_LANES_INLINE void edgeRound(const double *p_in, int p_t, int p_n, double *p_outA,
                                    double *p_outB)
    {
        const V8 sample = V8{} + (p_t < p_n ? p_in[p_t] : 0.0);
        const V8 x = inputs(r3, sample);
        const V8 y = directFormIOutput(c, x, x1, x2, y1, y2);
        const I8 s = I8{} + p_t - lag;
        const I8 active = (s >= 0) & (s < p_n);
        x2 = active ? x1 : x2;
        x1 = active ? x : x1;
        y2 = active ? y1 : y2;
        y1 = active ? y : y1;
        r3 = r2;
        r2 = r1;
        r1 = y;
        if (p_t - 2 * Lag >= 0 && p_t - 2 * Lag < p_n)
            p_outA[p_t - 2 * Lag] = y[2];
        if (p_t - Lag >= 0 && p_t - Lag < p_n)
            p_outB[p_t - Lag] = y[4];
    }

    KST_LANES_INLINE void run(const double *p_in, int p_n, double *p_outA, double *p_outB)
    {
        const int rounds = p_n + Warm;
        int t = 0;
        for (; t < std::min(Warm, p_n); ++t)
            edgeRound(p_in, t, p_n, p_outA, p_outB);
        if (t == Warm && t < p_n) {
            // Every lane works in these rounds: its previous outputs are the last rounds'. Local
            // copies: the stores of the outputs cannot change them, so they stay in registers.
            const CoefficientsOf<V8> k = c;
            V8 p1 = x1, p2 = x2, q1 = y1, q2 = y2, q3 = r3;
            for (; t < p_n; ++t) {
                const V8 x = inputs(q3, V8{} + p_in[t]);
                const V8 y = directFormIOutput(k, x, p1, p2, q1, q2);
                p2 = p1;
                p1 = x;
                q3 = q2;
                q2 = q1;
                q1 = y;
                p_outA[t - 2 * Lag] = y[2];
                p_outB[t - Lag] = y[4];
            }
            x1 = p1;
            x2 = p2;
            y1 = q1;
            y2 = q2;
            r1 = q1;
            r2 = q2;
            r3 = q3;
        }
        for (; t < rounds; ++t)
            edgeRound(p_in, t, p_n, p_outA, p_outB);
    }
};

__attribute__((target("avx512f"))) void runWeightingsAvx512(StaggeredCascade<3> &a,
                                                            StaggeredCascade<2> &b,
                                                            const double *p_in, int p_n,
                                                            double *p_outA, double *p_outB)
{
    WeightingLanes lanes(a, b);
    lanes.run(p_in, p_n, p_outA, p_outB);
    lanes.saveCascade(a, 0);
    lanes.saveCascade(b, 3);
}
#endif

void runWeightings(QList<IIRFilter::BiQuad> &p_a, QList<IIRFilter::BiQuad> &p_b, const double *p_in,
                   int p_n, double *p_outA, double *p_outB, BiquadLanes::Kernel p_kernel)
{
    StaggeredCascade<3> a;
    StaggeredCascade<2> b;
    a.load(p_a);
    b.load(p_b);
#ifdef KST_X86_WEIGHTING
    if (BiquadLanes::kernelFor(p_kernel) == BiquadLanes::Kernel::Avx512)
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
                               double *p_outFirst, double *p_outSecond,
                               BiquadLanes::Kernel p_kernel)
{
    FlushDenormalsGuard guard;
    if (p_first.m_biquads.size() == 3 && p_second.m_biquads.size() == 2) {
        runWeightings(p_first.m_biquads, p_second.m_biquads, p_in, p_n, p_outFirst, p_outSecond,
                      p_kernel);
        return;
    }
    for (int i = 0; i < p_n; ++i) {
        p_outFirst[i] = p_first.processSignal(p_in[i]);
        p_outSecond[i] = p_second.processSignal(p_in[i]);
    }
}
