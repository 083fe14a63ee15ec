#include "biquadlanekernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace BiquadLaneKernels
{

namespace
{

#define KST_INLINE inline __attribute__((always_inline))

// The vector helpers below are always inlined into the kernel of one instruction set; no vector
// ever crosses a call, so the note that their calling convention differs between instruction
// sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// Lanes of one vector; the compiler maps them onto the vector registers of the target (two
// 128-bit registers per four lanes on NEON and SSE2, one 256-bit register with AVX2, one 512-bit
// register per eight lanes with AVX-512).
typedef double V4 __attribute__((vector_size(32)));
typedef long long I4 __attribute__((vector_size(32)));
typedef double V8 __attribute__((vector_size(64)));
typedef long long I8 __attribute__((vector_size(64)));

template <typename V> constexpr int lanesOf()
{
    return static_cast<int>(sizeof(V) / sizeof(double));
}

template <typename V> KST_INLINE V load(const double *p)
{
    V v;
    std::memcpy(&v, p, sizeof(V));
    return v;
}

template <typename V> KST_INLINE void store(double *p, V v)
{
    std::memcpy(p, &v, sizeof(V));
}

// Lane 0 shuffled into every lane, which GCC turns into one broadcast; an initialiser of equal
// values or lane by lane assignments became one masked load per lane with AVX-512.
template <typename V> KST_INLINE V broadcast(double x)
{
#if defined(__clang__)
    V v;
    for (int k = 0; k < lanesOf<V>(); ++k)
        v[k] = x;
    return v;
#else
    typedef long long I __attribute__((vector_size(sizeof(V))));
    return __builtin_shuffle(V{x}, I{});
#endif
}

// The inputs of the lanes of one pass into the work buffer, for S distinct inputs: each lane's
// value is its input's sample, selected bit for bit by the lane masks.
template <typename V, typename I, int G, int S>
KST_INLINE void fillPass(const Batch &b, const double *const *sources, int c0, int m, int offset)
{
    constexpr int L = lanesOf<V>();
    const double *src[S];
    I mask[S][G];
    for (int s = 0; s < S; ++s) {
        src[s] = sources[s] + c0;
        for (int g = 0; g < G; ++g)
            std::memcpy(&mask[s][g], b.masks + (sources - b.sources + s) * W + offset + g * L,
                        sizeof(I));
    }
    for (int i = 0; i < m; ++i) {
        I x[G] = {};
#pragma GCC unroll 4
        for (int s = 0; s < S; ++s) {
            const I v = (I)broadcast<V>(src[s][i]);
#pragma GCC unroll 8
            for (int g = 0; g < G; ++g)
                x[g] |= v & mask[s][g];
        }
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            if (sources != b.sources) {
                // A later round of inputs adds to what the earlier rounds wrote.
                x[g] |= (I)load<V>(b.buffer + i * W + offset + g * L);
            }
            store(b.buffer + i * W + offset + g * L, (V)x[g]);
        }
    }
}

template <typename V, typename I, int G>
KST_INLINE void fill(const Batch &b, int c0, int m, int offset)
{
    // Up to three inputs in one round (the measurement has three: unweighted, A and C); more in
    // further rounds of three. Every lane has an input, so there is at least one.
    int first = 0;
    do {
        const double *const *sources = b.sources + first;
        switch (std::min(b.sourceCount - first, 3)) {
        case 1:
            fillPass<V, I, G, 1>(b, sources, c0, m, offset);
            break;
        case 2:
            fillPass<V, I, G, 2>(b, sources, c0, m, offset);
            break;
        default:
            fillPass<V, I, G, 3>(b, sources, c0, m, offset);
            break;
        }
        first += 3;
    } while (first < b.sourceCount);
}

// One step of a section for the lanes of one vector: w becomes the new state value, p its product
// with b0 (used two samples later in Reuse mode), and the output is returned.
template <typename V, SectionMode M>
KST_INLINE V step(V x, V b0, V b1, V b2, V a1, V a2, V w1, V w2, V p2, V &w, V &p)
{
    w = x - a2 * w2 - a1 * w1;
    if (M == Reuse) {
        p = b0 * w;
        return p - p2;
    }
    p = w;
    if (M == NoB1)
        return b0 * w + b2 * w2;
    return b0 * w + b1 * w1 + b2 * w2;
}

// A section pass's input: what the section before wrote to the work buffer or, for the first
// section of lanes that all filter one input, that input's sample in every lane (lanes without a
// filter run all-zero sections, whatever their input).
template <typename V, bool FromSource>
KST_INLINE V input(const double *p_source, int p_i, const double *p_buffer)
{
    return FromSource ? broadcast<V>(p_source[p_i]) : load<V>(p_buffer);
}

// One section over m samples of the work buffer, in place, for the G vectors of one pass. The
// expressions are those of directFormIIStep, lane-wise.
template <typename V, int G, SectionMode M, bool FromSource>
KST_INLINE void sectionPass(const double *source, double *buffer, int m, const double *c,
                            double *state)
{
    constexpr int L = lanesOf<V>();
    V b0[G], b1[G], b2[G], a1[G], a2[G], w1[G], w2[G], p1[G], p2[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        b0[g] = load<V>(c + g * L);
        b1[g] = load<V>(c + W + g * L);
        b2[g] = load<V>(c + 2 * W + g * L);
        a1[g] = load<V>(c + 3 * W + g * L);
        a2[g] = load<V>(c + 4 * W + g * L);
        w1[g] = load<V>(state + g * L);
        w2[g] = load<V>(state + W + g * L);
        p1[g] = b0[g] * w1[g];
        p2[g] = b0[g] * w2[g];
    }
    int i = 0;
    // Three samples per round: the state then moves round three sets of registers and is never
    // copied from one register to another.
    for (; i + 3 <= m; i += 3) {
        double *v0 = buffer + i * W;
        double *v1 = v0 + W;
        double *v2 = v1 + W;
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            V wa, pa, wb, pb, wc, pc;
            store(v0 + g * L, step<V, M>(input<V, FromSource>(source, i, v0 + g * L), b0[g], b1[g],
                                         b2[g], a1[g], a2[g], w1[g], w2[g], p2[g], wa, pa));
            store(v1 + g * L, step<V, M>(input<V, FromSource>(source, i + 1, v1 + g * L), b0[g],
                                         b1[g], b2[g], a1[g], a2[g], wa, w1[g], p1[g], wb, pb));
            store(v2 + g * L, step<V, M>(input<V, FromSource>(source, i + 2, v2 + g * L), b0[g],
                                         b1[g], b2[g], a1[g], a2[g], wb, wa, pa, wc, pc));
            w2[g] = wb;
            w1[g] = wc;
            p2[g] = pb;
            p1[g] = pc;
        }
    }
    for (; i < m; ++i) {
        double *v = buffer + i * W;
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            V w, p;
            store(v + g * L, step<V, M>(input<V, FromSource>(source, i, v + g * L), b0[g], b1[g],
                                        b2[g], a1[g], a2[g], w1[g], w2[g], p2[g], w, p));
            w2[g] = w1[g];
            w1[g] = w;
            p2[g] = p1[g];
            p1[g] = p;
        }
    }
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        store(state + g * L, w1[g]);
        store(state + W + g * L, w2[g]);
    }
}

