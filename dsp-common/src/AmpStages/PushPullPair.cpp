#include "AmpStages/PushPullPair.h"

#include "Core/BlockChunk.h"
#include "Core/VectorOps.h"

PushPullPair::PushPullPair()
{
    mirror.growTo(kMaxChunkSamples * 2);
}

void PushPullPair::process(float* w, int m, bool pushPull)
{
    float* inverted = mirror.growTo(m);
    if (pushPull)
        vops::scale(w, -1.0f, inverted, m);
    else
        vops::clear(inverted, m);
    b.vDSP_rationalBiasProcess(inverted, inverted, m);
    a.vDSP_rationalBiasProcess(w, w, m);
    vops::sub(w, inverted, w, m);
}
