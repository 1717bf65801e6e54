/*
 * Offers a single menu item and passes its selection on to the callback given at construction, or
 * logs when that callback is empty.
 */
#include "App/BriskoMenuBarModel.h"

#include "Log/VlmLog.h"

BriskoMenuBarModel::BriskoMenuBarModel(std::function<void()> checkForUpdate) : checkForUpdate(std::move(checkForUpdate))
{
}

juce::StringArray BriskoMenuBarModel::getMenuBarNames()
{
    return {"Update"};
}

juce::PopupMenu BriskoMenuBarModel::getMenuForIndex(int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    if (topLevelMenuIndex == 0)
        menu.addItem(kCheckForUpdateItemId, "Check for update...", true);
    return menu;
}

void BriskoMenuBarModel::menuItemSelected(int menuItemID, int topLevelMenuIndex)
{
    // Both the item and its menu must match, so item 1 of menu 1 does nothing.
    if (menuItemID != kCheckForUpdateItemId || topLevelMenuIndex != 0)
        return;
    if (checkForUpdate)
        checkForUpdate();
    else
        VLM_LOG(kVlmLogInfo, "Check for update: this build has no update checker");
}
