#include "biquadcascade.h"

#include <algorithm>
#include <cstring>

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
    : m_sections(std::move(p_sections)), m_w1(m_sections.size(), 0.0), m_w2(m_sections.size(), 0.0)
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

void BiquadCascade::setState(int p_section, double p_w1, double p_w2)
{
    m_w1[p_section] = p_w1;
    m_w2[p_section] = p_w2;
}

namespace
{

constexpr int W = BiquadLanes::Width;
constexpr int Chunk = BiquadLanes::Chunk;

// Four lanes in one value; the compiler maps it onto the widest vector registers the target has.
typedef double Lanes4 __attribute__((vector_size(32)));
constexpr int Groups = W / 4;
static_assert(W % 4 == 0, "lanes come in groups of four");

// One section over m samples of the work buffer, all lanes at once. The first section reads the
// shared input directly. Band-pass sections have b1 = 0 in every lane; their pass leaves the
// b1 term out, which changes no result (the term is an exact zero).
template <bool FirstSection, bool WithB1>
inline __attribute__((always_inline)) void sectionPass(const double *in, double *buffer, int m,
                                                       const double *c, double *state)
{
    Lanes4 b0[Groups], b1[Groups], b2[Groups], a1[Groups], a2[Groups], w1[Groups], w2[Groups];
#pragma GCC unroll 4
    for (int g = 0; g < Groups; ++g) {
        std::memcpy(&b0[g], c + g * 4, sizeof(Lanes4));
        std::memcpy(&b1[g], c + W + g * 4, sizeof(Lanes4));
        std::memcpy(&b2[g], c + 2 * W + g * 4, sizeof(Lanes4));
        std::memcpy(&a1[g], c + 3 * W + g * 4, sizeof(Lanes4));
        std::memcpy(&a2[g], c + 4 * W + g * 4, sizeof(Lanes4));
        std::memcpy(&w1[g], state + g * 4, sizeof(Lanes4));
        std::memcpy(&w2[g], state + W + g * 4, sizeof(Lanes4));
    }
    for (int i = 0; i < m; ++i) {
        double *v = buffer + i * W;
        Lanes4 broadcast = {};
        if (FirstSection)
            broadcast = Lanes4{in[i], in[i], in[i], in[i]};
#pragma GCC unroll 4
        for (int g = 0; g < Groups; ++g) {
            Lanes4 x = broadcast;
            if (!FirstSection)
                std::memcpy(&x, v + g * 4, sizeof(Lanes4));
            // The expression of directFormIIStep, lane-wise.
            const Lanes4 w = x - a2[g] * w2[g] - a1[g] * w1[g];
            Lanes4 y;
            if (WithB1)
                y = b0[g] * w + b1[g] * w1[g] + b2[g] * w2[g];
            else
                y = b0[g] * w + b2[g] * w2[g];
            w2[g] = w1[g];
            w1[g] = w;
            std::memcpy(v + g * 4, &y, sizeof(Lanes4));
        }
    }
#pragma GCC unroll 4
    for (int g = 0; g < Groups; ++g) {
        std::memcpy(state + g * 4, &w1[g], sizeof(Lanes4));
        std::memcpy(state + W + g * 4, &w2[g], sizeof(Lanes4));
    }
}

// Coefficients are laid out [section][b0,b1,b2,a1,a2][lane], the state [section][w1,w2][lane],
// the work buffer [sample][lane]. Unused lanes carry an all-zero section and produce zeros.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
__attribute__((target_clones("avx2", "default")))
#endif
void runLanes(const double *in, int count, int sections, const double *coefficients,
              const unsigned char *hasB1, double *state, double *buffer, double *const *outs)
{
    for (int c0 = 0; c0 < count; c0 += Chunk) {
        const int m = std::min(Chunk, count - c0);
        for (int s = 0; s < sections; ++s) {
            const double *c = coefficients + s * 5 * W;
            double *st = state + s * 2 * W;
            if (s == 0) {
                if (hasB1[s])
                    sectionPass<true, true>(in + c0, buffer, m, c, st);
                else
                    sectionPass<true, false>(in + c0, buffer, m, c, st);
            } else {
                if (hasB1[s])
                    sectionPass<false, true>(nullptr, buffer, m, c, st);
                else
                    sectionPass<false, false>(nullptr, buffer, m, c, st);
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
    // Every value of out is written below, so vectors the caller hands back are reused as they
    // are instead of being freed and allocated anew for each block.
    p_out.resize(p_cascades.size());
    for (QVector<double> &o : p_out)
        o.resize(std::max(p_count, 0));
    if (p_count <= 0)
        return;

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

        m_hasB1.assign(static_cast<size_t>(sections), 0);
        for (int s = 0; s < sections; ++s)
            for (int l = 0; l < W; ++l)
                m_hasB1[s] |= m_coefficients[s * 5 * W + W + l] != 0.0;
        runLanes(p_in, p_count, sections, m_coefficients.data(), m_hasB1.data(), m_state.data(),
                 m_buffer.data(), outs);

        for (int l = 0; l < lanes; ++l) {
            BiquadCascade *cascade = p_cascades[first + l];
            for (int s = 0; s < cascade->sectionCount(); ++s)
                cascade->setState(s, m_state[(s * 2) * W + l], m_state[(s * 2 + 1) * W + l]);
        }
    }
}
