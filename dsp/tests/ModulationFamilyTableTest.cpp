/*
 * Creates modulation effects by id through the registry and compares each one's parameter count,
 * default values and channel capability with a fixed table. A single loop walks the rows, so
 * covering another effect takes only another row.
 */
#include "Lib/FxRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace modulation_family_table_test
{
// Parameter numbering and defaults are stored in presets, and the channel
// capability decides whether one instance sees both channels.
TEST(ModulationFamilyTable, CountsDefaultsAndCapabilities)
{
    struct Case
    {
        const char* id;
        FxCapability capability;
        std::vector<float> defaults;
    };
    const FxCapability pair = FxCapabilityAllChannels, single = FxCapabilityPerChannel;
    // The position in a defaults list is the parameter number, so a row pins the numbering as well
    // as the values. Ids that differ only in their ORBA. or TRV. prefix are listed with equal
    // expectations.
    const std::vector<Case> cases = {
        {"ChorusAnalog", pair, {0.5f, 0.2f, 0.7f, 0.8f}},
        {"Cloner", pair, {0.2f, 0.7f}},
        {"ChorusTesk", pair, {0.2f, 0.5f, 0.7f, 0.8f}},
        {"Flanger", pair, {0.1f, 0.6f, 0.6f}},
        {"Vibrato01", single, {0.2f, 0.7f, 0.5f}},
        {"MiniVibe", single, {0.3f, 0.6f, 0.6f, 0.5f}},
        {"UniVibe", single, {0.4f, 0.6f, 0.6f, 1.0f, 0.8f}},
        {"Phaser", single, {0.6f, 0.3f, 1.0f, 0.5f}},
        {"Tremolo", single, {0.4f, 0.6f, 0.6f}},
        {"Tremolator", single, {0.6f, 0.4f, 0.0f}},
        {"Leslie01", single, {0.25f, 0.2f, 0.6f, 0.8f}},
        {"ORBA.MoogRingModulator", single, {0.4f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f}},
        {"TRV.MoogRingModulator", single, {0.4f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f}},
        {"ORBA.Tremulator", single, {0.6f, 0.4f, 0.0f}},
        {"TRV.Tremulator", single, {0.6f, 0.4f, 0.0f}},
        {"ORBA.TremoloStereo", pair, {0.6f, 0.0f, 0.4f, 0.6f}},
        {"TRV.TremoloStereo", pair, {0.6f, 0.0f, 0.4f, 0.6f}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(c.id));
        ASSERT_NE(fx, nullptr) << c.id;
        EXPECT_EQ(fx->getNumParameters(), static_cast<int>(c.defaults.size())) << c.id;
        for (size_t i = 0; i < c.defaults.size(); ++i)
            EXPECT_EQ(fx->getParameter(static_cast<int>(i)), c.defaults[i]) << c.id << " parameter " << i;
        // Starts from the capability that is not expected, so the check fails if the call leaves
        // its argument unwritten.
        FxCapability cap = pair == c.capability ? single : pair;
        fx->capability(cap);
        EXPECT_EQ(cap, c.capability) << c.id;
    }
}
} // namespace modulation_family_table_test
