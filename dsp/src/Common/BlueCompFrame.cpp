/*
 * Maps the knobs common to both pedals onto the tone shelf and the detector, and hands level and
 * threshold to the derived class.
 */
#include "Common/BlueCompFrame.h"

#include "Common/CompressorKnobLaws.h"
#include "Core/ClearStates.h"

namespace
{
constexpr float kBlueCompFrameReleaseSeconds = 0.25f;

// Rows follow the order of the Parameter enum, because applyParameter switches on the same index.
constexpr ParameterRow kBlueCompFrameKnobs[BlueCompFrame::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.48f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};
} // namespace

BlueCompFrame::BlueCompFrame() : CompressorFrame(kBlueCompFrameKnobs, Count, 0)
{
}

void BlueCompFrame::prepareForRate()
{
    // No knob sets the release, so applyParameter never touches this share.
    envelope.setReleaseShare(compressorShare(kBlueCompFrameReleaseSeconds));
}

void BlueCompFrame::applyParameter(int index, float x)
{
    switch (index)
    {
    case Level: applyLevel(x); break;
    case Tone: designPedalToneShelf(tone, x); break;
    case Attack:
        // Kept in seconds for attackSeconds(); the detector gets only the share.
        attackTime = pedalAttackSeconds(x);
        envelope.setAttackShare(compressorShare(attackTime));
        break;
    case Threshold: applyThreshold(x); break;
    default: break;
    }
}

void BlueCompFrame::reset()
{
    envelope.clearBrokenStates();
    clearBrokenStates(tone);
}
