/*
 * Runs a three-knob spring reverb on the frame it derives from: the constructor hands over fixed
 * settings and the order of application, and applyParameter translates the knobs into the frame's
 * targets.
 */
#include "ORBA2/Reverb/SpringReverb/Fx63SpringOrba2.h"

namespace
{
constexpr ParameterRow kFx63SpringOrba2Parameters[Fx63SpringOrba2::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
// The mix first, then the decay and the tone.
constexpr int kFx63SpringOrba2Order[Fx63SpringOrba2::Count] = {Fx63SpringOrba2::Mix, Fx63SpringOrba2::Decay,
                                                               Fx63SpringOrba2::Tone};
} // namespace

Fx63SpringOrba2::Fx63SpringOrba2() : ThirdGenSpringFrame(kFx63SpringOrba2Parameters, Count, 2.0f, 4.4f, 2.5f)
{
    setDelayTarget(kLoopDelay);
    setApplicationOrder(kFx63SpringOrba2Order);
    start();
}

void Fx63SpringOrba2::applyParameter(int index, float x)
{
    switch (index)
    {
    // The loop gain runs from 0.6 to 0.95, staying below 1 so that the tail dies away.
    case Decay:
        setRoom(0.8f + 0.15f * x, 12000.0f);
        setLoopGain(0.35f * x + 0.6f);
        setLevels(3.6f * x + 3.4f, tailLevel());
        setInputTarget(0.5f);
        break;
    case Mix:
    {
        // x = 0.5 gives v = 0.415 and the targets 0.83 and 1; x = 1 gives v = 0.73 and the targets
        // 1 and 0.54.
        const float v = 0.63f * x + 0.1f;
        if (v <= 0.5f)
            setMixTargets(2.0f * v, 1.0f);
        else
            setMixTargets(1.0f, 1.0f - 2.0f * (v - 0.5f));
        break;
    }
    case Tone: setTone(x < 0.5f ? (1.0f - 2.0f * x) * 6.0f + 3.0f : 3.0f, 12.0f * x - 9.0f); break;
    default: break;
    }
}
