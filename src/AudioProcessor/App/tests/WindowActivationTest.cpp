/*
 * Checks how a window's activation is passed on to its content: false arrives as focusLost and
 * true as focusGained, both with a cause that belongs to the editor. The recorder keeps both kinds
 * of call in one ordered list, so a missing, repeated or swapped call fails a single comparison.
 */
#include "App/WindowActivation.h"
#include "Editor/VlmAudioEditor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace window_activation_test
{
// Notes each focus call with its cause.
struct FocusRecorder : juce::Component
{
    // The cause is kept as its number, so a value outside JUCE's own enumerators is recorded too.
    void focusGained(FocusChangeType cause) override { calls.push_back("gained " + std::to_string(cause)); }
    void focusLost(FocusChangeType cause) override { calls.push_back("lost " + std::to_string(cause)); }
    std::vector<std::string> calls;
};

TEST(WindowActivation, EachChangeReachesTheContentOnceWithTheWindowsCause)
{
    FocusRecorder content;
    vlm::app::notifyWindowActivation(&content, false);
    vlm::app::notifyWindowActivation(&content, true);
    const std::string cause = std::to_string(VlmAudioEditor::kFocusChangedByWindowActivation);
    EXPECT_EQ(content.calls, (std::vector<std::string>{"lost " + cause, "gained " + cause}));
    // JUCE's own causes are never used for it.
    for (auto own : {juce::Component::focusChangedByMouseClick, juce::Component::focusChangedByTabKey,
                     juce::Component::focusChangedDirectly})
        EXPECT_NE(static_cast<int>(own), static_cast<int>(VlmAudioEditor::kFocusChangedByWindowActivation));
    vlm::app::notifyWindowActivation(nullptr, true); // a window without content
}
} // namespace window_activation_test
