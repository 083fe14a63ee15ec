/*
 * Runs cascades of second-order filter sections over blocks of samples, keeping two state values
 * per section so that the next block continues where the last ended. A cascade can filter a block
 * in place by itself, or BiquadLanes packs cascades W at a time into lane-interleaved arrays,
 * hands each batch to a kernel the processor supports and writes the final states back. Both
 * routes update the same state, so one cascade must not run on two threads at once.
 */
#include "biquadcascade.h"

#include "biquadlanekernels.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

// Evaluates the transfer function at z = e^(j omega), with omega in radians per sample. At omega 0
// both z1 and z2 are 1, so b = (1, 0, -1) gives a numerator of 0.
std::complex<double> SecondOrderSection::response(double p_omega) const
{
    const std::complex<double> z1 = std::polar(1.0, -p_omega);
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

FlushDenormalsGuard::FlushDenormalsGuard()
{
#if defined(__x86_64__) || defined(__i386__)
    // The whole register is kept, so the destructor also restores a mode in which these bits were
    // already set. It belongs to the thread, so a guard must end on the thread that created it.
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

// The states take their size from m_sections because the parameter has been moved from by then;
// m_sections must therefore be declared before them.
BiquadCascade::BiquadCascade(QVector<SecondOrderSection> p_sections)
    : m_sections(std::move(p_sections)), m_w1(m_sections.size(), 0.0), m_w2(m_sections.size(), 0.0)
{
}

void BiquadCascade::process(double *p_data, int p_count)
{
    // Each section filters the whole block before the next one reads that result from the same
    // array. A count of zero or less leaves samples and states unchanged.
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

using namespace BiquadLaneKernels;

BiquadLanes::Kernel BiquadLanes::kernelFor(Kernel p_kernel)
{
    // An explicit request for a kernel that the processor or the build lacks falls back to
    // Portable instead of failing.
    if (p_kernel != Kernel::Automatic)
        return kernelAvailable(p_kernel) ? p_kernel : Kernel::Portable;
    if (kernelAvailable(Kernel::Avx512))
        return Kernel::Avx512;
    if (kernelAvailable(Kernel::Avx2))
        return Kernel::Avx2;
    return Kernel::Portable;
}

bool BiquadLanes::kernelAvailable(Kernel p_kernel)
{
    switch (p_kernel) {
    case Kernel::Automatic:
    case Kernel::Portable:
        return true;
#ifdef KST_X86_KERNELS
    case Kernel::Avx2:
        return __builtin_cpu_supports("avx2");
    case Kernel::Avx512:
        return __builtin_cpu_supports("avx512f");
#endif
    default:
        return false;
    }
}

void BiquadLanes::run(const QVector<BiquadCascade *> &p_cascades, const double *const *p_inputs,
                      int p_count, double *const *p_outputs, double *p_squareSums)
{
    const Kernel kernel = kernelFor(m_kernel);
    const int passWidth = passLanes(kernel);
    const int count = std::max(p_count, 0);
    m_buffer.resize(static_cast<size_t>(Chunk) * W);

    for (int first = 0; first < p_cascades.size(); first += W) {
        const int lanes = std::min(W, p_cascades.size() - first);
        int sections = 0;
        for (int l = 0; l < lanes; ++l)
            sections = std::max(sections, p_cascades[first + l]->sectionCount());

        // A cascade shorter than the longest runs identity sections at its end (w = x, y = w,
        // exact in floating point); unused lanes run all-zero sections on a zero input.
        m_coefficients.assign(static_cast<size_t>(sections) * 5 * W, 0.0);
        m_state.assign(static_cast<size_t>(sections) * 2 * W, 0.0);
        for (int l = 0; l < lanes; ++l) {
            const BiquadCascade *cascade = p_cascades[first + l];
            for (int s = 0; s < sections; ++s) {
                // Coefficient k of section s for lane l lies at (s * 5 + k) * W + l, so b2 of
                // section 1 in lane 3 is at 7 * W + 3. The states use the same scheme with 2 in
                // place of 5.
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
        }

        const int passes = (lanes + passWidth - 1) / passWidth;
        m_modes.assign(static_cast<size_t>(sections) * passes, Reuse);
        for (int s = 0; s < sections; ++s) {
            const double *c = m_coefficients.data() + s * 5 * W;
            // One mode serves a whole pass, so the most demanding lane decides it. For example, b
            // = (1, 0, -1) leaves Reuse, an identity section (1, 0, 0) raises it to NoB1, and any
            // nonzero b1 gives WithB1. Unused lanes are all zero and never raise the mode.
            for (int l = 0; l < passes * passWidth; ++l) {
                unsigned char &mode = m_modes[s * passes + l / passWidth];
                if (c[W + l] != 0.0)
                    mode = WithB1;
                else if (c[2 * W + l] != -c[l])
                    mode = std::max<unsigned char>(mode, NoB1);
            }
        }

        // The distinct inputs of the batch, and which lanes take each.
        m_sources.clear();
        m_masks.clear();
        for (int l = 0; l < lanes; ++l) {
            const double *in = p_inputs[first + l];
            // Inputs are matched by pointer, not by content. When process passes one input for all
            // cascades, the batch has a single source whose mask covers every used lane.
            const auto found = std::find(m_sources.begin(), m_sources.end(), in);
            const size_t s = found - m_sources.begin();
            if (found == m_sources.end()) {
                m_sources.push_back(in);
                m_masks.resize(m_masks.size() + W, 0);
            }
            m_masks[s * W + l] = ~0ull;
        }

        if (p_squareSums)
            m_partials.assign(static_cast<size_t>(SquareSumWays) * W, 0.0);

        Batch b;
        b.count = count;
        b.lanes = lanes;
        b.sections = sections;
        b.coefficients = m_coefficients.data();
        b.state = m_state.data();
        b.modes = m_modes.data();
        b.sourceCount = static_cast<int>(m_sources.size());
        b.sources = m_sources.data();
        b.masks = m_masks.data();
        b.buffer = m_buffer.data();
        b.outputs = p_outputs ? p_outputs + first : nullptr;
        int outputs = 0;
        for (int l = 0; b.outputs && l < lanes; ++l)
            outputs += b.outputs[l] != nullptr;
        b.prefetch = outputs > PrefetchedStreams;
        b.nextChunk = 0;
        b.partials = p_squareSums ? m_partials.data() : nullptr;

        // With no samples the kernel is skipped; the states gathered above are then written back
        // unchanged and the square sums are combined from zeros.
        if (count > 0) {
            switch (kernel) {
#ifdef KST_X86_KERNELS
            case Kernel::Avx512:
                runAvx512(b);
                break;
            case Kernel::Avx2:
                runAvx2(b);
                break;
#endif
            default:
                runPortable(b);
                break;
            }
        }

        for (int l = 0; l < lanes; ++l) {
            // Only the cascade's own sections are stored, not the identity padding. A cascade
            // listed twice in a batch would start both lanes from the same state and keep just the
            // later lane's result.
            BiquadCascade *cascade = p_cascades[first + l];
            for (int s = 0; s < cascade->sectionCount(); ++s)
                cascade->setState(s, m_state[(s * 2) * W + l], m_state[(s * 2 + 1) * W + l]);
            if (p_squareSums) {
                double partial[SquareSumWays];
                for (int k = 0; k < SquareSumWays; ++k)
                    partial[k] = m_partials[k * W + l];
                p_squareSums[first + l] = combineSquareSums(partial);
            }
        }
    }
}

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
    std::vector<const double *> inputs(p_cascades.size(), p_in);
    std::vector<double *> outputs(p_cascades.size());
    // These pointers stay valid only while the vectors in p_out are not resized, so all sizing is
    // finished before they are taken.
    for (int i = 0; i < p_cascades.size(); ++i)
        outputs[i] = p_out[i].data();
    run(p_cascades, inputs.data(), p_count, outputs.data(), nullptr);
}
