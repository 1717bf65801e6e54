// The "Update" menu: one item that starts the update check.
#include "App/BriskoMenuBarModel.h"

#include <gtest/gtest.h>

TEST(MenuBar, OneMenuWithOneEnabledItem)
{
    BriskoMenuBarModel menu;
    EXPECT_EQ(menu.getMenuBarNames(), juce::StringArray("Update"));
    juce::PopupMenu update = menu.getMenuForIndex(0, "Update");
    EXPECT_EQ(update.getNumItems(), 1);
    // The iterator starts before the first item, so next() has to succeed before getItem() refers
    // to anything.
    juce::PopupMenu::MenuItemIterator items(update);
    ASSERT_TRUE(items.next());
    EXPECT_EQ(items.getItem().itemID, 1);
    EXPECT_EQ(items.getItem().text, "Check for update...");
    EXPECT_TRUE(items.getItem().isEnabled);
    EXPECT_EQ(menu.getMenuForIndex(1, "Other").getNumItems(), 0);
}

TEST(MenuBar, OnlyTheItemStartsTheUpdateCheck)
{
    int checks = 0;
    BriskoMenuBarModel menu([&checks] { ++checks; });
    // The arguments are the item's ID and then the menu's index: (2, 0) names a wrong item and (1,
    // 1) a wrong menu, so neither may reach the callback.
    menu.menuItemSelected(2, 0);
    menu.menuItemSelected(1, 1);
    EXPECT_EQ(checks, 0);
    menu.menuItemSelected(1, 0);
    EXPECT_EQ(checks, 1);
    // Built without a callback, so selecting the valid item must return normally.
    BriskoMenuBarModel withoutChecker;
    withoutChecker.menuItemSelected(1, 0); // logs that there is no checker
}
