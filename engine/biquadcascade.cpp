#include "biquadcascade.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

std::complex<double> SecondOrderSection::response(double p_omega) const
{
    const std::complex<double> z1 = std::polar(1.0, -p_omega);
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

FlushDenormalsGuard::FlushDenormalsGuard()
{
#if defined(__x86_64__) || defined(__i386__)
    m_saved = _mm_getcsr();
    // Flush-to-zero (bit 15) and denormals-are-zero (bit 6).
    _mm_setcsr(static_cast<unsigned int>(m_saved) | 0x8040u);
#elif defined(__aarch64__)
    unsigned long long fpcr = 0;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    m_saved = fpcr;
    fpcr |= (1ull << 24); // FZ
    __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
#endif
}

FlushDenormalsGuard::~FlushDenormalsGuard()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(static_cast<unsigned int>(m_saved));
#elif defined(__aarch64__)
    __asm__ __volatile__("msr fpcr, %0" : : "r"(m_saved));
#endif
}

BiquadCascade::BiquadCascade(QVector<SecondOrderSection> p_sections)
    : m_sections(std::move(p_sections)), m_w1(m_sections.size(), 0.0),
      m_w2(m_sections.size(), 0.0)
{
}

void BiquadCascade::process(double *p_data, int p_count)
{
    for (int s = 0; s < m_sections.size(); ++s) {
        const SecondOrderSection c = m_sections[s];
        double w1 = m_w1[s];
        double w2 = m_w2[s];
        for (int i = 0; i < p_count; ++i)
            p_data[i] = directFormIIStep(p_data[i], c.b0, c.b1, c.b2, c.a1, c.a2, w1, w2);
        m_w1[s] = w1;
        m_w2[s] = w2;
    }
}

double BiquadCascade::process(double p_sample)
{
    process(&p_sample, 1);
    return p_sample;
}

void BiquadCascade::reset()
{
    m_w1.fill(0.0);
    m_w2.fill(0.0);
}

std::complex<double> BiquadCascade::response(double p_omega) const
{
    std::complex<double> h = 1.0;
    for (const SecondOrderSection &s : m_sections)
        h *= s.response(p_omega);
    return h;
}

void BiquadCascade::setState(int p_section, double p_w1, double p_w2)
{
    m_w1[p_section] = p_w1;
    m_w2[p_section] = p_w2;
}

namespace {

constexpr int W = BiquadLanes::Width;
constexpr int Chunk = BiquadLanes::Chunk;

// Coefficients are laid out [section][b0,b1,b2,a1,a2][lane], the state [section][w1,w2][lane],
// the work buffer [sample][lane]. Unused lanes carry an all-zero section and produce zeros.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
__attribute__((target_clones("avx2", "default")))
#endif
void runLanes(const double *in, int count, int sections, const double *coefficients,
              double *state, double *buffer, double *const *outs)
{
    for (int c0 = 0; c0 < count; c0 += Chunk) {
        const int m = std::min(Chunk, count - c0);
        for (int i = 0; i < m; ++i)
            for (int l = 0; l < W; ++l)
                buffer[i * W + l] = in[c0 + i];

        for (int s = 0; s < sections; ++s) {
            const double *c = coefficients + s * 5 * W;
            double b0[W], b1[W], b2[W], a1[W], a2[W], w1[W], w2[W];
            for (int l = 0; l < W; ++l) {
                b0[l] = c[l];
                b1[l] = c[W + l];
                b2[l] = c[2 * W + l];
                a1[l] = c[3 * W + l];
                a2[l] = c[4 * W + l];
                w1[l] = state[(s * 2) * W + l];
                w2[l] = state[(s * 2 + 1) * W + l];
            }
            for (int i = 0; i < m; ++i) {
                double *v = buffer + i * W;
                for (int l = 0; l < W; ++l)
                    v[l] = directFormIIStep(v[l], b0[l], b1[l], b2[l], a1[l], a2[l], w1[l], w2[l]);
            }
            for (int l = 0; l < W; ++l) {
                state[(s * 2) * W + l] = w1[l];
                state[(s * 2 + 1) * W + l] = w2[l];
            }
        }

        for (int l = 0; l < W; ++l) {
            double *out = outs[l];
            if (!out)
                continue;
            for (int i = 0; i < m; ++i)
                out[c0 + i] = buffer[i * W + l];
        }
    }
}

} // namespace

void BiquadLanes::process(const QVector<BiquadCascade *> &p_cascades, const double *p_in,
                          int p_count, QVector<QVector<double>> &p_out)
{
    p_out.clear();
    p_out.resize(p_cascades.size());
    if (p_count <= 0)
        return;
    for (QVector<double> &o : p_out)
        o.resize(p_count);

    m_buffer.resize(static_cast<size_t>(Chunk) * W);
    for (int first = 0; first < p_cascades.size(); first += W) {
        const int lanes = std::min(W, p_cascades.size() - first);
        int sections = 0;
        for (int l = 0; l < lanes; ++l)
            sections = std::max(sections, p_cascades[first + l]->sectionCount());

        // A cascade shorter than the longest runs identity sections at its end: w = x, y = w,
        // exact in floating point.
        m_coefficients.assign(static_cast<size_t>(sections) * 5 * W, 0.0);
        m_state.assign(static_cast<size_t>(sections) * 2 * W, 0.0);
        double *outs[W] = {};
        for (int l = 0; l < lanes; ++l) {
            BiquadCascade *cascade = p_cascades[first + l];
            for (int s = 0; s < sections; ++s) {
                double *c = m_coefficients.data() + s * 5 * W;
                if (s < cascade->sectionCount()) {
                    const SecondOrderSection &q = cascade->sections()[s];
                    c[l] = q.b0;
                    c[W + l] = q.b1;
                    c[2 * W + l] = q.b2;
                    c[3 * W + l] = q.a1;
                    c[4 * W + l] = q.a2;
                    m_state[(s * 2) * W + l] = cascade->stateW1(s);
                    m_state[(s * 2 + 1) * W + l] = cascade->stateW2(s);
                } else {
                    c[l] = 1.0;
                }
            }
            outs[l] = p_out[first + l].data();
        }

        runLanes(p_in, p_count, sections, m_coefficients.data(), m_state.data(), m_buffer.data(),
                 outs);

        for (int l = 0; l < lanes; ++l) {
            BiquadCascade *cascade = p_cascades[first + l];
            for (int s = 0; s < cascade->sectionCount(); ++s)
                cascade->setState(s, m_state[(s * 2) * W + l], m_state[(s * 2 + 1) * W + l]);
        }
    }
}
