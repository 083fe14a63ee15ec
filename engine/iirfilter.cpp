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

// Two cascades of known length over the same input in one loop: the two recursions run
// interleaved, each hiding the other's latency. Within a cascade a section's previous inputs are
// the previous section's previous outputs, so one history per signal between the sections is
// kept, in local variables (and so in registers) for the whole block; the values are those the
// sections' own x1, x2, y1 and y2 would hold.
template <int NA, int NB>
void runPair(QList<IIRFilter::BiQuad> &p_a, QList<IIRFilter::BiQuad> &p_b, const double *p_in,
             int p_n, double *p_outA, double *p_outB)
{
    Coefficients ca[NA], cb[NB];
    // h1[k], h2[k]: the last two values of the signal entering section k (k = N: the output).
    double ha1[NA + 1], ha2[NA + 1], hb1[NB + 1], hb2[NB + 1];
    for (int s = 0; s < NA; ++s) {
        const IIRFilter::BiQuad &q = p_a[s];
        ca[s] = {q.gain, q.a1, q.a2, q.b0, q.b1, q.b2};
        ha1[s] = q.x1;
        ha2[s] = q.x2;
        ha1[s + 1] = q.y1;
        ha2[s + 1] = q.y2;
    }
    for (int s = 0; s < NB; ++s) {
        const IIRFilter::BiQuad &q = p_b[s];
        cb[s] = {q.gain, q.a1, q.a2, q.b0, q.b1, q.b2};
        hb1[s] = q.x1;
        hb2[s] = q.x2;
        hb1[s + 1] = q.y1;
        hb2[s + 1] = q.y2;
    }
    for (int i = 0; i < p_n; ++i) {
        double ya = p_in[i];
        double yb = p_in[i];
#pragma GCC unroll 4
        for (int s = 0; s < NA; ++s) {
            const double y = directFormIOutput(ca[s], ya, ha1[s], ha2[s], ha1[s + 1], ha2[s + 1]);
            ha2[s] = ha1[s];
            ha1[s] = ya;
            ya = y;
        }
        ha2[NA] = ha1[NA];
        ha1[NA] = ya;
#pragma GCC unroll 4
        for (int s = 0; s < NB; ++s) {
            const double y = directFormIOutput(cb[s], yb, hb1[s], hb2[s], hb1[s + 1], hb2[s + 1]);
            hb2[s] = hb1[s];
            hb1[s] = yb;
            yb = y;
        }
        hb2[NB] = hb1[NB];
        hb1[NB] = yb;
        p_outA[i] = ya;
        p_outB[i] = yb;
    }
    for (int s = 0; s < NA; ++s) {
        IIRFilter::BiQuad &q = p_a[s];
        q.x1 = ha1[s];
        q.x2 = ha2[s];
        q.y1 = ha1[s + 1];
        q.y2 = ha2[s + 1];
    }
    for (int s = 0; s < NB; ++s) {
        IIRFilter::BiQuad &q = p_b[s];
        q.x1 = hb1[s];
        q.x2 = hb2[s];
        q.y1 = hb1[s + 1];
        q.y2 = hb2[s + 1];
    }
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
        runPair<3, 2>(p_first.m_biquads, p_second.m_biquads, p_in, p_n, p_outFirst, p_outSecond);
        return;
    }
    for (int i = 0; i < p_n; ++i) {
        p_outFirst[i] = p_first.processSignal(p_in[i]);
        p_outSecond[i] = p_second.processSignal(p_in[i]);
    }
}
