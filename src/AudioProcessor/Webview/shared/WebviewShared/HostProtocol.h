#pragma once

#include <string>
#include <utility>

// The kinds of frames (Frames.h) the application, the web host program and
// the page's bridge exchange.
namespace vlm::webview::kind
{
// Application to host program, on its control socket.
inline constexpr char load = 'L';     // the address to show
inline constexpr char evaluate = 'E'; // a script; its value is never read
inline constexpr char reload = 'R';
inline constexpr char ping = 'P';      // answered with `pong` and the same text
inline constexpr char bridgeKey = 'K'; // first frame: the key the page's bridge proves
// Host program to application.
inline constexpr char windowId = 'W'; // the X window to embed, in decimal
inline constexpr char loaded = 'D';   // the main frame finished loading this address
inline constexpr char noView = 'N';   // the view could not start; the text says why
inline constexpr char pong = 'Q';
inline constexpr char pageLost = 'X'; // the web process ended (why); reloaded unless the text says not
// Page bridge to application, on the bridge socket.
inline constexpr char hello = 'H';   // first frame of a connection: the bridge key
inline constexpr char command = 'C'; // command, a NUL, the parameters' JSON text
inline constexpr char log = 'G';     // a text for the log; no answer
// Application to page bridge.
inline constexpr char answer = 'A';    // the command's result text
inline constexpr char undefined = 'U'; // no answer: the page sees undefined
} // namespace vlm::webview::kind

namespace vlm::webview
{
// The text of a command frame and back.
inline std::string commandText(const std::string& command, const std::string& params)
{
    std::string text = command;
    text += '\0';
    text += params;
    return text;
}

inline std::pair<std::string, std::string> splitCommandText(const std::string& text)
{
    const std::size_t split = text.find('\0');
    if (split == std::string::npos)
        return {text, {}};
    return {text.substr(0, split), text.substr(split + 1)};
}
} // namespace vlm::webview
