/*
 * Filters the input, applies one of two gain stages, clips and filters again, all in place in the
 * output buffer. The gain knob sets both gain stages, so the character switch only selects which
 * one runs. The clipper's gains depend on drive and circuit, and its offset target on the offset
 * knob and circuit.
 */
#include "MivoDistortion/fxMivoDistPreDist.h"

#include "Common/Distortion/ToneKnobTables.h"
#include "Core/VectorOps.h"

namespace
{
constexpr ParameterRow kMivoDistPreDistKnobs[fxMivoDistPreDist::Count] = {
    SwitchedCorners::switchRow(1.0f),
    SwitchedCorners::cornerRow(0.0f),
    SwitchedCorners::switchRow(0.0f),
    SwitchedCorners::cornerRow(1.0f),
    {nullptr, 1.0f, law::onOff(L"Vintage", L"Modern")},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.004f, law::tenths()},
    SwitchedCorners::switchRow(0.0f),
    SwitchedCorners::cornerRow(0.0f),
    SwitchedCorners::switchRow(1.0f),
    SwitchedCorners::cornerRow(1.0f),
};

// The offset knob's reach differs by circuit: wide for the quartic, a few
// thousandths for the rational curves.
float offsetFor(int circuit, float x)
{
    // The knob's centre is not a zero offset: circuit 0 gives 0.1 at x = 0.5, and circuits 1 and 2
    // cross zero only near x = 0.967.
    switch (circuit)
    {
    case 0: return (x - 0.5f) * 0.5f + 0.1f;
    case 1:
    case 2: return 0.003f * x - 0.0029f;
    case 3: return 0.0025f * x - 0.0024f;
    default: return 0.0053f * x - 0.0052f;
    }
}

constexpr float kSetARates[] = {48000.0f, 88200.0f, 96000.0f};
bool vintageUsesSetA(float rate)
{
    // Exact comparison works because these whole-number rates are represented exactly as floats.
    // Another rate, such as 44100 or 192000, returns false and gets the set B table.
    for (float r : kSetARates)
        if (rate == r)
            return true;
    return false;
}
} // namespace

fxMivoDistPreDist::fxMivoDistPreDist() : FxBase(kMivoDistPreDistKnobs, Count)
{
    // Set B's 44.1 kHz table serves every rate set A does not cover.
    computeKnobTable(kGainJCM800SetBRows, 44100.0f, vintageAt44k);
    // prepareForRate() hands this same table over without computing it again, so it has to be
    // filled here.
    vintage.setKnobData(&vintageAt44k);
    start();
}

void fxMivoDistPreDist::prepareForRate()
{
    clipping.prepareForRate();
    modern.setType(3);
    if (vintageUsesSetA(LibCommon::sampleRate))
        vintage.setKnobTables(kGainJCM800SetA);
    else
        vintage.setKnobData(&vintageAt44k);
}

void fxMivoDistPreDist::applyParameter(int index, float x)
{
    const bool on = row(index).law.isOn(x);
    switch (index)
    {
    case InputHighPassOn: inputSide.setHighPassOn(on); break;
    case InputHighPass: inputSide.setHighPassKnob(x); break;
    case InputLowPassOn: inputSide.setLowPassOn(on); break;
    case InputLowPass: inputSide.setLowPassKnob(x); break;
    case Character: vintageOn = on; break;
    case Gain:
        // The modern stage's knob is squeezed into 0.1..1 while the vintage one uses the full
        // travel: x = 0.5 sets 0.55 and 0.5.
        modern.setKnob(0.9f * x + 0.1f);
        vintage.setKnob(x);
        break;
    case Drive:
        driveDb = 24.0f * x - 12.0f;
        applyGains();
        break;
    case Offset:
        keepValue(Offset, x); // an offset outside 0..1 is stored as held
        applyOffset();
        break;
    case Circuit:
        // The new circuit must be in place before the two calls below, since both look up their
        // values by clipping.circuit().
        clipping.setCircuit(designerCircuitOf(x));
        applyGains();
        applyOffset();
        break;
    case OutputHighPassOn: outputSide.setHighPassOn(on); break;
    case OutputHighPass: outputSide.setHighPassKnob(x); break;
    case OutputLowPassOn: outputSide.setLowPassOn(on); break;
    case OutputLowPass: outputSide.setLowPassKnob(x); break;
    default: break;
    }
}

void fxMivoDistPreDist::applyGains()
{
    const CircuitGains& g = kDesignerCircuitGains[clipping.circuit()];
    // Drive adds its -12..+12 dB before the clipping only; the gain after it stays the circuit's
    // own, so driving harder is not compensated.
    clipping.setGainsDb(g.preDb + driveDb, g.postDb);
}

void fxMivoDistPreDist::applyOffset()
{
    // Reads the stored knob instead of taking an argument, because a circuit change also comes
    // through here and its x is not an offset.
    clipping.setOffsetTarget(offsetFor(clipping.circuit(), value(Offset)));
}

void fxMivoDistPreDist::processChannel(float* in, float* out, int n)
{
    // Every later stage works on out, so a separate input buffer is copied once and then left
    // unchanged.
    if (in != out)
        vops::copy(in, out, n);
    inputSide.process(out, n);
    if (vintageOn)
        vintage.process(out, out, n);
    else
        modern.process(out, out, n);
    clipping.process(out, n);
    outputSide.process(out, n);
}

void fxMivoDistPreDist::reset()
{
    inputSide.clearBrokenStates();
    outputSide.clearBrokenStates();
    if (!vintage.stateIsFinite())
        vintage.reset();
    clipping.clearBrokenStates();
}

std::wstring fxMivoDistPreDist::customText(int index, float value)
{
    // Corner knobs show the corner actually held by their filter pair, which above 1 is the
    // previous one, so value is ignored for them.
    switch (index)
    {
    case InputHighPass: return SwitchedCorners::cornerText(inputSide.highPassHz());
    case InputLowPass: return SwitchedCorners::cornerText(inputSide.lowPassHz());
    case OutputHighPass: return SwitchedCorners::cornerText(outputSide.highPassHz());
    case OutputLowPass: return SwitchedCorners::cornerText(outputSide.lowPassHz());
    default: return tenthsText(value);
    }
}
