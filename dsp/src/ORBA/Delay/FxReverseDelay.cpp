#include "ORBA/Delay/FxReverseDelay.h"

#include "Common/DelayTimeKnob.h"
#include "Core/ClearStates.h"
#include "Core/UnitRange.h"
#include "ORBA/Delay/NineSecondLine.h"

#include <cmath>

namespace
{
constexpr ParameterRow kParameters[FxReverseDelay::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::custom()},
    {nullptr, 1.0f, law::onOff(L"OFF", L"ON")},
};

double freeSeconds(float x)
{
    return 0.9 * static_cast<double>(x) + 0.1;
}
} // namespace

FxReverseDelay::FxReverseDelay() : FxBase(kParameters, Count)
{
    line.resize(kNineSecondLine);
    valueTextFollowsRows = true;
    start();
    delay = target;
    last = 0.0f;
    // The level starts at half until the level knob is applied again (a new
    // value or a rate change), as players have always heard it.
    level = 0.5f;
}

void FxReverseDelay::prepareForRate()
{
    line.resize(nineSecondLineLength(line.length(), LibCommon::sampleRate));
    line.restart();
    line.clear();
    // The ramp has just been rebuilt for the rate: a running fade ends here.
    reader.restart(0);
}

void FxReverseDelay::applyTime()
{
    const float x = value(Time);
    const float wanted = syncSwitch <= 0.5f ? delaytime::noteSamples(notes, x, bpm())
                                            : delaytime::freeSamples(freeSeconds(x));
    // The whole note at a slow tempo would not fit the line.
    target = delaytime::held(wanted, line.longestDelay());
}

void FxReverseDelay::applyParameter(int index, float x)
{
    switch (index)
    {
    case Level: level = x; break;
    case Feedback: feedback = x; break;
    case Tone: tone.setLPF(6000.0f * x + 500.0f); break;
    case Time: applyTime(); break;
    case Sync:
        syncSwitch = x;
        applyTime();
        break;
    default: break;
    }
}

std::wstring FxReverseDelay::customText(int, float x)
{
    x = clampUnit(x);
    if (syncSwitch <= 0.5f)
        return notes.getBPMName(x);
    return delaytime::millisecondsText(delaytime::freeSamples(freeSeconds(x)));
}

IFxCommon::TypeAndValueList FxReverseDelay::getParameterTypeAndValueList(int index)
{
    return {index == Sync ? 1 : 0, {0.0f, 1.0f}};
}

void FxReverseDelay::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        delay = delaytime::glide(delay, target, 5e-5);
        if (std::fabs(target - delay) < 1e-5f)
            delay = target;
        line.write(in[i] + feedback * last);
        last = reader.next(line.data(), line.length(), line.newestIndex(), delay, ramp.data, rampSamples());
        out[i] = in[i] + last * level;
    }
    tone.process(out, out, n);
    // The dry sum reads the input again after the output was written.
    for (int i = 0; i < n; ++i)
        out[i] = out[i] + in[i];
}

void FxReverseDelay::reset()
{
    line.clear();
    if (!std::isfinite(last))
        last = 0.0f;
    clearBrokenStates(tone);
}

void FxReverseDelay::onBpmChanged()
{
    line.clear();
    applyTime();
    delay = target;
}
