/*
 * Implements the waiting window with JUCE. The Cancel button, the title bar's close button and the
 * Escape key share one callback, which posts the answer to the message loop instead of calling it
 * directly. The answer may therefore delete the dialog and its window.
 */
#include "Facebook/LoginWaitDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class WaitContent : public juce::Component
{
public:
    explicit WaitContent(std::function<void()> pressed)
    {
        text.setText("Finish signing in in your web browser.", juce::dontSendNotification);
        text.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(text);
        cancel.onClick = std::move(pressed);
        addAndMakeVisible(cancel);
        // Comes last because setting the size calls resized, which lays out both children.
        setSize(360, 120);
    }
    void resized() override
    {
        // At 360 by 120 the margin leaves 336 by 96; the button takes a 28 pixel strip at the
        // bottom and the text gets the remaining 336 by 68.
        auto area = getLocalBounds().reduced(12);
        cancel.setBounds(area.removeFromBottom(28).withSizeKeepingCentre(100, 28));
        text.setBounds(area);
    }

private:
    juce::Label text;
    juce::TextButton cancel{"Cancel"};
};

class WaitWindow : public juce::DocumentWindow
{
public:
    explicit WaitWindow(std::function<void()> closing)
        : juce::DocumentWindow("Sign in", juce::Colours::white, juce::DocumentWindow::closeButton), onClosing(closing)
    {
        setUsingNativeTitleBar(true);
        // The window owns the content, and true makes it follow the content's size.
        setContentOwned(new WaitContent(closing), true);
        setAlwaysOnTop(true);
    }
    void closeButtonPressed() override { onClosing(); }
    bool keyPressed(const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::escapeKey)
        {
            onClosing();
            return true;
        }
        return juce::DocumentWindow::keyPressed(key);
    }

private:
    std::function<void()> onClosing;
};

class DesktopLoginWaitDialog : public LoginWaitDialog
{
public:
    void show(juce::Component* owner, std::function<void()> cancelled) override
    {
        // Later, so the window may be deleted by the answer.
        window = std::make_unique<WaitWindow>([weak = std::weak_ptr<int>(token), cancelled] {
            juce::MessageManager::callAsync([weak, cancelled] {
                // The token dies with the dialog, so an answer still queued then is dropped. After
                // two quick presses the first deletes the dialog and the second does nothing.
                if (weak.lock() != nullptr)
                    cancelled();
            });
        });
        // The size is already known here, as the window took it from its content when constructed.
        window->centreAroundComponent(owner, window->getWidth(), window->getHeight());
        window->setVisible(true);
        window->toFront(true);
    }
    void bringToFront() override
    {
        if (window != nullptr)
            window->toFront(true);
    }

private:
    // Holds no useful value; only its lifetime matters, as the sign that the dialog still exists.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::unique_ptr<WaitWindow> window;
};
} // namespace

std::unique_ptr<LoginWaitDialog> LoginWaitDialog::desktop()
{
    return std::make_unique<DesktopLoginWaitDialog>();
}
