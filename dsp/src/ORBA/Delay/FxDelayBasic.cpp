/*
 * Runs a digital delay on top of NineSecondDelayFrame, which owns the line, the time and the sync
 * switch. Knob values land in feedback, level or the shelf, or go to the frame's applyTime and
 * applySync. processChannel then glides the delay, writes, reads and mixes sample by sample.
 */
#include "ORBA/Delay/FxDelayBasic.h"

#include "Core/ClearStates.h"
#include "Core/StringFormat.h"

namespace
{
constexpr ParameterRow kDelayBasicParameters[FxDelayBasic::Count] = {
    {nullptr, 0.6f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 1.0f, law::onOff(L"OFF", L"ON")},
};

// Level and feedback before the time, the switch before the tone.
constexpr int kDelayBasicOrder[FxDelayBasic::Count] = {2, 1, 0, 4, 3};
} // namespace

FxDelayBasic::FxDelayBasic() : NineSecondDelayFrame(kDelayBasicParameters, Count, Time, Sync, 0.999, 0.001)
{
    shelf.reserveBlock(kMaxChunkSamples);
    setApplicationOrder(kDelayBasicOrder);
    start();
}

void FxDelayBasic::applyParameter(int index, float x)
{
    switch (index)
    {
    case Time: applyTime(); break;
    case Feedback: feedback = x; break;
    case Level: level = x; break;
    // The knob only cuts: x = 0 gives -18, x = 0.5 gives -9 and x = 1 gives 0, a flat shelf.
    case Tone: shelf.setHS((x - 1.0f) * 18.0f, 1500.0f, 1.0f); break;
    case Sync: applySync(x); break;
    default: break;
    }
}

std::wstring FxDelayBasic::millisecondsText(float ms) const
{
    return wstringWithFormat(ms < 10.0f ? L"%1.2fms" : (ms < 100.0f ? L"%1.1fms" : L"%1.0fms"),
                             static_cast<double>(ms));
}

void FxDelayBasic::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        glideDelay(1e-4f);
        // last still holds the previous sample's echo here, taken before level and shelf, so
        // neither changes how the repeats decay.
        line.write(in[i] * 1.0f + feedback * last);
        last = line.read(delay);
        out[i] = last * level;
    }
    shelf.vDSP_process(out, out, n);
    // The dry sum reads the input again after the echoes were written.
    for (int i = 0; i < n; ++i)
        out[i] = in[i] + out[i];
}

void FxDelayBasic::clearBrokenStates()
{
    ::clearBrokenStates(shelf);
}
