#pragma once

#include <functional>
#include <memory>

namespace juce
{
class Component;
}

// The small window shown while the player signs in in the browser, with a
// button to give up. Behind an interface so tests run without a display.
class LoginWaitDialog
{
public:
    virtual ~LoginWaitDialog() = default;
    // Shows the window over `owner`; `cancelled` runs on the message thread
    // after the player pressed the button or closed the window, never from
    // inside the window's own callbacks.
    virtual void show(juce::Component* owner, std::function<void()> cancelled) = 0;
    virtual void bringToFront() = 0;

    // A JUCE window with a line of text and a "Cancel" button.
    static std::unique_ptr<LoginWaitDialog> desktop();
};
