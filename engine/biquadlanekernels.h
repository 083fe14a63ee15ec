#ifndef BIQUADLANEKERNELS_H
#define BIQUADLANEKERNELS_H

// The vector code behind BiquadLanes: a batch of up to BiquadLanes::Width cascades, laid out lane
// by lane, filtered chunk by chunk with the vectors of one instruction set. The kernels take their
// whole batch from the caller and keep no state of their own.

#include "biquadcascade.h"

namespace BiquadLaneKernels
{

constexpr int W = BiquadLanes::Width;
constexpr int Chunk = BiquadLanes::Chunk;
static_assert(Chunk % SquareSumWays == 0, "chunks start on a new round of the running sums");

// How a section's numerator is evaluated over the lanes of one pass.
// Reuse: b1 = 0 and b2 = -b0 in every lane (every band-pass section). b2*w[n-2] is then exactly
//   -(b0*w[n-2]), the product taken two samples before, and b0*w + b2*w2 is exactly
//   b0*w - b0*w2: one multiplication less, the same bits.
// NoB1: b1 = 0 in every lane; the b1 term is an exact zero and is left out.
// WithB1: the whole expression.
enum SectionMode : unsigned char { Reuse, NoB1, WithB1 };

// Coefficients are laid out [section][b0,b1,b2,a1,a2][lane], the state [section][w1,w2][lane],
// the work buffer [sample][lane]; all with W lanes.
struct Batch {
    int count;
    int lanes;
    int sections;
    const double *coefficients;
    double *state;
    const unsigned char *modes; // [section][pass]
    int sourceCount;
    const double *const *sources;
    const unsigned long long *masks; // [source][lane]: all ones where the lane takes the source
    double *buffer;
    double *const *outputs; // [lane], may be null
    double *partials;       // [way][lane], or null
    bool prefetch;          // whether the outputs of the next chunk are fetched ahead
    int nextChunk;          // start of the chunk after the one being filtered
};

// The outputs of the next chunk are fetched into the caches while this chunk is filtered, the
// lanes spread over the sections (after section s, lanes s, s + sections, ...): the outputs of a
// whole second of audio are larger than the caches, and the stores of the transposed outputs
// otherwise wait for each line to arrive. They are fetched into the outer caches (low temporal
// locality), leaving the first level to the work buffer and the coefficients. Only for more
// outputs than the processor's own prefetcher follows well: for the ten outputs of one bank
// fetching ahead measured slower, for the thirty of three banks clearly faster.
constexpr int PrefetchedStreams = 16;

// Lanes filtered together in one pass by the kernel's vectors.
int passLanes(BiquadLanes::Kernel p_kernel);

// The variants are chosen by an explicit test of the processor rather than by the loader's
// function multi-versioning: no resolver runs before the program (and a sanitizer's runtime) has
// started.
void runPortable(const Batch &p_batch);

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KST_X86_KERNELS 1
void runAvx2(const Batch &p_batch);
void runAvx512(const Batch &p_batch);
#endif

} // namespace BiquadLaneKernels

#endif // BIQUADLANEKERNELS_H
