// The web host program: shows our page in a GTK web view inside a plug that
// the application embeds into its editor (XEmbed), so GTK's loop never runs
// in the application's process. It talks to the application over the
// control socket it inherits as descriptor 3 and ends when that closes.
// The first frame there is the bridge key, which only the engine extension
// in each of WebKit's page processes is given (never a command line).
//
// mivo-web-host <bridge socket name> <web extension folder> <page address>
#include "WebviewShared/Frames.h"
#include "WebviewShared/HostProtocol.h"
#include "WebviewShared/NavigationRules.h"

#include <glib-unix.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <poll.h>

namespace web_host
{
using namespace vlm::webview;

constexpr int kControl = 3;

struct Host
{
    std::string page;
    WebKitWebView* view = nullptr;
    // Web processes lost since the page last finished loading.
    int lostSinceLoad = 0;
};

// A page whose web process dies while it loads is not loaded again and
// again: after this many losses in a row the window stays as it is.
constexpr int kReloadsWithoutALoad = 3;

void openOutside(const std::string& address)
{
    // An argument vector: no shell ever sees the address.
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(address.c_str()), nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error))
    {
        g_printerr("xdg-open could not start: %s\n", error->message);
        g_error_free(error);
    }
}

gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE; // the engine's own handling
    const Host& host = *static_cast<Host*>(data);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const bool linkClicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    const std::string target = address != nullptr ? address : "";
    switch (judgeNavigation(host.page, target, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION, linkClicked))
    {
    case Navigation::allow:
        webkit_policy_decision_use(decision);
        break;
    case Navigation::openOutside:
        openOutside(target);
        webkit_policy_decision_ignore(decision);
        break;
    case Navigation::refuse:
        webkit_policy_decision_ignore(decision);
        break;
    }
    return TRUE;
}

GtkWidget* refuseNewWindow(WebKitWebView*, WebKitNavigationAction*, gpointer)
{
    return nullptr;
}

void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    static_cast<Host*>(data)->lostSinceLoad = 0;
    const char* address = webkit_web_view_get_uri(view);
    writeFrame(kControl, kind::loaded, address != nullptr ? address : "");
}

const char* terminationText(WebKitWebProcessTerminationReason reason)
{
    switch (reason)
    {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded its memory limit";
    default: return "was ended";
    }
}

// The page's web process ended (a crash in the engine): the window would
// stay frozen while the application plays on. The page is loaded again; it
// reads the engine's current state when it starts. The application hears of
// it so it can tell the player.
void webProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data)
{
    Host& host = *static_cast<Host*>(data);
    const bool reload = ++host.lostSinceLoad <= kReloadsWithoutALoad;
    writeFrame(kControl, kind::pageLost, std::string(terminationText(reason)) + (reload ? "" : "; not loaded again"));
    if (reload)
        webkit_web_view_load_uri(view, host.page.c_str());
}

gboolean onControl(gint fd, GIOCondition, gpointer data)
{
    Host& host = *static_cast<Host*>(data);
    const std::optional<Frame> frame = readFrame(fd);
    if (!frame)
    {
        // The application closed the view or went away, and is waiting for
        // us. Nothing here is kept, and WebKit's own processes end when
        // their connection to this one goes: ending now spares the engine's
        // teardown, which takes seconds.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    switch (frame->kind)
    {
    case kind::load:
        webkit_web_view_load_uri(host.view, frame->text.c_str());
        break;
    case kind::evaluate:
        // Evaluations are queued in the order received.
        webkit_web_view_evaluate_javascript(host.view, frame->text.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
        break;
    case kind::reload:
        webkit_web_view_reload(host.view);
        break;
    case kind::ping:
        writeFrame(kControl, kind::pong, frame->text);
        break;
    default:
        break;
    }
    return G_SOURCE_CONTINUE;
}

// The loop may be held up in the engine (a page call the application no
// longer answers) when the application closes the socket: a thread of its
// own sees the hang-up and ends the program all the same.
void endWhenTheApplicationHangsUp()
{
    std::thread([] {
        pollfd control{kControl, POLLRDHUP, 0};
        for (;;)
        {
            if (::poll(&control, 1, -1) < 0 && errno != EINTR)
                return;
            if ((control.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0)
            {
                std::fflush(nullptr);
                std::_Exit(0);
            }
        }
    }).detach();
}

WebKitWebView* makeView(const std::string& bridgeName, const std::string& bridgeKey, const std::string& extensionFolder,
                        const std::string& page)
{
    // The page's own storage lives in the XDG data and cache folders, under
    // this program's name, and survives restarts as a browser's does.
    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_set_web_extensions_directory(context, extensionFolder.c_str());
    // Every page process the engine starts, a replacement too, gets the same
    // data: each connects to the bridge and proves the key.
    webkit_web_context_set_web_extensions_initialization_user_data(
        context, g_variant_new("(sss)", bridgeName.c_str(), bridgeKey.c_str(), page.c_str()));
    WebKitSettings* settings = webkit_settings_new();
    // Software drawing: GPU paths fail on virtual displays and in XEmbed.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
#ifdef NDEBUG
    webkit_settings_set_enable_developer_extras(settings, FALSE);
#else
    webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_unref(context);
    return view;
}
} // namespace web_host

int main(int argc, char** argv)
{
    using namespace web_host;
    if (argc != 4)
    {
        g_printerr("usage: mivo-web-host <bridge socket name> <web extension folder> <page address>\n");
        return 2;
    }
    const std::optional<Frame> key = readFrame(kControl);
    if (!key || key->kind != kind::bridgeKey)
    {
        g_printerr("mivo-web-host: the application sent no bridge key\n");
        return 2;
    }
    if (!gtk_init_check(&argc, &argv))
    {
        writeFrame(kControl, kind::noView, "no display for the web view");
        return 1;
    }
    Host host;
    host.page = argv[3];
    host.view = makeView(argv[1], key->text, argv[2], host.page);
    g_signal_connect(host.view, "decide-policy", G_CALLBACK(decidePolicy), &host);
    g_signal_connect(host.view, "create", G_CALLBACK(refuseNewWindow), nullptr);
    g_signal_connect(host.view, "load-changed", G_CALLBACK(loadChanged), &host);
    g_signal_connect(host.view, "web-process-terminated", G_CALLBACK(webProcessTerminated), &host);

    GtkWidget* plug = gtk_plug_new(0);
    gtk_container_add(GTK_CONTAINER(plug), GTK_WIDGET(host.view));
    gtk_widget_show_all(plug);
    writeFrame(kControl, kind::windowId, std::to_string(static_cast<unsigned long>(gtk_plug_get_id(GTK_PLUG(plug)))));
    g_unix_fd_add(kControl, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onControl, &host);
    endWhenTheApplicationHangsUp();
    webkit_web_view_load_uri(host.view, host.page.c_str());
    gtk_main();
    gtk_widget_destroy(plug);
    return 0;
}
