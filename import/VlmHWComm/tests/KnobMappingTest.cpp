/*
 * Pins down which knob numbers belong to which amp block and which parameter each one controls,
 * for head devices and for a type without tables. Brokers come from
 * DeviceKnobMappingBrokerFactory; the tests ask them to translate knobs, to tell which block a
 * knob is in, and to look up a knob in a list of CustomCCData. The switch parameters come from a
 * free function and need no broker.
 */
#include "DeviceKnobMapping.h"

#include <gtest/gtest.h>

using namespace vlmhw;
using VlmCustomCCHelper::DeviceKnobMappingBroker;
using VlmCustomCCHelper::DeviceKnobMappingBrokerFactory;

namespace
{
// A translation's answer: found or not, and the parameter when found.
struct Answer
{
    bool found;
    int parameter;
};

// Runs one translation and also checks that a miss does not write to its output.
template <typename Translate>
Answer ask(Translate translate)
{
    // A start value that no case expects, so that a write to the output shows.
    int parameter = 1234;
    const bool found = translate(parameter);
    if (!found)
    {
        EXPECT_EQ(parameter, 1234) << "a miss leaves the output untouched";
    }
    return {found, parameter};
}
} // namespace

// The same knob can mean different parameters: knob 2 gives 14 for FX_PREAMP, 7 for FX_BLUESPREAMP
// and a miss for FX_POWERAMP. A result of true with -1 is not a miss: the knob is in the table,
// with -1 as its entry.
TEST(KnobMapping, HeadTablesTranslateKnobsPerBlock)
{
    const auto head = DeviceKnobMappingBrokerFactory::Create(kDeviceTypeHead);
    const struct
    {
        const char* what;
        // The common function type lets calls to different translate methods share one table.
        std::function<bool(int&)> translate;
        Answer expected;
    } cases[] = {
        {"2 preamp", [&](int& p) { return head->TranslateKnobToPreampParam(2, FX_PREAMP, p); }, {true, 14}},
        {"2 blues", [&](int& p) { return head->TranslateKnobToPreampParam(2, FX_BLUESPREAMP, p); }, {true, 7}},
        {"2 poweramp", [&](int& p) { return head->TranslateKnobToPreampParam(2, FX_POWERAMP, p); }, {false, 0}},
        {"7 bass", [&](int& p) { return head->TranslateKnobToPreampParam(7, FX_BASSPREAMP, p); }, {true, 8}},
        {"5 crunch", [&](int& p) { return head->TranslateKnobToPowerampParam(5, FX_CRUNCHPOWERAMP, p); }, {true, -1}},
        {"10 metal", [&](int& p) { return head->TranslateKnobToPowerampParam(10, FX_METALPOWERAMP, p); }, {true, 7}},
        {"9 type 9", [&](int& p) { return head->TranslateKnobToTonestackParam(9, 9, p); }, {true, 3}},
        {"9 type 4", [&](int& p) { return head->TranslateKnobToTonestackParam(9, 4, p); }, {true, 2}},
        {"12 type 14", [&](int& p) { return head->TranslateKnobToTonestackParam(12, 14, p); }, {true, 5}},
        {"13 any type", [&](int& p) { return head->TranslateKnobToTonestackParam(13, 9, p); }, {false, 0}},
        {"20 reverb", [&](int& p) { return head->TranslateKnobToReverbParam(20, FX_REVERB, p); }, {true, -1}},
        {"27 reverb", [&](int& p) { return head->TranslateKnobToReverbParam(27, FX_REVERB, p); }, {true, 6}},
        {"28 gate", [&](int& p) { return head->TranslateKnobToNoisegateParam(28, FX_NOISEGATE, p); }, {true, -1}},
        {"30 gate", [&](int& p) { return head->TranslateKnobToNoisegateParam(30, FX_NOISEGATE, p); }, {true, 1}},
        {"15 cab2", [&](int& p) { return head->TranslateKnobToCab2Param(15, FX_CAB2, p); }, {true, 11}},
        {"15 cab", [&](int& p) { return head->TranslateKnobToCab2Param(15, FX_CAB, p); }, {false, 0}},
    };
    for (const auto& c : cases)
    {
        const Answer got = ask(c.translate);
        EXPECT_EQ(got.found, c.expected.found) << c.what;
        // The 0 listed for a miss is not compared, since the output then still holds ask's start
        // value.
        if (c.expected.found)
        {
            EXPECT_EQ(got.parameter, c.expected.parameter) << c.what;
        }
    }
}

