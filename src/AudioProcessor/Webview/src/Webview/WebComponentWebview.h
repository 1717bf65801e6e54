#pragma once

#include "Webview/BridgeServer.h"
#include "Webview/IWebview.h"
#include "Webview/WebHostProcess.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

// The page's web view: the web host program (GTK and the web engine, in a
// process of its own) draws into a plug embedded in our component; the page
// bridge reaches the delegate through BridgeServer. The page stays loaded
// while the editor is hidden. Where the view cannot start (no display, no
// host program) the error is logged and the component stays empty.
class WebComponentWebview : public IWebview
{
public:
    // Where the host program and the bridge's engine extension are.
    struct Programs
    {
        juce::File host;
        juce::File extensionFolder;
        // In the "Resources" folder beside the running program.
        static Programs besideExecutable();
    };

    explicit WebComponentWebview(Programs programs = Programs::besideExecutable());
    ~WebComponentWebview() override;

    void create(juce::Component* parent, const std::string& url) override;
    void resize(int width, int height) override;
    std::string evaluateScript(const std::string& script) override;
    void setDelegte(IWebviewDelegate* d) override { owner = d; }
    void reload() override;
    void repaint() override;
    IWebviewDelegate* delegate() const override { return owner; }

    // ---- for tests and diagnostics ----
    // The host program answered a round trip within `limit` (its loop runs).
    bool hostResponds(std::chrono::milliseconds limit);
    bool hasWaitingPageCall() const { return bridge != nullptr && bridge->hasWaitingCall(); }
    pid_t hostProcessId() const { return host.processId(); }
    std::string bridgeName() const { return bridge != nullptr ? bridge->name() : std::string(); }
    // The host window is embedded in our component.
    bool embedded() const { return plug != nullptr; }

private:
    struct Link;
    static void received(const std::shared_ptr<Link>& linked, const vlm::webview::Frame& frame);
    void embed(unsigned long window);
    void shutDown();

    Programs programs;
    IWebviewDelegate* owner = nullptr;
    std::shared_ptr<Link> link;
    std::unique_ptr<BridgeServer> bridge;
    WebHostProcess host;
    std::unique_ptr<juce::Component> area;
    std::unique_ptr<juce::XEmbedComponent> plug;
};
