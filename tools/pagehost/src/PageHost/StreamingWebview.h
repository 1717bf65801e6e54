#pragma once

#include "PageHost/ScriptStream.h"
#include "Webview/IWebview.h"

#include <string>

namespace pagehost
{
// The editor's web view in the test host: the page is a browser elsewhere,
// so scripts go to the page's event stream and nothing is drawn.
class StreamingWebview : public IWebview
{
public:
    explicit StreamingWebview(ScriptStream& scripts) : stream(scripts) {}

    void create(juce::Component*, const std::string&) override {}
    void resize(int, int) override {}
    std::string evaluateScript(const std::string& script) override
    {
        stream.publish(script);
        return {};
    }
    void setDelegte(IWebviewDelegate* d) override { owner = d; }
    void reload() override { stream.publishReload(); }
    void repaint() override {}
    IWebviewDelegate* delegate() const override { return owner; }

private:
    ScriptStream& stream;
    IWebviewDelegate* owner = nullptr;
};
} // namespace pagehost
