#pragma once

#include "Common/Modulation/EnvelopeFilterFrame.h"
#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"

#include <array>

// Envelope filter after the Mu-Tron III: the part of the input above 200 Hz
// is filtered and added back to the part below 200 Hz; the follower listens
// to the input through a +6 dB peak at 800 Hz.
class FxMuTron : public EnvelopeFilterFrame
{
public:
    enum Parameter
    {
        Mode,
        Resonance,
        FollowerGain,
        Range,
        Direction,
        Count
    };

    FxMuTron();

    void reset() override;

    // The circuit's table around a model's range switch row (the lower half
    // of the direction switch sweeps upwards).
    static constexpr std::array<ParameterRow, Count> circuitTable(const ParameterRow& range)
    {
        return {{
            {nullptr, 0.3f, law::custom()},
            {nullptr, 0.5f, law::tenths()},
            {nullptr, 0.5f, law::tenths()},
            range,
            {nullptr, 0.4f, law::onOff(L"UP", L"DOWN", SwitchRule::AtLeast)},
        }};
    }
    // The circuit's voicing with the sweep ends of the range switch's off and on sides.
    static constexpr EnvelopeFilterVoicing circuitVoicing(float offLowHz, float offHighHz, float onLowHz,
                                                          float onHighHz)
    {
        return {
            Mode,     Resonance, FollowerGain, Range,    Direction,
            6.0,      2.0,       20.0, // resonance 6 x + 2; gain 20 x - 12 dB
            offLowHz, offHighHz, onLowHz,      onHighHz, 0.18883880972862244f,
            L"N",
        };
    }

protected:
    // A later model on the same circuit: its own table and voicing; its
    // constructor calls start().
    FxMuTron(const ParameterRow* table, const EnvelopeFilterVoicing& voicing);

    void prepareForRate() override;
    void processChannel(float* in, float* out, int samples) override;

private:
    FiltBiquad detectorPeak;
    FiltBiquad upperSplit; // 200 Hz high-pass: what the envelope filter sees
    FiltBiquad lowerSplit; // 200 Hz low-pass: passed on untouched
    AutoBuffer detector, upper;
};
