/*
 * Routes two knobs to the threshold and band speeds of NoisegateFrame, which is told to key on the
 * side chain; the third knob changes nothing here.
 */
#include "Fx/Misc/fxNoisegate.h"

namespace
{
constexpr ParameterRow kNoisegateKnobs[fxNoisegate::KnobCount] = {
    {nullptr, 0.3f, law::tenths()},
    {nullptr, 0.16f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
};
} // namespace

fxNoisegate::fxNoisegate() : NoisegateFrame(kNoisegateKnobs, KnobCount, Key::SideChain)
{
    start();
}

void fxNoisegate::applyParameter(int index, float value)
{
    if (index == Threshold)
        setThreshold(value);
    else if (index == ResponseSpeed)
        setBandSpeeds(value, true);
}
