#include "ORBA/Delay/FxDelayBasic.h"

#include "Common/DelayTimeKnob.h"
#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "ORBA/Delay/NineSecondLine.h"

#include <cmath>

namespace
{
constexpr ParameterRow kParameters[FxDelayBasic::Count] = {
    {nullptr, 0.6f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 1.0f, law::onOff(L"OFF", L"ON")},
};

// Level and feedback before the time, the switch before the tone.
constexpr int kOrder[FxDelayBasic::Count] = {2, 1, 0, 4, 3};

double freeSeconds(float x)
{
    return 0.999 * static_cast<double>(x) + 0.001;
}
} // namespace

FxDelayBasic::FxDelayBasic() : FxBase(kParameters, Count)
{
    line.resize(kNineSecondLine);
    shelf.reserveBlock(kMaxChunkSamples);
    valueTextFollowsRows = true;
    setApplicationOrder(kOrder);
    start();
}

void FxDelayBasic::prepareForRate()
{
    line.resize(nineSecondLineLength(line.length(), LibCommon::sampleRate));
    line.restart();
    line.clear();
}

void FxDelayBasic::applyTime()
{
    const float x = value(Time);
    const float wanted = syncSwitch <= 0.5f ? delaytime::noteSamples(notes, x, bpm())
                                            : delaytime::freeSamples(freeSeconds(x));
    // The whole note at a slow tempo would not fit the line.
    target = delaytime::held(wanted, line.longestDelay());
}

void FxDelayBasic::applyParameter(int index, float x)
{
    switch (index)
    {
    case Time: applyTime(); break;
    case Feedback: feedback = x; break;
    case Level: level = x; break;
    case Tone: shelf.setHS((x - 1.0f) * 18.0f, 1500.0f, 1.0f); break;
    case Sync:
        syncSwitch = x;
        applyTime();
        break;
    default: break;
    }
}

std::wstring FxDelayBasic::customText(int, float x)
{
    x = clampUnit(x);
    if (syncSwitch <= 0.5f)
        return notes.getBPMName(x);
    const float ms = delaytime::freeSamples(freeSeconds(x)) / LibCommon::sampleRate * 1000.0f;
    return wstringWithFormat(ms < 10.0f ? L"%1.2fms" : (ms < 100.0f ? L"%1.1fms" : L"%1.0fms"),
                             static_cast<double>(ms));
}

IFxCommon::TypeAndValueList FxDelayBasic::getParameterTypeAndValueList(int index)
{
    return {index == Sync ? 1 : 0, {0.0f, 1.0f}};
}

void FxDelayBasic::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        delay = delaytime::glide(delay, target, 5e-5);
        if (std::fabs(target - delay) < 1e-4f)
            delay = target;
        line.write(in[i] * 1.0f + feedback * last);
        last = line.read(delay);
        out[i] = last * level;
    }
    shelf.vDSP_process(out, out, n);
    // The dry sum reads the input again after the echoes were written.
    for (int i = 0; i < n; ++i)
        out[i] = in[i] + out[i];
}

void FxDelayBasic::reset()
{
    line.clear();
    if (!std::isfinite(last))
        last = 0.0f;
    clearBrokenStates(shelf);
}

void FxDelayBasic::onBpmChanged()
{
    line.clear();
    applyTime();
    delay = target;
}
