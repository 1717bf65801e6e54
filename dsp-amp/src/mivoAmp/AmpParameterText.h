#pragma once

#include <string>

// How an amplifier block shows one parameter's value. Most texts are a
// number derived from the knob value; switches show one of two words.
enum class AmpText
{
    Tenths,        // "%1.1f" of 10 x
    TenthsPlusOne, // "%1.1f" of 10 x + 1
    NinthsPlusOne, // "%1.1f" of 9 x + 1
    Thousandths,   // "%1.3f" of x
    DbOf30,        // "%1.2fdB" of 30 x - 15
    DbOf12,        // "%1.1fdB" of 12 x - 6
    Switch,        // the switch's on or off word
    Custom,        // made by the block itself
};

// When a switch shows its "on" word. `Sided` shows "on" above the limit, "off"
// below it and the plain tenths text exactly at it.
enum class AmpSwitchRule
{
    Above,   // x > limit
    AtLeast, // x >= limit
    NonZero, // x != 0
    Sided,
};

struct AmpSwitchText
{
    const wchar_t* on = nullptr;
    const wchar_t* off = nullptr;
    AmpSwitchRule rule = AmpSwitchRule::Above;
    float limit = 0.5f;
};

// One row of a block's parameter table: its value after construction and its text.
struct AmpParameter
{
    float initial;
    AmpText text;
    AmpSwitchText words = {};
};

// The text of a value by its row; Custom rows give an empty text.
std::wstring ampParameterText(const AmpParameter& row, float x);
// "%1.1f" of 10 x, the text of anything without a text of its own.
std::wstring ampTenthsText(float x);
// Whether a switch row counts as on for x.
bool ampSwitchIsOn(const AmpSwitchText& words, float x);
