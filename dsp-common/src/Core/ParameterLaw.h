#pragma once

#include <string>

// How a parameter's stored value x (normally 0..1) becomes the value the
// signal code uses and the text the page shows. A law is constexpr data, so a
// parameter table is a plain constexpr array of rows.
enum class LawKind
{
    Linear,  // value = x * scale + offset, shown "%1.<decimals>f" then the unit
    Choices, // one of `count` words, x = 0..1 spread evenly over them
    Switch,  // the on or the off word, by `rule` and `limit`
    Custom,  // the effect makes the text itself (FxBase::customText)
};

// When a switch counts as on. `Sided` is on above the limit, off below it,
// and shows the plain tenths text exactly at it.
enum class SwitchRule
{
    Above,   // x > limit
    AtLeast, // x >= limit
    NonZero, // x != 0
    Sided,
};

struct ParameterLaw
{
    LawKind kind = LawKind::Linear;
    float scale = 10.0f;
    float offset = 0.0f;
    int decimals = 1;
    const wchar_t* unit = L"";
    const wchar_t* const* words = nullptr; // Choices
    int count = 0;                         // Choices
    const wchar_t* on = nullptr;           // Switch
    const wchar_t* off = nullptr;          // Switch
    SwitchRule rule = SwitchRule::Above;
    float limit = 0.5f;
    // The range the signal code sees (held): 0..1 unless the law says
    // otherwise; an unbounded law leaves the holding to its effect.
    bool bounded = true;
    float low = 0.0f;
    float high = 1.0f;
    // Where the page may set the stored value (its knob's travel): 0..1
    // unless a value is kept in its physical unit (law::physical with a
    // range: `inUnit`, on a log scale when `logTravel`) or as a code past 1
    // (law::spanning).
    float rangeLow = 0.0f;
    float rangeHigh = 1.0f;
    bool inUnit = false;
    bool logTravel = false;

    // x held to low..high; NaN counts as low.
    constexpr float held(float x) const
    {
        if (!bounded)
            return x;
        return !(x > low) ? low : (x < high ? x : high);
    }
    // The value the signal code uses (Linear), formed in float as the text is.
    constexpr float value(float x) const { return x * scale + offset; }
    // The chosen word's index (Choices), 0..count-1 whatever x is.
    int choice(float x) const;
    bool isOn(float x) const;
};

// One row of an effect's parameter table. A null name shows the index
// ("%d"), as effects without names of their own always have.
struct ParameterRow
{
    const wchar_t* name;
    float initial;
    ParameterLaw law;
};

namespace law
{
constexpr ParameterLaw linear(float scale, float offset, const wchar_t* unit = L"", int decimals = 1)
{
    ParameterLaw l;
    l.scale = scale;
    l.offset = offset;
    l.unit = unit;
    l.decimals = decimals;
    return l;
}
// "%1.1f" of 10 x: the text of anything without a text of its own.
constexpr ParameterLaw tenths()
{
    return linear(10.0f, 0.0f);
}
// -15..+15 dB over the knob's travel.
constexpr ParameterLaw plusMinus15Db()
{
    return linear(30.0f, -15.0f, L"dB", 2);
}
constexpr ParameterLaw onOff(const wchar_t* on, const wchar_t* off, SwitchRule rule = SwitchRule::Above,
                             float limit = 0.5f)
{
    ParameterLaw l;
    l.kind = LawKind::Switch;
    l.on = on;
    l.off = off;
    l.rule = rule;
    l.limit = limit;
    return l;
}
template <int N>
constexpr ParameterLaw choices(const wchar_t* const (&words)[N])
{
    ParameterLaw l;
    l.kind = LawKind::Choices;
    l.words = words;
    l.count = N;
    return l;
}
constexpr ParameterLaw custom()
{
    ParameterLaw l;
    l.kind = LawKind::Custom;
    return l;
}
// A value in physical units (Hz, dB, Q, a rate) shown as tenths, passed on as
// given: the effect holds it to the range its own design allows.
constexpr ParameterLaw physical()
{
    ParameterLaw l = tenths();
    l.bounded = false;
    return l;
}
enum class Travel
{
    Linear,
    Log, // frequencies and Q: equal turns for equal ratios
};
// A value kept in its physical unit over low..high (the range its knob
// travels), shown as itself with its unit ("-6.0dB"); passed on as given:
// the effect holds it to what its own design allows.
constexpr ParameterLaw physical(float low, float high, const wchar_t* unit, int decimals = 1,
                                Travel travel = Travel::Linear)
{
    ParameterLaw l = linear(1.0f, 0.0f, unit, decimals);
    l.bounded = false;
    l.rangeLow = low;
    l.rangeHigh = high;
    l.inUnit = true;
    l.logTravel = travel == Travel::Log;
    return l;
}
// The law of a value the page may set anywhere in low..high: a code past 1
// (a choice stored as 0, 1, 2; a length in ms). What the signal code sees
// stays the law's own.
constexpr ParameterLaw spanning(ParameterLaw l, float low, float high)
{
    l.rangeLow = low;
    l.rangeHigh = high;
    return l;
}
// The law with the signal code's value held to low..high instead of 0..1.
constexpr ParameterLaw within(ParameterLaw l, float low, float high)
{
    l.low = low;
    l.high = high;
    return l;
}
} // namespace law

// Where a parameter's knob travels: low..high (0..1 for a normalised value),
// with the unit of a value kept in one.
struct ParameterRange
{
    float low = 0.0f;
    float high = 1.0f;
    const wchar_t* unit = L"";
    bool inUnit = false;
    bool logTravel = false;
    // A physical value with no range of its own (a file's sample rate): its
    // effect holds it, nothing else does.
    bool passedAsGiven = false;

    // x held to low..high, NaN counting as low; a value passed on as given
    // stays as it is.
    constexpr float held(float x) const
    {
        if (passedAsGiven)
            return x;
        return !(x > low) ? low : (x < high ? x : high);
    }
};
constexpr ParameterRange rangeOf(const ParameterLaw& law)
{
    const bool ranged = law.bounded || law.inUnit || law.rangeLow != 0.0f || law.rangeHigh != 1.0f;
    return {law.rangeLow, law.rangeHigh, law.inUnit ? law.unit : L"", law.inUnit, law.logTravel, !ranged};
}

// The text of x by its law; Custom gives an empty text.
std::wstring lawText(const ParameterLaw& law, float x);
// "%1.1f" of 10 x.
std::wstring tenthsText(float x);
