/*
 * Plays one spring tank from three knobs, with the remaining tank parameters fixed by a voicing
 * table. On a rate change the tank is emptied, told of the new rate and given the table, after
 * which the knob values have to be applied on top. Audio goes through the base class's fade and
 * then piece by piece into the tank.
 */
#include "ORBA/Reverb/SpringReverb/Fx63Spring.h"

#include "ORBA/Reverb/SpringReverb/SpringTankSettings.h"
#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kFx63SpringParameters[Fx63Spring::Count] = {
    {nullptr, 0.288f, law::tenths()},
    {nullptr, 0.712f, law::tenths()},
    {nullptr, 0.602f, law::tenths()},
};

// The tank's voicing; the knobs replace levels, wet, tone and room size at once.
constexpr SpringTankSetting kFx63SpringVoicing[] = {
    {springrevb::SpringLevel, 0.288f},
    {springrevb::ReverbLevel, 0.5f},
    {springrevb::Feedback, 0.436f},
    {springrevb::Delay, 0.534f},
    {springrevb::Type, 0.0f},
    {springrevb::Shelf1Low, 0.0f},
    {springrevb::Shelf1High, 0.5f},
    {springrevb::Shelf1Hz, 0.397f},
    {springrevb::Shelf2Low, 0.5f},
    {springrevb::Shelf2High, 0.644f},
    {springrevb::Shelf2Hz, 0.479f},
    {springrevb::ReverbShelfLow, 0.397f},
    {springrevb::ReverbShelfHigh, 0.6f},
    {springrevb::ReverbShelfHz, 0.712f},
    {springrevb::ToneHz, 0.6f},
    {springrevb::TailRoom, 0.795f},
    {springrevb::TailDamping, 0.151f},
    {springrevb::TailWidth, 0.808f},
    {springrevb::TailWet, 0.5f},
    {springrevb::TailDry, 0.329f},
};
} // namespace

Fx63Spring::Fx63Spring() : FxBase(kFx63SpringParameters, Count)
{
    start();
}

void Fx63Spring::prepareForRate()
{
    reset();
    spring.onSampleRateChanged();
    applyTankSettings(spring, kFx63SpringVoicing);
}

void Fx63Spring::applyParameter(int index, float x)
{
    switch (index)
    {
    // One knob moves three tank values together: the default 0.288 gives spring level 0.2576,
    // reverb level 0.572 and tail room 0.6576. At 0 they still stand at 0.2, 0.5 and 0.6.
    case Depth:
        spring.setParameter(springrevb::SpringLevel, static_cast<float>(0.2 * x + 0.2));
        spring.setParameter(springrevb::ReverbLevel, static_cast<float>(0.25 * x + 0.5));
        spring.setParameter(springrevb::TailRoom, static_cast<float>(0.2 * x + 0.6));
        break;
    // The voicing table has no entry for Wet, so in this class only this knob sets it.
    case Mix: spring.setParameter(springrevb::Wet, audioTaper(x)); break;
    case Tone: spring.setParameter(springrevb::ToneHz, x); break;
    default: break;
    }
}

void Fx63Spring::reset()
{
    spring.resetLines();
    spring.clearBrokenStates();
}

void Fx63Spring::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        forEachPairPiece(param.ppInputs, param.ppOutputs, channels, param.iSamples,
                         [&](float* const* in, float* const* out, int n) { spring.processBlock(in, out, channels, n); });
    });
}
