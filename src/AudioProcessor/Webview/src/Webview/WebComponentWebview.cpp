/*
 * Runs the page in a separate host program and connects it to the delegate. create() builds the
 * component, then the bridge, then starts the host, whose window is embedded once its number
 * arrives. Frames from the host come in on its reading thread and are posted to the message
 * thread, except pongs, which wake a waiting hostResponds(). Callbacks hold only a weak reference
 * to the shared link, and shutDown() clears its view pointer before it takes the parts down.
 */
#include "Webview/WebComponentWebview.h"

#include "Log/VlmLog.h"
#include "WebviewShared/HostProtocol.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

namespace
{
using namespace vlm::webview;
} // namespace

// What the threads of the host and the bridge share with the view: cleared
// (on the message thread) when the view goes, so late messages do nothing.
struct WebComponentWebview::Link
{
    // Set and cleared on the message thread and read there too, so it needs no lock.
    WebComponentWebview* view = nullptr;
    // Guards lastPong only.
    std::mutex lock;
    std::condition_variable ponged;
    std::string lastPong;
    // Message thread only: why the page's web process ended, until the page
    // is back.
    std::optional<std::string> lostBecause;
};

std::unique_ptr<IWebview> IWebview::newInstance()
{
    return std::make_unique<WebComponentWebview>();
}

WebComponentWebview::Programs WebComponentWebview::Programs::besideExecutable()
{
    const juce::File resources =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("Resources");
    return {resources.getChildFile("mivo-web-host"), resources.getChildFile("WebExtensions")};
}

WebComponentWebview::WebComponentWebview(Programs where) : programs(std::move(where)) {}

WebComponentWebview::~WebComponentWebview()
{
    shutDown();
}

void WebComponentWebview::create(juce::Component* parent, const std::string& url)
{
    shutDown(); // a second create replaces the first view
    // Made before the bridge and the host, whose callbacks capture it. Each create() makes a new
    // link, so messages meant for an earlier view find theirs cleared or gone.
    link = std::make_shared<Link>();
    link->view = this;

    area = std::make_unique<juce::Component>();
    area->setOpaque(true);
    if (parent != nullptr)
    {
        parent->addAndMakeVisible(*area);
        area->setBounds(0, 0, parent->getWidth(), parent->getHeight());
    }

    std::weak_ptr<Link> weak = link;
    bridge = std::make_unique<BridgeServer>(
        [weak](const std::string& command, const std::string& params) -> std::optional<std::string> {
            const std::shared_ptr<Link> alive = weak.lock();
            // Each step may be missing: the link after shutDown(), the view during it, and the
            // owner when no delegate is set. The page then sees undefined.
            if (alive == nullptr || alive->view == nullptr || alive->view->owner == nullptr)
                return std::nullopt;
            return alive->view->owner->executeNativeCommand(command, params);
        },
        // The page's text is data, never a format.
        [](const std::string& text) { VLM_LOG(kVlmLogJs, "%s", text.c_str()); });
    if (!bridge->listening())
    {
        // The empty component stays in the parent, and the host is not started, as its page could
        // not reach the application.
        VLM_LOG(kVlmLogError, "the web view could not start: no bridge socket");
        return;
    }
    std::string error;
    // The key is not among the arguments, which other processes could list; it follows over the
    // control socket.
    const std::vector<std::string> arguments{bridge->name(), programs.extensionFolder.getFullPathName().toStdString(),
                                             url};
    if (!host.start(programs.host.getFullPathName().toStdString(), arguments,
                    [weak](const Frame& frame) {
                        if (const std::shared_ptr<Link> alive = weak.lock())
                            received(alive, frame);
                    },
                    error))
    {
        VLM_LOG(kVlmLogError, "the web view could not start: %s", error.c_str());
        return;
    }
    // The host's first frame: what its page processes prove to the bridge.
    host.send(kind::bridgeKey, bridge->key());
}