// Adds the squares of the outputs in the work buffer to the running sums of the pass's lanes.
template <typename V, int G>
KST_INLINE void addSquares(const double *buffer, int m, double *partials)
{
    constexpr int L = lanesOf<V>();
    for (int k = 0; k < SquareSumWays; ++k) {
        double *p = partials + k * W;
        V acc[G];
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g)
            acc[g] = load<V>(p + g * L);
        for (int i = k; i < m; i += SquareSumWays) {
#pragma GCC unroll 8
            for (int g = 0; g < G; ++g) {
                const V y = load<V>(buffer + i * W + g * L);
                acc[g] = acc[g] + y * y;
            }
        }
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g)
            store(p + g * L, acc[g]);
    }
}

template <typename V, int G, bool FromSource>
KST_INLINE void runSection(const Batch &b, const double *source, int m, int s, int pass, int passes,
                           int offset)
{
    const double *c = b.coefficients + s * 5 * W + offset;
    double *st = b.state + s * 2 * W + offset;
    double *buffer = b.buffer + offset;
    switch (b.modes[s * passes + pass]) {
    case Reuse:
        sectionPass<V, G, Reuse, FromSource>(source, buffer, m, c, st);
        break;
    case NoB1:
        sectionPass<V, G, NoB1, FromSource>(source, buffer, m, c, st);
        break;
    default:
        sectionPass<V, G, WithB1, FromSource>(source, buffer, m, c, st);
        break;
    }
}

template <typename V, int G> KST_INLINE void prefetchOutputs(const Batch &b, int s, int offset)
{
    constexpr int LineValues = 64 / sizeof(double);
    const int next = b.nextChunk;
    if (!b.prefetch || next >= b.count)
        return;
    const int end = std::min(b.count, next + Chunk);
    const int lanes = std::min(b.lanes, offset + G * lanesOf<V>());
    for (int l = offset + s; l < lanes; l += std::max(b.sections, 1)) {
        const double *o = b.outputs[l];
        if (!o)
            continue;
        for (int i = next; i < end; i += LineValues)
            __builtin_prefetch(o + i, 1, 1);
        __builtin_prefetch(o + end - 1, 1, 1);
    }
}

