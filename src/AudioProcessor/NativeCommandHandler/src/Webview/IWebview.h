#pragma once

#include <memory>
#include <string>

namespace juce
{
class Component;
}

class IWebview;

// What the web view asks of its owner (the editor).
class IWebviewDelegate
{
public:
    virtual ~IWebviewDelegate() = default;
    virtual void onPageLoaded(const IWebview*, const std::string& /*url*/) {}
    // The page's web process had ended (`why`: crashed, ...) and the page
    // has loaded again, after onPageLoaded. Once per loss.
    virtual void onPageRecovered(const IWebview*, const std::string& /*why*/) {}
    // One page command: the full command text and its parameters as JSON
    // text; answers the result as JSON text.
    virtual std::string executeNativeCommand(const std::string& /*command*/, const std::string& /*paramsJson*/)
    {
        return {};
    }
};

// The web view as the rest of the program sees it. The web host implements it
// over the browser component; tests use a recording one.
class IWebview
{
public:
    virtual ~IWebview() = default;
    // The web host's view (WebComponentWebview, in the webview library).
    static std::unique_ptr<IWebview> newInstance();
    // Makes the browser inside `parent` and loads `url`.
    virtual void create(juce::Component* parent, const std::string& url) = 0;
    virtual void resize(int width, int height) = 0;
    // Posts the script to the message thread and returns at once (always
    // the empty text). Any thread; scripts posted from one thread run in
    // the order posted. Build scripts with PageScript.h.
    virtual std::string evaluateScript(const std::string& script) = 0;
    virtual void setDelegte(IWebviewDelegate* delegate) = 0;
    virtual void reload() = 0;
    virtual void repaint() = 0;
    virtual IWebviewDelegate* delegate() const = 0;
};
