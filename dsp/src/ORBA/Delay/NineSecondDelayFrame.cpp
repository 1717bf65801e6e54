/*
 * Holds what the one-line delays share: it sizes the line, turns the time knob into a target in
 * samples and moves the delay toward it. Derived classes call applyTime and applySync from their
 * applyParameter and glideDelay once per sample, and hook in through prepareMember and
 * clearBrokenStates. Time, sync and tempo changes all go through applyTime, which sets the target.
 */
#include "ORBA/Delay/NineSecondDelayFrame.h"
#include "Core/Glide.h"

#include "Common/DelayTimeKnob.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "ORBA/Delay/NineSecondLine.h"

#include <cmath>

NineSecondDelayFrame::NineSecondDelayFrame(const ParameterRow* table, int count, int timeIndex, int syncIndex,
                                           double freeScale, double freeOffset)
    : FxBase(table, count), timeIndex(timeIndex), syncIndex(syncIndex), freeScale(freeScale), freeOffset(freeOffset)
{
    line.prepare(kNineSecondLine);
    valueTextFollowsRows = true;
}

void NineSecondDelayFrame::prepareForRate()
{
    // The present length is passed in because rates outside the resized range keep it.
    line.prepare(nineSecondLineLength(line.length(), LibCommon::sampleRate));
    line.rewind();
    line.reset();
    prepareMember();
}

double NineSecondDelayFrame::freeSeconds(float x) const
{
    return freeScale * static_cast<double>(x) + freeOffset;
}

float NineSecondDelayFrame::freeDelay(float x) const
{
    return delaytime::freeSamples(freeSeconds(x));
}

void NineSecondDelayFrame::applyTime()
{
    const float x = value(timeIndex);
    // The whole note at a slow tempo would not fit the line.
    target = delaytime::held(synced() ? delaytime::noteSamples(notes, x, bpm()) : freeDelay(x), line.longestDelay());
}

void NineSecondDelayFrame::applySync(float x)
{
    // Stored first, since applyTime reads the switch through synced().
    syncSwitch = x;
    applyTime();
}

void NineSecondDelayFrame::glideDelay(float snap, double share, float wander)
{
    delay = gliderule::ReachingInDouble::next(delay, target + wander, share);
    // The snap compares with the bare target and leaves the wander out. Without it the steps would
    // keep shrinking near the target with no defined end.
    if (std::fabs(target - delay) < snap)
        delay = target;
}

std::wstring NineSecondDelayFrame::customText(int index, float x)
{
    if (index != timeIndex)
        return FxBase::customText(index, x);
    x = clampUnit(x);
    if (synced())
        return notes.getBPMName(x);
    return millisecondsText(freeDelay(x) / LibCommon::sampleRate * 1000.0f);
}

std::wstring NineSecondDelayFrame::millisecondsText(float ms) const
{
    return wstringWithFormat(L"%1.0fms", static_cast<double>(ms));
}

IFxCommon::TypeAndValueList NineSecondDelayFrame::getParameterTypeAndValueList(int index)
{
    return {index == syncIndex ? 1 : 0, {0.0f, 1.0f}};
}

void NineSecondDelayFrame::reset()
{
    line.reset();
    if (!std::isfinite(last))
        last = 0.0f;
    clearBrokenStates();
}

void NineSecondDelayFrame::onBpmChanged()
{
    line.reset();
    applyTime();
    // Taken after applyTime, so the delay lands on the new tempo's time instead of gliding there.
    delay = target;
}
