/*
 * Turns the knobs into a rate and a depth for the sweep; the rate comes from the free-rate law or,
 * when synced, from a tempo division, so a change of sync or tempo derives it again.
 */
#include "Common/Modulation/SyncedTremoloFrame.h"

namespace
{
constexpr int kSyncedTremoloFrameOrder[SyncedTremoloFrame::Count] = {
    SyncedTremoloFrame::Rate, SyncedTremoloFrame::Depth, SyncedTremoloFrame::Sync};
} // namespace

SyncedTremoloFrame::SyncedTremoloFrame(const ParameterRow* table, FreeRate rate)
    : FxBase(table, Count), freeRateOf(rate)
{
    setApplicationOrder(kSyncedTremoloFrameOrder);
}

void SyncedTremoloFrame::applyParameter(int index, float x)
{
    switch (index)
    {
    // Knob 0.5 gives depth 1, where the sweep's gain peaks at 1; a full knob peaks at 2.
    case Depth: sweep.setDepth(2.0f * x); break;
    case Rate:
        // The fastest division sits at the top of the knob. DelayBPM keeps the
        // last valid tempo when the one given is 0 or less.
        sweep.setRate(synced() ? 1.0f / divisions.getBPMTime(1.0f - x, bpm()) : freeRateOf(x));
        break;
    case Sync:
        syncValue = x;
        applyParameter(Rate, value(Rate));
        break;
    default: break;
    }
}

void SyncedTremoloFrame::onBpmChanged()
{
    applyParameter(Rate, value(Rate));
}

void SyncedTremoloFrame::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = tremoloBlend(in[i], kMix, sweep.next());
}

std::wstring SyncedTremoloFrame::customText(int index, float x)
{
    // The knob is reversed as in applyParameter, so the top of its travel names the fastest
    // division.
    if (index == Rate && row(Sync).law.isOn(value(Sync)))
        return divisions.getBPMName(1.0f - row(Rate).law.held(x));
    return tenthsText(x);
}
