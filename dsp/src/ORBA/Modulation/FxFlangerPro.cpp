/*
 * Maps five knobs onto the targets and settings of the shared swept flanger frame, which does the
 * audio work. Rate and swing are set as targets, while centre, feedback and polarity are written
 * directly. Depth and Delay are coupled: the swing limit depends on the centre, so a change of
 * either one recomputes the swing.
 */
#include "ORBA/Modulation/FxFlangerPro.h"

#include "Common/Modulation/FlangerLaws.h"
#include "Common/Modulation/FlangerPolarity.h"
#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kFlangerProParameters[FxFlangerPro::Count] = {
    {nullptr, 0.4f, law::tenths()}, {nullptr, 0.6f, law::tenths()},         {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()}, {nullptr, 0.0f, flangerpolarity::kLaw},
};
constexpr int kFlangerProOrder[FxFlangerPro::Count] = {FxFlangerPro::Rate, FxFlangerPro::Depth, FxFlangerPro::Feedback,
                                                       FxFlangerPro::Polarity, FxFlangerPro::Delay};
// The swing never passes the centre nor this.
constexpr float kLongestSwingSeconds = 0.004f;
} // namespace

FxFlangerPro::FxFlangerPro() : SweptFlangerFrame(kFlangerProParameters, Count)
{
    // The wet part fades in from silence.
    pair.mix.jumpTo(0.0f);
    pair.mix.setTarget(flangerpolarity::kWetShare);
    settings.boundedLoop = true;
    valueTextFollowsRows = true;
    setApplicationOrder(kFlangerProOrder);
    start();
}

void FxFlangerPro::applyDepth(float x)
{
    // At 48 kHz the limit is 192 samples. A 1 ms centre is 48 samples, so full depth swings by 48
    // and the delay just reaches zero instead of passing it.
    const float longest = kLongestSwingSeconds * sampleRate;
    if (settings.centre <= longest)
        pair.swing.setTarget(x * settings.centre);
    else
        pair.swing.setTarget(flangerlaws::fourMsSwing(x));
}

void FxFlangerPro::applyParameter(int index, float x)
{
    switch (index)
    {
    case Rate: pair.rate.setTarget(static_cast<float>(static_cast<double>(audioTaper(x)) * 9.0 + 1.0)); break;
    case Depth: applyDepth(x); break;
    case Delay:
        // Knob 0.5 gives a 2.1 ms centre. Depth is applied again afterwards because its limit has
        // moved; Delay also comes last in the application order, so the final swing matches the
        // final centre.
        settings.centre = flangerlaws::samplesOf(0.004 * static_cast<double>(x) + 0.0001);
        applyDepth(value(Depth));
        break;
    case Feedback: settings.feedback = x; break;
    case Polarity: settings.subtract = row(Polarity).law.isOn(x); break;
    default: break;
    }
}

IFxCommon::TypeAndValueList FxFlangerPro::getParameterTypeAndValueList(int index)
{
    if (index == Polarity)
        return {1, {0.0f, 1.0f}};
    return SweptFlangerFrame::getParameterTypeAndValueList(index);
}
