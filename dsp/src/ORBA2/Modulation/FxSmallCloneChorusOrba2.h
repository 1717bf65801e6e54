#pragma once

#include "Common/Modulation/ModulationModelFrame.h"
#include "Core/AutoBuffer.h"
#include "ORBA2/Modulation/BucketBrigadeStage.h"

// Electro-Harmonix Small Clone, third generation: the bucket-brigade stage
// on a triangle sweep (bent by a power of two in High) added to the dry
// signal, which always passes at unity. The swing shrinks as the rate rises;
// Low halves it. The wet signal fades in once after construction. One
// instance per channel.
class FxSmallCloneChorusOrba2 : public ModulationModelFrame
{
public:
    enum Parameter
    {
        Rate,
        Depth,
        Count
    };

    FxSmallCloneChorusOrba2();

    // Clears the line only (and whatever a non-finite sample broke).
    void reset() override;

    float rateHz() const { return rate; }
    bool high() const { return row(Depth).law.isOn(value(Depth)); }
    float levelNow() const { return level; }
    const BucketBrigadeStage& stage() const { return bbd; }

protected:
    void prepareForRate() override { bbd.prepareForRate(); }
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    BucketBrigadeStage bbd;
    AutoBuffer dry;
    AutoBuffer wet;
    float rate = 0.0f;
    float level = 0.0f;
};
