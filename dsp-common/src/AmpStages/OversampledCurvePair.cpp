/*
 * Allocates, tunes and clears the state that the header's run templates work on.
 */
#include "AmpStages/OversampledCurvePair.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"

OversampledCurvePair::OversampledCurvePair()
{
    // Grown up front, so runs of up to kMaxChunkSamples never allocate.
    work.growTo(kMaxChunkSamples * kFactor);
}

void OversampledCurvePair::setUpForRate()
{
    aa1.setUpSampleFactor(kFactor);
    aa2.setUpSampleFactor(kFactor);
}

void OversampledCurvePair::setBlocker(float designHz)
{
    blocker.DCBlockSetFc(designHz);
    blocking = true;
}

void OversampledCurvePair::reset()
{
    clearStates(aa1, aa2, blocker);
}