// Checks the tests in both directions: each knob listed for a group must pass, and each other
// number must fail.
TEST(KnobMapping, KnobTestsFollowTheTables)
{
    const auto head = DeviceKnobMappingBrokerFactory::Create(kDeviceTypeHead);
    // This type has no tables, so its broker must answer false for every knob.
    const auto none = DeviceKnobMappingBrokerFactory::Create(kDeviceTypeMini);
    using Test = bool (DeviceKnobMappingBroker::*)(int) const;
    // The groups do not overlap, so a knob that is added to a second block's table fails here.
    const struct
    {
        Test test;
        std::vector<int> knobs;
    } groups[] = {
        {&DeviceKnobMappingBroker::IsPreampKnob, {2, 3, 7}},
        {&DeviceKnobMappingBroker::IsPowerampKnob, {4, 5, 10, 11}},
        {&DeviceKnobMappingBroker::IsTonestackKnob, {8, 9, 12}},
        {&DeviceKnobMappingBroker::IsCustomizedKnob, {6}},
        {&DeviceKnobMappingBroker::IsCab2Knob, {14, 15, 16}},
        {&DeviceKnobMappingBroker::IsReverbKnob, {20, 21, 22, 23, 24, 25, 26, 27}},
        {&DeviceKnobMappingBroker::IsNoisegateKnob, {28, 29, 30}},
    };
    for (const auto& group : groups)
    {
        // The range goes past both ends of the listed knobs, 2 to 30, and covers the gaps at 13
        // and 17 to 19, which belong to no group.
        for (int knob = 0; knob <= 32; ++knob)
        {
            const bool listed = std::find(group.knobs.begin(), group.knobs.end(), knob) != group.knobs.end();
            // The parentheses around the member access are needed, because a call binds tighter
            // than `.*`.
            EXPECT_EQ(((*head).*group.test)(knob), listed) << knob;
            EXPECT_FALSE(((*none).*group.test)(knob)) << knob;
        }
    }
    // Without tables, a translation misses and leaves the output alone, also for a tonestack type
    // of -1.
    int parameter = 99;
    EXPECT_FALSE(none->TranslateKnobToPreampParam(2, FX_PREAMP, parameter));
    EXPECT_FALSE(none->TranslateKnobToTonestackParam(9, -1, parameter));
    EXPECT_EQ(parameter, 99);
}

TEST(KnobMapping, GetKnobTakesTheFirstMatchInAnyBroker)
{
    // Both entries match 1 and 74 and differ in the knob, so the answer shows which one is taken:
    // 2, from the first. With no match the answer is 0.
    const std::vector<CustomCCData> list{{1, 74, 2}, {1, 74, 3}};
    // The lookup uses the list alone, so a broker for an unknown type gives the same answers.
    for (DeviceType type : {kDeviceTypeHead, kDeviceTypeUnknown})
    {
        const auto broker = DeviceKnobMappingBrokerFactory::Create(type);
        EXPECT_EQ(broker->GetKnob(list, 1, 74), 2);
        EXPECT_EQ(broker->GetKnob(list, 2, 74), 0);
    }
}

// The same switch has a different parameter in different blocks, 9 for FX_PREAMP and 7 for
// FX_BASSPREAMP. -1 means that the block has none for that key.
TEST(KnobMapping, SwitchParameters)
{
    EXPECT_EQ(GetSwitchParam(FX_PREAMP, E_KEY_SW_BRIGHT), 9);
    EXPECT_EQ(GetSwitchParam(FX_BASSPREAMP, E_KEY_SW_BRIGHT), 7);
    EXPECT_EQ(GetSwitchParam(FX_PREAMP, E_KEY_SW_VINTAGE), -1);
    EXPECT_EQ(GetSwitchParam(FX_METALPOWERAMP, E_KEY_SW_VINTAGE), 6);
    EXPECT_EQ(GetSwitchParam(FX_BLUESPOWERAMP, E_KEY_SW_VINTAGE), -1);
    EXPECT_EQ(GetSwitchParam(FX_PREAMP, static_cast<Key_Id_t>(10)), -1);
}
