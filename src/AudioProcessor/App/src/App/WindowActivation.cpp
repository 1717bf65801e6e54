/*
 * Calls the content's focus handlers directly, so no keyboard focus moves; a window without
 * content is skipped.
 */
#include "App/WindowActivation.h"

#include "Editor/VlmAudioEditor.h"

namespace vlm::app
{
void notifyWindowActivation(juce::Component* content, bool active)
{
    if (content == nullptr)
        return;
    if (active)
        content->focusGained(VlmAudioEditor::kFocusChangedByWindowActivation);
    else
        content->focusLost(VlmAudioEditor::kFocusChangedByWindowActivation);
}
} // namespace vlm::app
