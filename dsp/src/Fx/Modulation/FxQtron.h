#pragma once

#include "Common/Modulation/EnvelopeFilterFrame.h"

// Envelope filter after the Q-Tron: the whole input is filtered, and the
// follower listens to the input itself.
class FxQtron : public EnvelopeFilterFrame
{
public:
    enum Parameter
    {
        Mode,
        Direction,
        Range,
        Resonance,
        FollowerGain,
        StoredOnly, // kept for the stored format; no stage reads it
        Count
    };

    FxQtron();

protected:
    void processChannel(float* in, float* out, int samples) override;
};
