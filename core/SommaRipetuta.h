#pragma once
// x after k additions x = x + s, with the very bits of the k additions done
// one by one, found in a few steps per power of two that x crosses instead of
// k steps. The sampler builds its points by repeated addition; this lets each
// block of samples find its first point on its own, so the blocks can be
// sampled on several threads with the bits of a sampling in order.

#include <cstdint>

namespace varenko {

// x after k additions of s, for s finite and x zero or of the sign of s (as
// the sampler's points are: they start at 0). Exact: the result has the bits
// of the loop "for k times: x = x + s" under round-to-nearest-even.
double repeatedSum(double x, double s, std::uint64_t k);

}  // namespace varenko
