#include "MivoDelay/DelayModule/fxMivoDelayTape.h"

#include "Common/SharedRandom.h"
#include "Core/ClearStates.h"

#include <algorithm>

fxMivoDelayTape::fxMivoDelayTape()
{
    start();
}

void fxMivoDelayTape::prepareForRate()
{
    PedalDelayFrame::prepareForRate();
    for (VoiceChain& v : voices)
        v.design();
}

void fxMivoDelayTape::reset()
{
    PedalDelayFrame::reset();
    clearBrokenStates(voices);
}

void fxMivoDelayTape::startBlock(int lines)
{
    // Left first, as the loops run: a mono block draws once.
    for (int c = 0; c < lines; ++c)
        wanderOf[c] = kLeastWander + (kMostWander - kLeastWander) * sharedrandom::uniform();
}

void fxMivoDelayTape::runDelayLoop(Channel& ch, const float* in, float* echoes, int n)
{
    const float j = wanderOf[indexOf(ch)];
    // The bounds of the line hold the wandering goal, not only the set time.
    runPlainLoop(ch, in, echoes, n, std::min(target + j, ch.line.longestDelay()));
}

void fxMivoDelayTape::shapeEchoes(int channel, float* echoes, int n)
{
    voices[channel].process(echoes, n);
}
