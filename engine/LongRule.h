#pragma once
// What is long: the one rule, asked wherever a profile or a curve of it is
// treated apart for its length. A profile of longSamples samples or more is
// long, and so is each of its curves (one point per sample).
// - The plot commands sample and draw a long profile off the window's
//   thread, as long steps (ui/LongSteps.h): it takes milliseconds on all
//   cores and far more on a machine with few.
// - The rasteriser draws a long curve on the team's threads (engine/Team.h,
//   ui/Rasteriser.h).
// - A picture keeps the storage of a long curve across a clear, for the next
//   plot of the same N (ui/PictureArea.h): its pages are then neither given
//   back on the window's thread nor faulted in afresh by the drawing threads.
// - A picture draws a long curve again from its samples, at a zoom or ratio
//   its kept runs were not drawn at, as a long step (ui/PictureArea.h).
// Below it each of these costs more than it spares: a worker's hand-over,
// threads woken for a fraction of a millisecond's work, storage held for a
// curve that is quickly made again.
// Not this rule: the sampler's block (SamplingOptions::samplesPerBlock, a
// thread's unit of work and the interval at which a stop is seen) and the
// most points a picture keeps to draw afresh (PictureArea::recordCapPoints, a
// bound on memory).

#include <cstddef>

namespace varenko {

inline constexpr std::size_t longSamples = std::size_t{1} << 17;

// Whether a profile of that many samples, or a curve of that many points, is
// long.
constexpr bool isLong(std::size_t samples) { return samples >= longSamples; }
// The same for a count not yet whole, such as N + 2 from the field of N; not
// a number is not long.
constexpr bool isLong(double samples) { return samples >= static_cast<double>(longSamples); }

}  // namespace varenko