// On the host's reading thread: the view itself is reached on the message
// thread only.
void WebComponentWebview::received(const std::shared_ptr<Link>& linked, const Frame& frame)
{
    std::weak_ptr<Link> weak = linked;
    switch (frame.kind)
    {
    case kind::windowId:
    {
        const unsigned long window = std::strtoul(frame.text.c_str(), nullptr, 10);
        juce::MessageManager::callAsync([weak, window] {
            if (const std::shared_ptr<Link> alive = weak.lock(); alive && alive->view)
                alive->view->embed(window);
        });
        break;
    }
    case kind::loaded:
        juce::MessageManager::callAsync([weak, address = frame.text] {
            const std::shared_ptr<Link> alive = weak.lock();
            if (!alive || !alive->view || !alive->view->owner)
                return;
            alive->view->owner->onPageLoaded(alive->view, address);
            if (alive->lostBecause)
            {
                // Emptied before the delegate is told, so one loss is reported as recovered once,
                // at the first load that follows. If the process ended twice before that, the
                // later reason is given.
                const std::string why = *std::exchange(alive->lostBecause, std::nullopt);
                alive->view->owner->onPageRecovered(alive->view, why);
            }
        });
        break;
    case kind::pageLost:
        // Its text came from our host program, but it is still data.
        VLM_LOG(kVlmLogError, "the page's web process %s", frame.text.c_str());
        juce::MessageManager::callAsync([weak, why = frame.text] {
            if (const std::shared_ptr<Link> alive = weak.lock())
                alive->lostBecause = why;
        });
        break;
    case kind::noView:
        VLM_LOG(kVlmLogError, "the web view could not start: %s", frame.text.c_str());
        break;
    case kind::pong:
    {
        std::lock_guard<std::mutex> scope(linked->lock);
        // Stored under the lock that hostResponds() holds from before its ping until it waits, so
        // the pong cannot slip in between unnoticed.
        linked->lastPong = frame.text;
        linked->ponged.notify_all();
        break;
    }
    default:
        break;
    }
}

void WebComponentWebview::embed(unsigned long window)
{
    if (area == nullptr)
        return;
    // The host window may take the keyboard focus but may not resize the component. A later window
    // number replaces the plug.
    plug = std::make_unique<juce::XEmbedComponent>(window, true, false);
    area->addAndMakeVisible(*plug);
    // Takes the present size, as resize() may have been called before the window arrived.
    plug->setBounds(area->getLocalBounds());
}

void WebComponentWebview::resize(int width, int height)
{
    if (area == nullptr)
        return;
    area->setSize(width, height);
    if (plug != nullptr)
        plug->setBounds(area->getLocalBounds());
}

std::string WebComponentWebview::evaluateScript(const std::string& script)
{
    host.send(kind::evaluate, script);
    // The script is only sent, so there is no result to return.
    return {};
}

void WebComponentWebview::reload()
{
    host.send(kind::reload, {});
}

void WebComponentWebview::repaint()
{
    if (area != nullptr)
        area->repaint();
}

bool WebComponentWebview::hostResponds(std::chrono::milliseconds limit)
{
    if (link == nullptr)
        return false;
    // Shared by all views, so each ping has its own text. If ping "1" times out and its pong comes
    // late, it does not satisfy a call waiting for "2".
    static std::atomic<int> counter{0};
    const std::string token = std::to_string(++counter);
    std::unique_lock<std::mutex> scope(link->lock);
    if (!host.send(kind::ping, token))
        return false;
    // Waiting releases the lock, which lets the reading thread store the pong. The comparison also
    // covers wake-ups without a matching pong.
    return link->ponged.wait_for(scope, limit, [&] { return link->lastPong == token; });
}

void WebComponentWebview::shutDown()
{
    // The page leaves first, so it sends nothing more; a call still waiting
    // answers undefined when the bridge closes.
    host.send(kind::load, "about:blank");
    // Cleared before the bridge closes, so commands and host messages already posted find no view
    // and do nothing.
    if (link != nullptr)
        link->view = nullptr;
    if (bridge != nullptr)
        bridge->close();
    // The bridge has closed by now, so a page call still waiting has been answered before its host
    // is stopped.
    host.stop();
    bridge.reset();
    plug.reset();
    area.reset();
    link.reset();
}
