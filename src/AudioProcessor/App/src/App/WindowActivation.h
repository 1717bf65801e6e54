#pragma once

namespace juce
{
class Component;
}

namespace vlm::app
{
// Tells the window's content (the editor) that the window became or stopped
// being the active one, with the editor's own focus cause, so it can close
// the page's menus and look for outside changes of the amp list. Focus moves
// inside the window (clicks into the page included) keep the window active
// and send nothing.
void notifyWindowActivation(juce::Component* content, bool active);
} // namespace vlm::app
