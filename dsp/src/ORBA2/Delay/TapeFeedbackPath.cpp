/*
 * Designs, runs, clears and checks the filter chains that colour each repeat in a tape loop and in
 * a drum loop. The designs depend on the sample rate, so they have to run again when it changes.
 */
#include "ORBA2/Delay/TapeFeedbackPath.h"

#include "Core/ClearStates.h"

void TapeFeedbackPath::design(float lowPassHz, float highPassHz)
{
    lowPass.setLPF(lowPassHz);
    highPass.setHPF(highPassHz);
    shelf.setHS(-1.0f, 100.0f, 4.0f);
    topNotch.setPK(-12.0f, 13000.0f, 1.0f);
    presence.setPK(1.6f, 1300.0f, 0.25f);
}

float TapeFeedbackPath::process(float x)
{
    // The one-pole filters work on blocks, so x serves as a block of one, filtered in place.
    lowPass.LPF_Process(&x, &x, 1);
    highPass.HPF_Process(&x, &x, 1);
    return presence.tick(topNotch.tick(shelf.tick(x)));
}

void TapeFeedbackPath::clearState()
{
    clearStates(lowPass, highPass, shelf, topNotch, presence);
}

bool TapeFeedbackPath::stateIsFinite() const
{
    // One broken section is enough to return false.
    return lowPass.stateIsFinite() && highPass.stateIsFinite() && shelf.stateIsFinite() && topNotch.stateIsFinite()
           && presence.stateIsFinite();
}

void DrumFeedbackPath::design()
{
    lowPass.setLPF(1500.0f);
    highPass.setHPF(100.0f);
    lift.setPK(1.0f, 800.0f, 0.7f);
}

float DrumFeedbackPath::process(float x)
{
    lowPass.LPF_Process(&x, &x, 1);
    highPass.HPF_Process(&x, &x, 1);
    return lift.tick(x);
}

void DrumFeedbackPath::clearState()
{
    clearStates(lowPass, highPass, lift);
}

bool DrumFeedbackPath::stateIsFinite() const
{
    return lowPass.stateIsFinite() && highPass.stateIsFinite() && lift.stateIsFinite();
}
