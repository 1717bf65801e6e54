/*
 * Turns a key code from the page into a JUCE key press and release on the main window. The code is
 * mapped twice, to a virtual key code and then to a JUCE key, and 0 ends the work before the
 * window is touched.
 */
#include "App/KeyForwarding.h"

#include "App/StandaloneFilterWindow.h"
#include "Webview/NativeHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vlm::app
{
namespace
{
// The virtual key code of the space bar in the native key table.
constexpr int kSpaceVirtualKeycode = 49;

// Null while no such window exists.
StandaloneFilterWindow* mainWindow()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<StandaloneFilterWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            return window;
    return nullptr;
}
} // namespace

int juceKeyForVirtualKeycode(int virtualKeycode)
{
    return virtualKeycode == kSpaceVirtualKeycode ? juce::KeyPress::spaceKey : 0;
}

void forwardJSKeycodeToMainWindow(int pageKeycode)
{
    const int key = juceKeyForVirtualKeycode(virtualKeycodeFromJS(pageKeycode));
    if (key == 0)
        return;
    StandaloneFilterWindow* window = mainWindow();
    if (window == nullptr)
        return;
    window->toFront(true);

    // The posted calls run later, when the window may be gone; the safe pointer then reads null
    // and they do nothing.
    const juce::Component::SafePointer<juce::Component> target(window);
    const juce::KeyPress press(key, juce::ModifierKeys(), static_cast<juce::juce_wchar>(key));
    juce::MessageManager::callAsync([target, press] {
        if (target != nullptr)
            if (auto* peer = target->getPeer())
                peer->handleKeyPress(press);
    });
    // Posted after the press, so the queue delivers the release second.
    juce::MessageManager::callAsync([target] {
        if (target != nullptr)
            if (auto* peer = target->getPeer())
                peer->handleKeyUpOrDown(false);
    });
}
} // namespace vlm::app
