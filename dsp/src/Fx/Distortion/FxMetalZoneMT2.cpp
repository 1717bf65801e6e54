/*
 * Sets up the shared drive chain with a 720 Hz high-pass, a 723 Hz post low-pass and no tone
 * table. The voice maps Distortion and Level; the other four knobs reach applyOwnKnob, which
 * redesigns the peak section they belong to.
 */
#include "Fx/Distortion/FxMetalZoneMT2.h"

#include "Core/StringFormat.h"
#include "Tables/KnobLaws.h"

namespace
{
// A knob at 0.6 gives 30 x 0.6 - 15 = +3 dB.
constexpr ParameterLaw kDecibels = law::linear(30.0f, -15.0f, L"dB");

constexpr ParameterRow kMetalZoneMT2Knobs[FxMetalZoneMT2::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},  {nullptr, 0.6f, kDecibels}, {nullptr, 0.25f, kDecibels},
    {nullptr, 0.25f, law::custom()}, {nullptr, 0.6f, kDecibels}, {nullptr, 0.6f, law::tenths()},
};

// The sections field is left out, so all three stay Own and get their designs from applyOwnKnob.
constexpr DriveVoice kMetalZoneMT2Voice = {.inputKnob = FxMetalZoneMT2::Distortion,
                                           .inputTaper = DriveVoice::kTypeOneTaper,
                                           .highPassHz = 720.0f,
                                           .postLowPassCount = 1,
                                           .postLowPassHz = {723.0f},
                                           .sectionCount = 3,
                                           .outputKnob = FxMetalZoneMT2::Level};

constexpr float kMetalZoneMT2LowHz = 82.0f;
constexpr float kHighHz = 4500.0f;
enum MetalZoneMT2Section
{
    LowSection,
    MiddleSection,
    HighSection
};
} // namespace

FxMetalZoneMT2::FxMetalZoneMT2() : DrivePedalFrame(kMetalZoneMT2Knobs, KnobCount, kMetalZoneMT2Voice)
{
    start();
}

float FxMetalZoneMT2::middleHz(float x)
{
    return audioTaperRange(x, 200.0f, 5000.0f);
}

void FxMetalZoneMT2::applyOwnKnob(int index, float x)
{
    if (index == Low)
        sections[LowSection].setPK(plusMinus15Db(x), kMetalZoneMT2LowHz, 1.0f);
    else if (index == High)
        sections[HighSection].setPK(plusMinus15Db(x), kHighHz, 1.0f);
    else if (index == Middle || index == MiddleFrequency)
        designMiddle();
}

// The middle peak depends on two knobs, so both held values are read whichever one moved. The
// centre is stored for customText, which then shows the frequency in use.
void FxMetalZoneMT2::designMiddle()
{
    middle = middleHz(value(MiddleFrequency));
    sections[MiddleSection].setPK(plusMinus15Db(value(Middle)), middle, 1.0f);
}

std::wstring FxMetalZoneMT2::customText(int, float)
{
    return wstringWithFormat(L"%1.0fHz", middle);
}
