#pragma once

namespace vlm::app
{
// The JUCE key code for a virtual key code of the native key table (see
// virtualKeycodeFromJS); 0 when it has none.
int juceKeyForVirtualKeycode(int virtualKeycode);

// Hands a key the page forwarded to the application's main window: the
// window is brought to the front and a key press and a key release are
// posted to the end of the message queue. Keys without a virtual key code
// post nothing. Message thread only.
void forwardJSKeycodeToMainWindow(int pageKeycode);
} // namespace vlm::app
