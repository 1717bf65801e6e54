#pragma once

#include "Core/ParameterLaw.h"
#include "Filters/FiltOnePole.h"

#include <string>

// A one-pole high-pass and low-pass, each with its own switch, as the
// designer's clipping stages put them around their clipping. The corner
// knobs run on the audio taper; exactly 1 gives a round top corner, and a
// value above 1 leaves the corner where it was.
class SwitchedCorners
{
public:
    // The rows of a switch and of a corner knob (held up to 2, so that a
    // value above 1 reaches the corner law and keeps the corner).
    static constexpr ParameterLaw kSwitchLaw = law::onOff(L"ON", L"OFF");
    static constexpr ParameterLaw kCornerLaw = law::within(law::custom(), 0.0f, 2.0f);
    static constexpr ParameterRow switchRow(float initial) { return {nullptr, initial, kSwitchLaw}; }
    static constexpr ParameterRow cornerRow(float initial) { return {nullptr, initial, kCornerLaw}; }

    static float highPassCorner(float x, float previous);
    static float lowPassCorner(float x, float previous);

    void setHighPassOn(bool on) { highOn = on; }
    void setLowPassOn(bool on) { lowOn = on; }
    // Knob values (the held range reaches past 1 so that such a value can be seen).
    void setHighPassKnob(float x);
    void setLowPassKnob(float x);

    // The switched-on filters over y in place: high-pass first.
    void process(float* y, int n);
    void clearBrokenStates();

    float highPassHz() const { return highHz; }
    float lowPassHz() const { return lowHz; }
    bool highPassOn() const { return highOn; }
    bool lowPassOn() const { return lowOn; }
    // "%1.0fHz" of a corner.
    static std::wstring cornerText(float hz);

private:
    FiltOnePole highPass, lowPass;
    bool highOn = false, lowOn = false;
    float highHz = 20.0f, lowHz = 8000.0f;
};
