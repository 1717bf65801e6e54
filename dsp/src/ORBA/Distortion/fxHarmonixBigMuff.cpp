/*
 * Drives a strongly asymmetric clip curve between fixed filters, then applies tone and volume. The
 * constructor picks the taper types, prepareForRate designs the fixed filters and loads the tone
 * table, and applyParameter moves only the three knob stages. processChannel reads in once and
 * then works in place on out.
 */
#include "ORBA/Distortion/fxHarmonixBigMuff.h"

#include "Common/Distortion/ToneKnobTables.h"
#include "Core/ClearStates.h"
#include "Core/VectorOps.h"
#include "Curves/AsymmetricClipCurve.h"

namespace
{
constexpr ParameterRow kHarmonixBigMuffKnobs[fxHarmonixBigMuff::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

constexpr AsymmetricClipNumerators kMuffNumerators = {
    {-68.018837f, -6.80000591f, -2.16414714f, -0.00186388451f},
    {43.2661209f, 2.83169079f, 0.061454203f, 0.000432203349f},
};
} // namespace

float fxHarmonixBigMuff::muffClip(float x)
{
    return asymmetricClip(x, kMuffNumerators);
}

fxHarmonixBigMuff::fxHarmonixBigMuff() : FxBase(kHarmonixBigMuffKnobs, KnobCount)
{
    sustain.setType(3);
    volume.setType(6);
    start();
}

void fxHarmonixBigMuff::prepareForRate()
{
    stage.prepareForRate();
    highPass100.setHPF(100.0f);
    lowPass1500.setLPF(1500.0f);
    lowPass2000.setLPF(2000.0f);
    lowPass3100.setLPF(3100.0f);
    dcBlocker.DCBlockSet(0.997f);
    // The table of the running rate, 22050 Hz included.
    tone.setKnobTables(kToneKnobMuff);
}

void fxHarmonixBigMuff::applyParameter(int index, float x)
{
    switch (index)
    {
        case Volume: volume.setKnob(x); break;
        case Tone: tone.setKnob(x); break;
        case Sustain: sustain.setKnob(x); break;
        default: break;
    }
}

void fxHarmonixBigMuff::processChannel(float* in, float* out, int n)
{
    sustain.process(in, out, n);
    highPass100.HPF_Process(out, out, n);
    lowPass1500.LPF_Process(out, out, n);
    // The curve runs at the raised rate, so m counts samples there and need not equal n.
    stage.run(out, n, [](float* w, int m) {
        // Held to +-1 first: the curve sits at its limits long before, and the cubes cannot overflow.
        vops::clip(w, -1.0f, 1.0f, w, m);
        for (int i = 0; i < m; ++i)
            w[i] = muffClip(w[i]);
    });
    // The curve does not pass through zero, so even silence leaves it as a steady offset near
    // -1.2; this takes the offset out before tone and volume.
    dcBlocker.DCBlockProcess(out, out, n);
    lowPass2000.LPF_Process(out, out, n);
    lowPass3100.LPF_Process(out, out, n);
    tone.process(out, out, n);
    volume.process(out, out, n);
}

void fxHarmonixBigMuff::reset()
{
    // A filter added to this class must join this list too, or a non-finite sample could stay in
    // its state.
    clearBrokenStates(tone, highPass100, lowPass1500, lowPass2000, lowPass3100, dcBlocker);
}
