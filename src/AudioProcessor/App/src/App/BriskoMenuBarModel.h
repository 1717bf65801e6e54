#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The application's menu bar: one menu, "Update", with one item, "Check for
// update...", which runs the update check it was given (without one,
// choosing the item only logs that there is none).
class BriskoMenuBarModel : public juce::MenuBarModel
{
public:
    static constexpr int kCheckForUpdateItemId = 1;

    explicit BriskoMenuBarModel(std::function<void()> checkForUpdate = {});

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

private:
    std::function<void()> checkForUpdate;
};