template <typename V, typename I, int G>
KST_INLINE void filterPass(const Batch &b, int c0, int m, int pass, int passes, int offset)
{
    // Lanes that all filter one input (a bank of its own) read it directly with four-lane
    // vectors; otherwise the inputs are gathered in the work buffer first (with eight-lane vectors
    // that measured faster even for one input).
    if (lanesOf<V>() == 4 && b.sourceCount == 1) {
        runSection<V, G, true>(b, b.sources[0] + c0, m, 0, pass, passes, offset);
    } else {
        fill<V, I, G>(b, c0, m, offset);
        runSection<V, G, false>(b, nullptr, m, 0, pass, passes, offset);
    }
    for (int s = 1; s < b.sections; ++s) {
        runSection<V, G, false>(b, nullptr, m, s, pass, passes, offset);
        prefetchOutputs<V, G>(b, s, offset);
    }
    prefetchOutputs<V, G>(b, 0, offset);
}

// One pass's share of a chunk: its filtering, or the sums of its squares.
template <typename V, typename I, int G>
KST_INLINE void runPass(const Batch &b, int c0, int m, int pass, int passes, int offset,
                        bool p_squares)
{
    if (p_squares)
        addSquares<V, G>(b.buffer + offset, m, b.partials + offset);
    else
        filterPass<V, I, G>(b, c0, m, pass, passes, offset);
}

// Lanes of one pass: as many vectors as keep the multipliers busy without running out of
// registers (the state of a vector of lanes stays in registers through a whole section).
template <typename V> constexpr int passLanesOf()
{
    return 4 * lanesOf<V>() < W ? 4 * lanesOf<V>() : W;
}

// Masks of the butterfly stages of a transposition of L x L values.
template <typename I> struct TransposeMasks;

template <> struct TransposeMasks<I4> {
    static constexpr int Stages = 2;
    static I4 low(int p_stage) { return p_stage == 0 ? I4{0, 4, 2, 6} : I4{0, 1, 4, 5}; }
    static I4 high(int p_stage) { return p_stage == 0 ? I4{1, 5, 3, 7} : I4{2, 3, 6, 7}; }
};

template <> struct TransposeMasks<I8> {
    static constexpr int Stages = 3;
    static I8 low(int p_stage)
    {
        return p_stage == 0   ? I8{0, 8, 2, 10, 4, 12, 6, 14}
               : p_stage == 1 ? I8{0, 1, 8, 9, 4, 5, 12, 13}
                              : I8{0, 1, 2, 3, 8, 9, 10, 11};
    }
    static I8 high(int p_stage)
    {
        return p_stage == 0   ? I8{1, 9, 3, 11, 5, 13, 7, 15}
               : p_stage == 1 ? I8{2, 3, 10, 11, 6, 7, 14, 15}
                              : I8{4, 5, 6, 7, 12, 13, 14, 15};
    }
};

// The lanes of a and b picked by p_mask (index L + j is lane j of b), as GCC's __builtin_shuffle
// does; clang, which builds the fuzz targets, has no two-vector shuffle with a run-time mask.
template <typename V, typename I> KST_INLINE V shuffle(V p_a, V p_b, I p_mask)
{
#if defined(__clang__)
    constexpr int L = lanesOf<V>();
    V result;
    for (int j = 0; j < L; ++j) {
        const int source = int(p_mask[j] & (2 * L - 1));
        result[j] = source < L ? p_a[source] : p_b[source - L];
    }
    return result;
#else
    return __builtin_shuffle(p_a, p_b, p_mask);
#endif
}

