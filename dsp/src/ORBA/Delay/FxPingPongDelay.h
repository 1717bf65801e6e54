#pragma once

#include "Delay/DelayLine.h"
#include "Core/FxBase.h"
#include "Tempo/DelayBPM.h"

// The stereo ping-pong delay: a line per side, each with its own time, whose
// feedback crosses over so every repeat changes side. One smoothed level sets
// both echoes; the dry signal passes at unity. A mono block feeds both lines
// and hears the mean of the two echoes.
class FxPingPongDelay : public FxBase
{
public:
    enum Parameter
    {
        LeftTime,
        RightTime,
        Feedback,
        Level,
        Sync, // 0 = on: the times follow the tempo
        Count
    };

    FxPingPongDelay();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    void reset() override;
    void onBpmChanged() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    // Views for tests.
    float targetDelay(int side) const { return sides[side].target; }
    float currentDelay(int side) const { return sides[side].delay; }
    float echoGain() const { return gain; }
    int lineLength() const { return sides[0].line.length(); }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct Side
    {
        PedalDelayLine line;
        DelayBPM notes;
        float delay = 0.0f;
        float target = 0.0f;
        float last = 0.0f;
    };

    void applyTime(int side);
    float freeOrNote(Side& s, float x);

    Side sides[2];
    float feedback = 0.0f;
    float level = 0.0f;
    float gain = 0.0f;
    float syncSwitch = 1.0f;
};
