/*
 * Turns a knob's control value into the value a block parameter takes. A search by block id and
 * parameter index through a constant table finds the stepped parameters; a pair not listed gets
 * the plain share, controlValue / 127. The reverb time and the snapping to evenly spaced stops are
 * separate calculations that don't use the table.
 */
#include "ExternalDevice/KnobValues.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
struct Steps
{
    // Upper bounds (exclusive) on the control's share and the value below each; the last value above all.
    std::array<float, 3> bounds;
    // Read up to index count, one more value than there are bounds in use; the entries after that
    // only fill the array.
    std::array<float, 4> values;
    int count; // bounds in use
};

constexpr float kSixth = 1.0f / 6.0f;
constexpr float kFiveSixths = 5.0f / 6.0f;

const Steps kThreePositions{{kSixth, 0.5f, 0.0f}, {0.0f, 0.5f, 1.0f, 0.0f}, 2};
const Steps kTwoPositions{{0.5f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, 1};
const Steps kBassPowerAmp{{kSixth, 0.5f, kFiveSixths}, {0.0f, 0.001f, 0.002f, 0.003f}, 3};
// Falls as the knob rises: 0 to 15 give 1, and from 16 (0.126) on it gives 0.
const Steps kGlassyPreampBright{{0.125f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, 1};
const Steps kPreampThreePositions{{0.375f, 0.625f, 0.0f}, {0.0f, 0.5f, 1.0f, 0.0f}, 2};
const Steps kBassPreamp{{0.125f, 0.375f, 0.625f}, {0.0f, 0.001f, 0.002f, 0.003f}, 3};

struct SteppedKnob
{
    const char* blockId;
    int parameter;
    const Steps* steps;
};

const SteppedKnob kSteppedKnobs[] = {
    {"mivo.glassypoweramp", 1, &kThreePositions},
    {"mivo.crunchpoweramp", 1, &kTwoPositions},
    {"mivo.metalpoweramp", 0, &kTwoPositions},
    {"mivo.basspoweramp", 0, &kBassPowerAmp},
    {"mivo.bluespoweramp", 0, &kTwoPositions},
    {"mivo.glassypreamp", 5, &kGlassyPreampBright},
    {"mivo.crunchpreamp", 7, &kPreampThreePositions},
    {"mivo.metalpreamp", 5, &kPreampThreePositions},
    {"mivo.basspreamp", 6, &kBassPreamp},
};

constexpr std::array<float, 9> kReverbTimes = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
constexpr int kReverbTimeStep = 14;
} // namespace

namespace vlm::device
{
float knobParameterValue(const std::string& blockId, int parameter, int controlValue)
{
    const float share = static_cast<float>(controlValue) / 127.0f;
    for (const SteppedKnob& knob : kSteppedKnobs)
    {
        if (blockId != knob.blockId || parameter != knob.parameter)
            continue;
        const Steps& steps = *knob.steps;
        // The first bound above the share wins, so bounds must ascend. With kThreePositions 21
        // (0.165) gives 0, 22 (0.173) gives 0.5 and 64 (0.504) gives 1.
        for (int i = 0; i < steps.count; ++i)
            if (share < steps.bounds[static_cast<std::size_t>(i)])
                return steps.values[static_cast<std::size_t>(i)];
        return steps.values[static_cast<std::size_t>(steps.count)];
    }
    return share;
}

float reverbTimeValue(int controlValue)
{
    // 0-14 is the first step, then one step every 14 values.
    const int step = controlValue <= kReverbTimeStep ? 0 : (controlValue - 1) / kReverbTimeStep;
    // 127 gives step 9, one past the last entry, so the clamp makes 113 to 127 all give 0.8.
    return kReverbTimes[static_cast<std::size_t>(std::clamp(step, 0, static_cast<int>(kReverbTimes.size()) - 1))];
}

float snapToStop(float value, const std::vector<float>& stops)
{
    if (stops.empty())
        return value;
    const int last = static_cast<int>(stops.size()) - 1;
    // A single stop would make the step below a division by zero, and NaN has no valid conversion
    // to an index.
    if (last == 0 || !std::isfinite(value))
        return stops.front();
    const float step = 1.0f / static_cast<float>(last);
    int k = static_cast<int>(std::clamp(value / step, 0.0f, static_cast<float>(last)));
    const float below = value - static_cast<float>(k) * step;
    const float above = static_cast<float>(k + 1) * step - value;
    // With stops 0, 0.5 and 1, a value of 0.8 starts at k = 1 with 0.3 below and 0.2 above, so it
    // moves up to 1.
    if (below > above)
        ++k;
    // A value beyond the range can step past the end: 2 with three stops gives k = 3.
    return stops[static_cast<std::size_t>(std::min(k, last))];
}
} // namespace vlm::device
