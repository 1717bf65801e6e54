/*
 * Decides from the text of addresses alone where the view may go and which frame gets the bridge.
 * A request passes the scheme and new-window tests first, and only then is its document, without
 * query and fragment, compared with the page's own document and folder. Whatever no rule allows is
 * refused.
 */
#include "WebviewShared/NavigationRules.h"

#include <algorithm>
#include <cctype>

namespace vlm::webview
{
namespace
{
std::string lowered(std::string text)
{
    // The unsigned char matters: std::tolower is undefined for negative values, which a plain char
    // may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

std::string folderOf(const std::string& document)
{
    const std::size_t slash = document.rfind('/');
    return slash == std::string::npos ? std::string() : document.substr(0, slash + 1);
}

// Parent steps, written plainly or percent-encoded, could leave the folder.
bool mayClimb(const std::string& address)
{
    const std::string text = lowered(address);
    return text.find("/../") != std::string::npos || text.find("%2e") != std::string::npos
           || text.find('\\') != std::string::npos;
}
} // namespace

std::string documentOf(const std::string& address)
{
    return address.substr(0, address.find_first_of("?#"));
}

Navigation judgeNavigation(const std::string& page, const std::string& address, bool newWindow, bool linkClicked)
{
    // Without a colon, npos + 1 wraps to 0 and the scheme is empty, so no scheme rule matches.
    const std::string scheme = lowered(address.substr(0, address.find(':') + 1));
    if (scheme == "http:" || scheme == "https:")
        return linkClicked ? Navigation::openOutside : Navigation::refuse;
    if (newWindow)
        return Navigation::refuse;
    if (address == "about:blank" || address == "about:srcdoc" || scheme == "data:")
        return Navigation::allow;
    const std::string pageDocument = documentOf(page);
    const std::string document = documentOf(address);
    if (document == pageDocument)
        return Navigation::allow;
    const std::string folder = folderOf(pageDocument);
    if (scheme == "file:" && !folder.empty() && startsWith(document, folder) && !mayClimb(document))
        return Navigation::allow;
    return Navigation::refuse;
}

bool bridgeAllowed(const std::string& page, const std::string& frameAddress, bool mainFrame)
{
    // The empty test is needed because two empty addresses would compare equal.
    return mainFrame && !page.empty() && documentOf(frameAddress) == documentOf(page);
}
} // namespace vlm::webview
