/*
 * Checks the two decisions that guard the web view: where a navigation may go, and which document
 * may use the bridge. Both are judged against one page address, by plain calls that need no view
 * or engine. The first test runs a table of addresses through judgeNavigation, the second puts
 * single questions to bridgeAllowed.
 */
#include "WebviewShared/NavigationRules.h"

#include <gtest/gtest.h>

namespace navigation_rules_test
{
using vlm::webview::Navigation;

// The folder part of this address, up to and including HTML/, is the border the table below tests.
// Its blanks are written as %20, as in the addresses compared with it.
const std::string kPage = "file:///opt/MIVO%20AMP%202/Resources/HTML/index.html";

struct Case
{
    const char* address;
    bool newWindow;
    bool linkClicked;
    Navigation expected;
};

TEST(NavigationRules, OnlyThePagesFolderStaysInTheView)
{
    const Case cases[] = {
        {"file:///opt/MIVO%20AMP%202/Resources/HTML/index.html", false, false, Navigation::allow},
        {"file:///opt/MIVO%20AMP%202/Resources/HTML/index.html#/amp", false, true, Navigation::allow},
        {"file:///opt/MIVO%20AMP%202/Resources/HTML/frames/help.html", false, false, Navigation::allow},
        {"about:blank", false, false, Navigation::allow},
        {"about:srcdoc", false, false, Navigation::allow},
        {"data:text/html,<p>x</p>", false, false, Navigation::allow},
        // Outside the folder, also by parent steps plain or encoded.
        {"file:///opt/MIVO%20AMP%202/Resources/other.html", false, false, Navigation::refuse},
        {"file:///opt/MIVO%20AMP%202/Resources/HTML/../secret.html", false, false, Navigation::refuse},
        {"file:///opt/MIVO%20AMP%202/Resources/HTML/%2E%2E/secret.html", false, false, Navigation::refuse},
        {"file:///etc/passwd", false, true, Navigation::refuse},
        {"ftp://example.com/", false, true, Navigation::refuse},
        // The web goes to the system browser, and only when a link was followed.
        {"https://example.com/a?b=c", false, true, Navigation::openOutside},
        {"HTTP://example.com/", false, true, Navigation::openOutside},
        {"https://example.com/", true, true, Navigation::openOutside},
        {"https://example.com/", false, false, Navigation::refuse},
        // New windows never open, not even on our own page.
        {"file:///opt/MIVO%20AMP%202/Resources/HTML/index.html", true, true, Navigation::refuse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vlm::webview::judgeNavigation(kPage, c.address, c.newWindow, c.linkClicked), c.expected)
            << c.address << " newWindow=" << c.newWindow << " link=" << c.linkClicked;
}

TEST(NavigationRules, TheBridgeIsOnlyOurPageInTheMainFrame)
{
    EXPECT_TRUE(vlm::webview::bridgeAllowed(kPage, kPage, true));
    // A query or fragment after the page's address still counts as the page.
    EXPECT_TRUE(vlm::webview::bridgeAllowed(kPage, kPage + "?x=1#top", true));
    EXPECT_FALSE(vlm::webview::bridgeAllowed(kPage, kPage, false));
    // Narrower than navigation: a file in the page's folder may be shown, but gets no bridge.
    EXPECT_FALSE(vlm::webview::bridgeAllowed(kPage, "file:///opt/MIVO%20AMP%202/Resources/HTML/other.html", true));
    EXPECT_FALSE(vlm::webview::bridgeAllowed(kPage, "about:blank", true));
    EXPECT_FALSE(vlm::webview::bridgeAllowed("", "", true));
}
} // namespace navigation_rules_test
