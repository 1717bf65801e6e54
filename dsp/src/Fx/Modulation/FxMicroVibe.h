#pragma once

#include "Common/Modulation/FirstGenModulationFrame.h"
#include "Common/VoiceChain.h"
#include "Fx/Modulation/AllPassCore.h"

// Mini vibe: the swept all-pass core with feedback, through the voice chain.
// Parameter 3 is kept and shown only: it never had a sound of its own.
class FxMicroVibe : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        Rate,
        Feedback,
        Depth,
        Unused,
        Count
    };

    FxMicroVibe();
    // The all-pass states carry on across a power cycle; only a broken state is cleared.
    void reset() override;

    const AllPassCore& allPass() const { return core; }

protected:
    void prepareForRate() override { voice.design(); }
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    AllPassCore core;
    VoiceChain voice;
};
