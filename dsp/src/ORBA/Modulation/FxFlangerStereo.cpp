/*
 * Maps three knobs onto the shared swept flanger frame, with the centre delay and feedback fixed.
 * Rate, mix and swing are handed over as targets; the constructor silences the mix before start(),
 * and prepareForRate sets the centre for the current sample rate.
 */
#include "ORBA/Modulation/FxFlangerStereo.h"

#include "Common/Modulation/FlangerLaws.h"

namespace
{
constexpr ParameterRow kFlangerStereoParameters[FxFlangerStereo::Count] = {
    {nullptr, 0.1f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};
constexpr int kFlangerStereoOrder[FxFlangerStereo::Count] = {FxFlangerStereo::Rate, FxFlangerStereo::Depth,
                                                             FxFlangerStereo::Mix};
constexpr double kFlangerStereoCentreSeconds = 0.0041;
} // namespace

FxFlangerStereo::FxFlangerStereo() : SweptFlangerFrame(kFlangerStereoParameters, Count)
{
    // The wet part fades in from silence.
    pair.mix.jumpTo(0.0f);
    settings.feedback = kFeedback;
    setApplicationOrder(kFlangerStereoOrder);
    start();
}

void FxFlangerStereo::prepareForRate()
{
    pair.reset();
    // The centre is held in samples, 196.8 at 48 kHz, so it has to be computed again for a new
    // rate. It lies 0.1 ms above a 4 ms swing, which keeps the delay above zero.
    settings.centre = flangerlaws::samplesOf(kFlangerStereoCentreSeconds);
}

void FxFlangerStereo::applyParameter(int index, float x)
{
    switch (index)
    {
    case Rate: pair.rate.setTarget(flangerlaws::linearRate(x)); break;
    case Mix: pair.mix.setTarget(x); break;
    case Depth: pair.swing.setTarget(flangerlaws::fourMsSwing(x)); break;
    default: break;
    }
}
