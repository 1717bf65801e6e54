#pragma once

#include <string>

// What the view may show and where the page's bridge exists. Our page is one
// file address; the view never leaves its folder, and only the page itself
// (in the main frame) gets the bridge.
namespace vlm::webview
{
enum class Navigation
{
    allow,
    refuse,
    openOutside // refused in the view, handed to the system browser
};

// `page` is our page's address, `address` the one asked for. http and https
// addresses go to the system browser when a link was followed and are
// refused otherwise; new windows are refused; file addresses inside the
// page's folder, about:blank, about:srcdoc and data addresses (frames only:
// the engine refuses them for the main frame) are allowed.
Navigation judgeNavigation(const std::string& page, const std::string& address, bool newWindow, bool linkClicked);

// True for the main frame showing our page (any fragment or query aside).
bool bridgeAllowed(const std::string& page, const std::string& frameAddress, bool mainFrame);

// The address without its fragment and query.
std::string documentOf(const std::string& address);
} // namespace vlm::webview
