/*
 * Checks that keycode 32 from the page, passed through virtualKeycodeFromJS, comes out as JUCE's
 * space key, while 13 and a zero keycode give 0.
 */
#include "App/KeyForwarding.h"
#include "Webview/NativeHelpers.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

TEST(KeyForwarding, TheSpaceBarBecomesAJuceSpaceKey)
{
    EXPECT_EQ(vlm::app::juceKeyForVirtualKeycode(virtualKeycodeFromJS(32)), juce::KeyPress::spaceKey);
    EXPECT_EQ(vlm::app::juceKeyForVirtualKeycode(virtualKeycodeFromJS(13)), 0);
    EXPECT_EQ(vlm::app::juceKeyForVirtualKeycode(0), 0);
}
