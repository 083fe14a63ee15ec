#ifndef PERWEIGHTING_H
#define PERWEIGHTING_H

#include <array>

// The three frequency weightings of the measured levels, and one value per weighting, so that
// what is done for Z, A and C is written once.
enum Weighting { WeightingZ, WeightingA, WeightingC, WeightingCount };

template <typename T> using PerWeighting = std::array<T, WeightingCount>;

#endif // PERWEIGHTING_H
