// Display texts of the amplifier blocks and the knob laws behind them.
#include "mivoAmp/AmpParameterText.h"
#include "mivoAmp/PreampLaws.h"
#include "mivoAmp/PreampTables.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AmpParameterText, NumberTexts)
{
    struct Case
    {
        AmpText kind;
        float x;
        const wchar_t* expected;
    } cases[] = {
        {AmpText::Tenths, 0.64f, L"6.4"},
        {AmpText::TenthsPlusOne, 0.5f, L"6.0"},
        {AmpText::NinthsPlusOne, 1.0f, L"10.0"},
        {AmpText::Thousandths, 0.25f, L"0.250"},
        {AmpText::DbOf30, 0.5f, L"0.00dB"},
        {AmpText::DbOf30, 0.0f, L"-15.00dB"},
        {AmpText::DbOf12, 1.0f, L"6.0dB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ampParameterText({0.0f, c.kind}, c.x), c.expected) << c.x;
}

TEST(AmpParameterText, SwitchRules)
{
    const AmpParameter above = {0.0f, AmpText::Switch, {L"On", L"Off", AmpSwitchRule::Above, 0.4f}};
    EXPECT_EQ(ampParameterText(above, 0.45f), L"On");
    EXPECT_EQ(ampParameterText(above, 0.4f), L"Off");
    const AmpParameter atLeast = {0.0f, AmpText::Switch, {L"On", L"Off", AmpSwitchRule::AtLeast}};
    EXPECT_EQ(ampParameterText(atLeast, 0.5f), L"On");
    const AmpParameter nonZero = {0.0f, AmpText::Switch, {L"On", L"Off", AmpSwitchRule::NonZero}};
    EXPECT_EQ(ampParameterText(nonZero, 0.3f), L"On");
    EXPECT_EQ(ampParameterText(nonZero, 0.0f), L"Off");
    // Two-sided switches show the number exactly at their limit.
    const AmpParameter sided = {0.0f, AmpText::Switch, {L"Push", L"Normal", AmpSwitchRule::Sided}};
    EXPECT_EQ(ampParameterText(sided, 0.6f), L"Push");
    EXPECT_EQ(ampParameterText(sided, 0.4f), L"Normal");
    EXPECT_EQ(ampParameterText(sided, 0.5f), L"5.0");
}

TEST(PreampLaws, HighCutFallsAlongTheSweepLaw)
{
    // Float rounding of the polynomial and the product: a hundredth of a hertz.
    EXPECT_NEAR(preamplaw::highCutHz(0.0f), 15250.0f, 0.01f);
    EXPECT_NEAR(preamplaw::highCutHz(0.5f), 5409.946f, 0.01f);
    EXPECT_NEAR(preamplaw::highCutHz(1.0f), 1237.415f, 0.01f);
}

TEST(PreampLaws, DiodeDriveAndBias)
{
    // The power is formed in double and rounded once: a float step of tolerance.
    EXPECT_NEAR(preamplaw::diodePreGain(0.0f), 0.17782794f, 1e-7f);
    EXPECT_NEAR(preamplaw::diodePreGain(0.5f), 0.218209f, 1e-6f);
    EXPECT_NEAR(preamplaw::diodePreGain(1.0f), 0.35452211f, 1e-7f);
    EXPECT_FLOAT_EQ(preamplaw::bias(0.0f), -0.15f);
    EXPECT_FLOAT_EQ(preamplaw::bias(0.5f), 0.1f);
    EXPECT_FLOAT_EQ(preamplaw::bias(1.0f), 0.35f);
}
