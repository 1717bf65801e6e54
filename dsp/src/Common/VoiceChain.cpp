/*
 * Four biquads run in series: each section filters what the one before it wrote into the buffer,
 * and the designs must be set before process().
 */
#include "Common/VoiceChain.h"

void VoiceChain::design()
{
    sections[0].setHP(0.0f, 80.0f, 1.24f);
    sections[1].setPK(-4.05f, 251.0f, 1.0f);
    sections[2].setPK(1.92f, 774.0f, 0.38f);
    sections[3].setPK(-2.69f, 1600.0f, 1.0f);
}

void VoiceChain::designDm3()
{
    // Sections 1 and 2 keep these peaks; the two lines below replace only the ends.
    design();
    sections[0].setHP(0.0f, 100.0f, 1.0f);
    sections[kSections - 1].setLP(0.0f, 4000.0f, 1.0f);
}

void VoiceChain::process(float* signal, int n)
{
    for (FiltBiquad& s : sections)
        s.process(signal, signal, n);
}

void VoiceChain::reset()
{
    for (FiltBiquad& s : sections)
        s.reset();
}

bool VoiceChain::stateIsFinite() const
{
    for (const FiltBiquad& s : sections)
        if (!s.stateIsFinite())
            return false;
    return true;
}
