// The notice given when the built-in input starts muted.
#include "App/BuiltInInputNotice.h"

#include <gtest/gtest.h>

// Looks for fragments rather than the whole text, so the wording around them may change. The
// device name must appear whole and in quotes, comma included, with the settings keys and full
// file path.
TEST(BuiltInInputNotice, NamesTheInputAndTheWayToUnmute)
{
    const juce::String notice = vlm::app::builtInInputMutedNotice(
        "HDA Intel PCH, ALC3246 Analog", juce::File("/home/p/.config/Velmora/MIVO_Amp2.settings"));
    EXPECT_TRUE(notice.contains("\"HDA Intel PCH, ALC3246 Analog\"")) << notice;
    EXPECT_TRUE(notice.contains("muted"));
    EXPECT_TRUE(notice.contains("audioDeviceInName"));
    EXPECT_TRUE(notice.contains("\"audioSetup\""));
    EXPECT_TRUE(notice.contains("/home/p/.config/Velmora/MIVO_Amp2.settings"));
}
