/*
 * Runs a fixed drive chain block by block, with the stages after the first working in place on
 * out. prepareForRate sets the filters that depend only on the sample rate, while applyParameter
 * sets the tapers, the tone and the three filters behind the switch. Those three need the knobs
 * applied again after a rate change, since prepareForRate does not touch them.
 */
#include "ORBA/Distortion/fxFulltoneOCD.h"

#include "Common/Distortion/AsymmetricFuzzFrame.h"
#include "Common/Distortion/ToneKnobTables.h"
#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kFulltoneOCDKnobs[fxFulltoneOCD::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"HP", L"LP")},
};
} // namespace

fxFulltoneOCD::fxFulltoneOCD() : FxBase(kFulltoneOCDKnobs, KnobCount)
{
    drive.setType(1);
    volume.setType(3);
    start();
}

void fxFulltoneOCD::prepareForRate()
{
    stage.prepareForRate();
    highPass.setHPF(750.0f);
    dcBlocker.DCBlockSetFc(50.0f);
    // The table of the running rate, whatever it is; the knobs applied again
    // after this redesign the band split at the new rate too.
    tone.setKnobTables(kToneKnobOCD);
}

void fxFulltoneOCD::applyParameter(int index, float x)
{
    switch (index)
    {
        case Volume: volume.setKnob(x); break;
        case Tone: tone.setKnob(x); break;
        case Drive: drive.setKnob(x); break;
        case HpLpSwitch:
            // NaN fails this test and takes the second setting.
            if (x < 0.5f)
            {
                midCut.setPK(-10.0f, 525.0f, 0.65f);
                // At 0 dB the shelf is flat; it is set rather than skipped so that the other
                // position's 6.5 dB does not linger.
                lowShelf.setLS(0.0f, 125.0f, 3.0f);
                switchLow.setLPF(1000.0f);
            }
            else
            {
                midCut.setPK(-10.0f, 825.0f, 0.65f);
                lowShelf.setLS(6.5f, 125.0f, 3.0f);
                switchLow.setLPF(1350.0f);
            }
            break;
        default: break;
    }
}

void fxFulltoneOCD::processChannel(float* in, float* out, int n)
{
    drive.process(in, out, n);
    highPass.HPF_Process(out, out, n);
    stage.run(out, n, asymmetricClipHeld);
    dcBlocker.DCBlockProcess(out, out, n);
    switchLow.LPF_Process(out, out, n);
    midCut.process(out, out, n);
    lowShelf.process(out, out, n);
    tone.process(out, out, n);
    // A factor of 1.5 is about +3.5 dB, applied before the volume taper.
    for (int i = 0; i < n; ++i)
        out[i] = out[i] * kMakeUpGain;
    volume.process(out, out, n);
}

void fxFulltoneOCD::reset()
{
    clearBrokenStates(tone, highPass, switchLow, dcBlocker, midCut, lowShelf);
}
