/*
 * Checks how a controller position from 0 to 127 becomes a parameter value: by a step table for
 * certain amp knobs, as a plain share for others, in tenths for the reverb time, and by snapping
 * to a list of stops.
 */
#include "ExternalDevice/KnobValues.h"

#include <gtest/gtest.h>

namespace knob_values_test
{
using vlm::device::knobParameterValue;

// The steps are exact table values: compared exactly.
TEST(KnobValues, SteppedAmpKnobsTakeTheirTableValues)
{
    // The rows sit on both sides of a step, so a limit that is off by one fails. Parameter 0 of
    // the bass power amp changes between 21 and 22 and again between 105 and 106; parameter 5 of
    // the glassy preamp runs downwards, from 1 at 15 to 0 at 16.
    const struct
    {
        const char* block;
        int parameter;
        int control;
        float expected;
    } cases[] = {
        {"mivo.basspoweramp", 0, 106, 0.003f}, {"mivo.basspoweramp", 0, 105, 0.002f},
        {"mivo.basspoweramp", 0, 21, 0.0f},    {"mivo.basspoweramp", 0, 22, 0.001f},
        {"mivo.glassypreamp", 5, 15, 1.0f},    {"mivo.glassypreamp", 5, 16, 0.0f},
        {"mivo.glassypoweramp", 1, 21, 0.0f},  {"mivo.glassypoweramp", 1, 22, 0.5f},
        {"mivo.glassypoweramp", 1, 64, 1.0f},  {"mivo.crunchpoweramp", 1, 63, 0.0f},
        {"mivo.metalpoweramp", 0, 64, 1.0f},   {"mivo.bluespoweramp", 0, 63, 0.0f},
        {"mivo.crunchpreamp", 7, 47, 0.0f},    {"mivo.crunchpreamp", 7, 48, 0.5f},
        {"mivo.metalpreamp", 5, 80, 1.0f},     {"mivo.basspreamp", 6, 15, 0.0f},
        {"mivo.basspreamp", 6, 16, 0.001f},    {"mivo.basspreamp", 6, 79, 0.002f},
        {"mivo.basspreamp", 6, 80, 0.003f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(knobParameterValue(c.block, c.parameter, c.control), c.expected)
            << c.block << " " << c.parameter << " at " << c.control;
}

TEST(KnobValues, OtherKnobsTakeTheControlsShare)
{
    // The share is control / 127. The block alone does not decide: parameter 4 is continuous here,
    // while parameter 5 of the same block is stepped.
    EXPECT_EQ(knobParameterValue("mivo.glassypreamp", 4, 127), 1.0f);
    EXPECT_EQ(knobParameterValue("mivo.reverb", 0, 0), 0.0f);
    EXPECT_EQ(knobParameterValue("mivo.basspoweramp", 1, 64), 64.0f / 127.0f);
}

TEST(KnobValues, ReverbTimeMovesInStepsOfFourteen)
{
    // Control 15 starts 0.1 and 29 starts 0.2, fourteen later. The last step starts at 113 and
    // holds to 127, so the value never reaches 0.9.
    const struct
    {
        int control;
        float expected;
    } cases[] = {{0, 0.0f}, {14, 0.0f}, {15, 0.1f}, {28, 0.1f}, {29, 0.2f}, {112, 0.7f}, {113, 0.8f}, {127, 0.8f}};
    for (const auto& c : cases)
        EXPECT_EQ(vlm::device::reverbTimeValue(c.control), c.expected) << c.control;
}

TEST(KnobValues, ValuesSnapToTheNearestStopAndATieKeepsTheLowerOne)
{
    // 0.75 lies exactly 0.25 from both 0.5 and 1.0, which makes it a true tie. Values beyond the
    // ends, such as -0.3 and 1.7, take the end stops.
    const std::vector<float> stops{0.0f, 0.5f, 1.0f};
    const struct
    {
        float value;
        float expected;
    } cases[] = {{0.75f, 0.5f}, {0.8f, 1.0f}, {0.2f, 0.0f}, {1.0f, 1.0f}, {-0.3f, 0.0f}, {1.7f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(vlm::device::snapToStop(c.value, stops), c.expected) << c.value;
    // Without stops the value passes through unchanged; a single stop takes every value.
    EXPECT_EQ(vlm::device::snapToStop(0.3f, {}), 0.3f);
    EXPECT_EQ(vlm::device::snapToStop(0.3f, {0.7f}), 0.7f);
}
} // namespace knob_values_test
