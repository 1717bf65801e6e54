#pragma once

// Up to kLanes second-order float sections in series, run in one pass: lane j
// holds section j and works on sample i - j while lane 0 takes sample i, so
// the lanes' recursions run side by side instead of one after another. Every
// lane does its section's own arithmetic (y = c0 x + c1 x1 + c2 x2 - d1 y1 -
// d2 y2, in that order, in float), so the output is that of the sections run
// one after another over the block, to the bit. Chains of up to six sections
// run lane by lane in scalars, longer ones in vectors of eight lanes.
namespace sectionchain
{
constexpr int kLanes = 32;

struct Lanes
{
    alignas(32) float c0[kLanes], c1[kLanes], c2[kLanes], d1[kLanes], d2[kLanes];
    // Per section: the two inputs and two outputs before the block; after it,
    // those before the block's end.
    alignas(32) float x1[kLanes], x2[kLanes], y1[kLanes], y2[kLanes];
};

// n samples of in through `sections` (1..kLanes) lanes into out; out may be
// in (output sample i is written after input sample i was read). The lanes'
// histories are left as they stand after the block.
void run(Lanes& lanes, int sections, const float* in, float* out, int n);
} // namespace sectionchain
