#pragma once

#include "Common/VoiceChain.h"
#include "Fx/Modulation/ChorusFrame.h"

// The analog chorus without its tone filter, with a switchable voice chain
// ("Analog1" in, "Analog2" out) on each output.
class FxChorusTesk : public ChorusFrame
{
public:
    enum Parameter
    {
        Rate,
        Mix,
        Depth,
        Voicing,
        Count
    };

    FxChorusTesk();
    void reset() override;

    bool voiced() const { return voicing; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void finishChannel(int channel, float* out, int n) override;

private:
    VoiceChain chains[2];
    bool voicing = false;
};
