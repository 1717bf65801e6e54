#pragma once

#include "Common/VoiceChain.h"
#include "Fx/Delay/FirstGenerationDelayFrame.h"

// "DelayTesk": the vintage delay's loop at 100 ms to 1 s, with a switch that
// turns the jitter and the voice chain on and off.
class FxDelayTesk : public FirstGenerationDelayFrame
{
public:
    enum Parameter
    {
        Time,
        Feedback,
        Level,
        Sync, // on at 0.5 and above
        Analog,
        Count
    };

    FxDelayTesk();

protected:
    float freeDelay(float x) const override;
    void startBlock() override;
    void finishPiece(const float* in, float* out, int n) override;
    void prepareMember() override { voicing.design(); }
    void clearBrokenMemberStates() override { voicing.clearState(); }
    void applyParameter(int index, float value) override;

private:
    VoiceChain voicing;
    bool analog = true;
};
