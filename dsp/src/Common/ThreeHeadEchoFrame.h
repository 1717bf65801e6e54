#pragma once

#include "Common/ThreeHeadEcho.h"
#include "Core/FxBase.h"
#include "Dynamics/WindowedPeakMeter.h"
#include "Tempo/DelayBPM.h"

#include <string>

// The frame of the three-head tape echoes of both generations: one knob
// layout (input, balance, wear, head mode, bass, treble, output, sync, three
// head-time readouts, feedback, echo level, time), its texts and choice
// lists, the heads' times from the time knob, and the level meter published
// as realtime data 0. The echo itself is the member's.
class ThreeHeadEchoFrame : public FxBase
{
public:
    static constexpr int kHeads = threehead::kHeads;
    static constexpr int kMeterId = 0;

    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // The readouts format a given value by the heads' own law; the rest as stored.
    std::wstring getParameterText(int index, float value) override;
    using FxBase::getParameterText;
    // Id 0: the meter's last 50 ms in dB, -20..+3, one float.
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

protected:
    // The knobs the frame reads.
    enum Knob
    {
        kInputKnob = 0,
        kBalanceKnob = 1,
        kModeKnob = 3,
        kBassKnob = 4,
        kTrebleKnob = 5,
        kOutputKnob = 6,
        kSyncKnob = 7,
        kFirstHeadKnob = 8,
        kLastHeadKnob = 10,
        kTimeKnob = 13,
        kKnobCount = 14
    };

    // Free time of head k: (headSlopeMs[k] x + offset) ms, the offsets 69, 131, 189.
    // The member's constructor ends with start().
    explicit ThreeHeadEchoFrame(const double (&headSlopeMs)[kHeads]);

    std::wstring customText(int index, float value) override;
    // Above 0.5: the heads' times in milliseconds; else note values at the tempo.
    bool freeTime() const { return value(kSyncKnob) > 0.5f; }
    // Each head's time in samples at LibCommon::sampleRate, from the time knob.
    void headTimes(float (&samples)[kHeads]);

    WindowedPeakMeter meter{0.0f, 1.0f, 0.0f};

private:
    std::wstring headTimeText(int head, float x);

    const double* slopes;
    float notes[kHeads] = {};
    DelayBPM divisions;
};
