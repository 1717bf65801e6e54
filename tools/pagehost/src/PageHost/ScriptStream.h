#pragma once

#include "PageHost/LoopbackHttpServer.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pagehost
{
// The scripts native code sends to the page, as server-sent events in the
// order they were posted. While no page listens they wait for the next one.
class ScriptStream
{
public:
    void publish(const std::string& script);
    // Asks the page to load itself again (the web view's reload).
    void publishReload();
    void subscribe(std::shared_ptr<HttpStream> page);

    // One event: every line of the text as a "data:" line.
    static std::string event(const std::string& script);

private:
    void send(const std::string& text);

    std::mutex lock;
    std::vector<std::shared_ptr<HttpStream>> pages;
    std::vector<std::string> waiting;
};
} // namespace pagehost