// The chunk's outputs from the work buffer ([sample][lane]) to each lane's output: blocks of L
// samples by L lanes are transposed in registers, the rest is copied value by value.
template <typename V, typename I> KST_INLINE void writeOutputs(const Batch &b, int c0, int m)
{
    constexpr int L = lanesOf<V>();
    // Local copies: the stores below cannot change them, so they stay in registers.
    const int lanes = b.lanes;
    const double *const buffer = b.buffer;
    double *outputs[W];
    for (int l = 0; l < lanes; ++l)
        outputs[l] = b.outputs[l] ? b.outputs[l] + c0 : nullptr;
    int i = 0;
    for (; i + L <= m; i += L) {
        for (int lane0 = 0; lane0 < lanes; lane0 += L) {
            V r[L];
#pragma GCC unroll 8
            for (int k = 0; k < L; ++k)
                r[k] = load<V>(buffer + (i + k) * W + lane0);
#pragma GCC unroll 3
            for (int stage = 0; stage < TransposeMasks<I>::Stages; ++stage) {
                const int step = 1 << stage;
#pragma GCC unroll 8
                for (int k = 0; k < L; ++k) {
                    if (k & step)
                        continue;
                    const V lo = shuffle(r[k], r[k + step], TransposeMasks<I>::low(stage));
                    const V hi = shuffle(r[k], r[k + step], TransposeMasks<I>::high(stage));
                    r[k] = lo;
                    r[k + step] = hi;
                }
            }
#pragma GCC unroll 8
            for (int k = 0; k < L; ++k) {
                const int l = lane0 + k;
                if (l >= lanes || !outputs[l])
                    continue;
                store(outputs[l] + i, r[k]);
            }
        }
    }
    for (; i < m; ++i)
        for (int l = 0; l < lanes; ++l)
            if (outputs[l])
                outputs[l][i] = buffer[i * W + l];
}

template <typename V, typename I>
KST_INLINE void runPasses(const Batch &b, int c0, int m, bool p_squares)
{
    constexpr int L = lanesOf<V>();
    constexpr int P = passLanesOf<V>();
    const int passes = (b.lanes + P - 1) / P;
    for (int pass = 0; pass < passes; ++pass) {
        const int offset = pass * P;
        switch ((std::min(P, b.lanes - offset) + L - 1) / L) {
        case 1:
            runPass<V, I, 1>(b, c0, m, pass, passes, offset, p_squares);
            break;
        case 2:
            runPass<V, I, 2>(b, c0, m, pass, passes, offset, p_squares);
            break;
        case 3:
            runPass<V, I, 3>(b, c0, m, pass, passes, offset, p_squares);
            break;
        default:
            runPass<V, I, 4>(b, c0, m, pass, passes, offset, p_squares);
            break;
        }
    }
}

// Samples of the first chunk: a whole chunk, or less so that the later chunks start on a cache
// line of the outputs when all of them lie alike (as blocks of one allocator do). Only when no
// squares are summed: their running sums take terms from the start of the block.
int firstChunk(const Batch &b)
{
    constexpr uintptr_t Line = 64;
    if (b.partials || !b.outputs)
        return Chunk;
    uintptr_t misalignment = Line;
    for (int l = 0; l < b.lanes; ++l) {
        if (!b.outputs[l])
            continue;
        const uintptr_t m = reinterpret_cast<uintptr_t>(b.outputs[l]) % Line;
        if (misalignment != Line && m != misalignment)
            return Chunk;
        misalignment = m;
    }
    if (misalignment == Line || misalignment % sizeof(double) != 0)
        return Chunk;
    return Chunk - static_cast<int>(misalignment / sizeof(double));
}

// Filters fed with silence decay into denormals; they are flushed to zero while the lanes
// filter, as in every filter of the engine. The squares are summed in the caller's arithmetic,
// as a sum over a stored output would be. Switching costs time, so it happens twice per chunk
// only when squares are summed.
template <typename V, typename I> KST_INLINE void runBatch(Batch b)
{
    if (!b.partials) {
        FlushDenormalsGuard flush;
        for (int c0 = 0, m = std::min(firstChunk(b), b.count); c0 < b.count;
             c0 += m, m = std::min(Chunk, b.count - c0)) {
            b.nextChunk = c0 + m;
            runPasses<V, I>(b, c0, m, false);
            if (b.outputs)
                writeOutputs<V, I>(b, c0, m);
        }
        return;
    }
    for (int c0 = 0; c0 < b.count; c0 += Chunk) {
        const int m = std::min(Chunk, b.count - c0);
        b.nextChunk = c0 + m;
        {
            FlushDenormalsGuard flush;
            runPasses<V, I>(b, c0, m, false);
        }
        runPasses<V, I>(b, c0, m, true);
        if (b.outputs)
            writeOutputs<V, I>(b, c0, m);
    }
}

} // namespace

int passLanes(BiquadLanes::Kernel p_kernel)
{
    return p_kernel == BiquadLanes::Kernel::Avx512 ? passLanesOf<V8>() : passLanesOf<V4>();
}

void runPortable(const Batch &p_batch)
{
    runBatch<V4, I4>(p_batch);
}

#ifdef KST_X86_KERNELS
__attribute__((target("avx2"))) void runAvx2(const Batch &p_batch)
{
    runBatch<V4, I4>(p_batch);
}

__attribute__((target("avx512f"))) void runAvx512(const Batch &p_batch)
{
    runBatch<V8, I8>(p_batch);
}
#endif

} // namespace BiquadLaneKernels
