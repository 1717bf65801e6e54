#include "PageHost/ScriptStream.h"

#include <sstream>

namespace pagehost
{
std::string ScriptStream::event(const std::string& script)
{
    std::istringstream lines(script);
    std::string line;
    std::string out;
    while (std::getline(lines, line))
        out += "data: " + line + "\n";
    if (out.empty())
        out = "data: \n";
    return out + "\n";
}

void ScriptStream::publish(const std::string& script)
{
    send(event(script));
}

void ScriptStream::publishReload()
{
    const std::string text = "event: reload\ndata: \n\n";
    send(text);
}

void ScriptStream::send(const std::string& text)
{
    // Writing under the lock keeps the order of scripts posted from any thread.
    std::lock_guard<std::mutex> scope(lock);
    bool delivered = false;
    for (auto it = pages.begin(); it != pages.end();)
    {
        if ((*it)->write(text))
        {
            delivered = true;
            ++it;
        }
        else
            it = pages.erase(it);
    }
    if (!delivered)
        waiting.push_back(text);
}

void ScriptStream::subscribe(std::shared_ptr<HttpStream> page)
{
    std::lock_guard<std::mutex> scope(lock);
    // A comment first, so the browser sees the stream open at once.
    if (!page->write(": open\n\n"))
        return;
    for (const std::string& text : waiting)
        if (!page->write(text))
            return;
    waiting.clear();
    pages.push_back(std::move(page));
}
} // namespace pagehost
