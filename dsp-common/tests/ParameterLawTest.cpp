// Parameter laws (value and text) and the effect base's protocol.
#include "Core/FxBase.h"
#include "Core/ParameterLaw.h"
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Pins how a parameter law turns a normalised 0..1 value into a number or text, and how the effect
// base drives its hooks. The law tests call lawText on laws built directly, covering linear
// scales, switches and word lists. The FxBase tests run a small recording effect whose table uses
// the same laws; its hooks log each call, so the order of rate setup and parameter application can
// be compared as a list of strings.
TEST(ParameterLaw, LinearTextsFollowScaleOffsetUnitAndDecimals)
{
    struct Case
    {
        ParameterLaw law;
        float x;
        const wchar_t* expected;
    } cases[] = {
        {law::tenths(), 0.64f, L"6.4"},
        {law::linear(10.0f, 1.0f), 0.5f, L"6.0"},
        {law::linear(9.0f, 1.0f), 1.0f, L"10.0"},
        {law::linear(1.0f, 0.0f, L"", 3), 0.25f, L"0.250"},
        {law::plusMinus15Db(), 0.5f, L"0.00dB"},
        {law::plusMinus15Db(), 0.0f, L"-15.00dB"},
        {law::linear(12.0f, -6.0f, L"dB"), 1.0f, L"6.0dB"},
        {law::linear(20.0f, 0.0f, L"ms"), 0.25f, L"5.0ms"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lawText(c.law, c.x), c.expected) << c.x;
    // The number behind the text: 0.75 of a 30 dB span starting at -15 gives 7.5.
    EXPECT_FLOAT_EQ(law::plusMinus15Db().value(0.75f), 7.5f);
}

TEST(ParameterLaw, SwitchRules)
{
    // The rules differ exactly at the limit: Above leaves 0.4 off when the limit is 0.4, while
    // AtLeast already counts 0.5 as on.
    constexpr ParameterLaw above = law::onOff(L"On", L"Off", SwitchRule::Above, 0.4f);
    EXPECT_EQ(lawText(above, 0.45f), L"On");
    EXPECT_EQ(lawText(above, 0.4f), L"Off");
    constexpr ParameterLaw atLeast = law::onOff(L"On", L"Off", SwitchRule::AtLeast);
    EXPECT_EQ(lawText(atLeast, 0.5f), L"On");
    constexpr ParameterLaw nonZero = law::onOff(L"On", L"Off", SwitchRule::NonZero);
    EXPECT_EQ(lawText(nonZero, 0.3f), L"On");
    EXPECT_EQ(lawText(nonZero, 0.0f), L"Off");
    // Two-sided switches show the number exactly at their limit.
    constexpr ParameterLaw sided = law::onOff(L"Push", L"Normal", SwitchRule::Sided);
    EXPECT_EQ(lawText(sided, 0.6f), L"Push");
    EXPECT_EQ(lawText(sided, 0.4f), L"Normal");
    EXPECT_EQ(lawText(sided, 0.5f), L"5.0");
}

TEST(ParameterLaw, ChoicesSpreadEvenlyAndHoldOutOfRangeValues)
{
    static constexpr const wchar_t* kWaves[] = {L"Sine", L"Triangle", L"Square"};
    constexpr ParameterLaw waves = law::choices(kWaves);
    // The words sit at 0, 0.5 and 1 and the nearest one wins, so the first change comes at 0.25,
    // not at a third. Values beyond either end take the end word.
    const std::pair<float, const wchar_t*> cases[] = {
        {0.0f, L"Sine"},   {0.24f, L"Sine"}, {0.26f, L"Triangle"}, {0.5f, L"Triangle"},
        {1.0f, L"Square"}, {-3.0f, L"Sine"}, {7.0f, L"Square"},
    };
    for (const auto& [x, word] : cases)
        EXPECT_EQ(lawText(waves, x), word) << x;
}

namespace
{
// Records the order in which the base calls its hooks.
class RecordingFx : public FxBase
{
public:
    enum Parameter
    {
        Level,
        Mode,
        Count
    };

    explicit RecordingFx(bool valueTextsFollowRows = false) : FxBase(kTable, Count)
    {
        // Both the flag and start() belong in this body: virtual calls made while FxBase is still
        // being constructed would not reach the overrides below, and calls must exist before a
        // hook appends to it.
        valueTextFollowsRows = valueTextsFollowRows;
        start();
    }

    std::vector<std::string> calls;

protected:
    void prepareForRate() override { calls.push_back("rate"); }
    void applyParameter(int index, float x) override
    {
        // Logs index and value in whole hundredths, so 0.25 sent to row 0 reads "0=25". The cast
        // truncates, which is harmless for the exactly representable values used here.
        calls.push_back(std::to_string(index) + "=" + std::to_string(static_cast<int>(x * 100.0f)));
    }

private:
    static constexpr const wchar_t* kModes[] = {L"Soft", L"Hard"};
    static constexpr ParameterRow kTable[Count] = {
        {L"Level", 0.25f, law::linear(20.0f, -10.0f, L"dB")},
        {L"Mode", 1.0f, law::choices(kModes)},
    };
};
} // namespace

TEST(FxBase, ConstructionRunsTheRateChangeAtZeroThenAppliesInitialValuesInIndexOrder)
{
    RecordingFx fx;
    // Every hook first runs with the stored values still zero, then the table's 0.25 and 1.0
    // arrive. An override must therefore cope with 0 before its real initial value.
    EXPECT_EQ(fx.calls, (std::vector<std::string>{"rate", "0=0", "1=0", "0=25", "1=100"}));
    EXPECT_EQ(fx.getNumParameters(), 2);
    EXPECT_EQ(fx.getParameterName(RecordingFx::Mode), L"Mode");
    EXPECT_EQ(fx.getParameterText(RecordingFx::Level), L"-5.0dB");
    EXPECT_EQ(fx.getParameterText(RecordingFx::Mode), L"Hard");
}

TEST(FxBase, RateChangeSetsUpThenReappliesEveryStoredValue)
{
    dsptest::RateScope rate(96000.0f);
    RecordingFx fx;
    fx.setParameter(RecordingFx::Mode, 0.0f);
    // Drops the construction calls, so only the rate change is compared. Mode then comes back as
    // the stored 0, not as its table value of 1.
    fx.calls.clear();
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.calls, (std::vector<std::string>{"rate", "0=25", "1=0"}));
}

