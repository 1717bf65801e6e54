/*
 * Sets how far back the last of three heads reads. The frame places the other two at one and two
 * thirds of that distance, and headMode selects which of them are averaged into the echo and the
 * feedback.
 */
#include "Fx/Delay/FxDelayMultiHead.h"

#include "Common/DelayTimeKnob.h"
#include "Core/StringFormat.h"
#include "Fx/Delay/FirstGenerationDelayRows.h"

namespace
{
constexpr ParameterRow kDelayMultiHeadParameters[FxDelayMultiHead::Count] = {
    {nullptr, 0.6f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.63f, law::custom()},
    {nullptr, 1.0f, law::onOff(L"OFF", L"ON")},
};
constexpr int kDelayMultiHeadOrder[FxDelayMultiHead::Count] = {2, 1, 3, 0, 4};

} // namespace

FxDelayMultiHead::FxDelayMultiHead()
    : FirstGenerationDelayFrame(kDelayMultiHeadParameters, Count, firstgenerationdelay::kMultiHead, Time, Sync)
{
    setApplicationOrder(kDelayMultiHeadOrder);
    start();
    delay = target;
}

float FxDelayMultiHead::freeDelay(float x) const
{
    // This is the time of the last head; the text shows a third of it. A knob at 0.6 gives 1.84 s
    // and is shown as about 613 ms.
    return delaytime::freeSamples(2.9 * static_cast<double>(x) + 0.1);
}

// A note of 0.5 s at 44100 Hz gives 16537.5 samples, which the frame truncates to a head spacing
// of 5512.
float FxDelayMultiHead::noteDelay(float x)
{
    // The last head sits three quarters of the note behind.
    return notes.getBPMTime(x, bpm()) * 3.0f * 0.25f * LibCommon::sampleRate;
}

void FxDelayMultiHead::applyParameter(int index, float x)
{
    switch (index)
    {
    case Time: applyTime(); break;
    case Feedback: feedback = x; break;
    case Level: level = x; break;
    // The factor just under 4 keeps a full knob at mode 3; the default 0.63 gives 2.519 and so
    // mode 2.
    case Heads: headMode = static_cast<int>(3.999 * static_cast<double>(x)); break;
    case Sync: applySync(x); break;
    default: break;
    }
}

std::wstring FxDelayMultiHead::customText(int index, float x)
{
    if (index != Heads)
        return FirstGenerationDelayFrame::customText(index, x);
    const int shown = x >= 0.64f ? 4 : (x >= 0.35f ? 3 : (x >= 0.01f ? 2 : 1));
    return wstringWithFormat(L"%d", shown);
}
