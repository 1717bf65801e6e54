/*
 * Cancels hum by passing each channel through a comb whose delay is one mains period. A rate
 * change sizes the comb's history; the knobs then set its delay and gain.
 */
#include "ORBA/HumReduction/fxHumReduct.h"

#include "Core/LibCommon.h"

namespace
{
constexpr ParameterRow kHumReductKnobs[fxHumReduct::KnobCount] = {
    {nullptr, 1.0f, law::onOff(L"60Hz", L"50Hz", SwitchRule::AtLeast, 0.5f)},
    {nullptr, 1.0f, law::tenths()},
};
} // namespace

fxHumReduct::fxHumReduct() : FxBase(kHumReductKnobs, KnobCount)
{
    valueTextFollowsRows = true;
    start();
}

int fxHumReduct::period(float rate, float mainsHz)
{
    // At 48000 Hz a 60 Hz mains gives 800 samples; at 22050 Hz the quotient 367.5 becomes 367.
    return static_cast<int>(rate / mainsHz);
}

void fxHumReduct::prepareForRate()
{
    // Sized here, on a rate change, never while processing; the new rate starts from silence.
    historySamples = static_cast<int>(0.5f * LibCommon::sampleRate);
    // Half a second holds 25 periods of 50 Hz, so either mains period fits.
    comb.setCapacity(historySamples);
}

void fxHumReduct::applyParameter(int index, float value)
{
    if (index == MainsFrequency)
    {
        mains = row(index).law.isOn(value) ? 60.0f : 50.0f;
        // The delay counts samples, so it fits only the rate it was computed for.
        comb.setPeriod(period(LibCommon::sampleRate, mains));
    }
    else if (index == Amount)
        comb.setGain(static_cast<float>(0.6 * static_cast<double>(value)));
}

void fxHumReduct::processChannel(float* in, float* out, int samples)
{
    comb.process(in, out, samples);
}

IFxCommon::TypeAndValueList fxHumReduct::getParameterTypeAndValueList(int index)
{
    if (index == MainsFrequency)
        return {1, {0.0f, 1.0f}};
    return FxBase::getParameterTypeAndValueList(index);
}