TEST(FxBase, ChangesApplyAtOnceAndOutOfRangeIndicesChangeNothing)
{
    RecordingFx fx;
    fx.calls.clear();
    fx.setParameter(RecordingFx::Level, 1.5f); // stored as given; the hook sees it held to 0..1
    fx.setParameter(-1, 0.5f);
    fx.setParameter(RecordingFx::Count, 0.5f);
    EXPECT_EQ(fx.calls, (std::vector<std::string>{"0=100"}));
    EXPECT_FLOAT_EQ(fx.getParameter(RecordingFx::Level), 1.5f);
    EXPECT_FLOAT_EQ(fx.getParameter(RecordingFx::Count), 0.0f);
    EXPECT_EQ(fx.getParameterText(RecordingFx::Count), L"");
    // Rows without a name answer with their index.
    EXPECT_EQ(fx.getParameterName(RecordingFx::Count), L"2");
}

TEST(FxBase, TextsOfGivenValuesAreTenthsUnlessTheEffectFollowsItsRows)
{
    RecordingFx plain, following(true);
    IFxCommon& p = plain;
    IFxCommon& f = following;
    // Without the flag the row is ignored and 0.5 reads as tenths, 5.0; with it, Level's law gives
    // 20 x 0.5 - 10 = 0.0dB.
    EXPECT_EQ(p.getParameterText(RecordingFx::Level, 0.5f), L"5.0");
    EXPECT_EQ(p.getParameterText(RecordingFx::Mode, 0.0f), L"0.0");
    EXPECT_EQ(f.getParameterText(RecordingFx::Level, 0.5f), L"0.0dB");
    EXPECT_EQ(f.getParameterText(RecordingFx::Mode, 0.0f), L"Soft");
    // The stored values stay as they were; an index without a row keeps the tenths.
    EXPECT_EQ(f.getParameterText(RecordingFx::Mode), L"Hard");
    EXPECT_EQ(f.getParameterText(RecordingFx::Count, 0.5f), L"5.0");
}
