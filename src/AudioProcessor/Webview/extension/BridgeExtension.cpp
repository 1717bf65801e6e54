// Loaded by the web engine into each of its page processes. Gives our page,
// in its main frame only and before its first script, the window properties
// "ObjCCallBack" (with exactly "log" and "nativeCommand") and "hostType".
// "nativeCommand" is synchronous: it sends the command over the bridge
// socket the application listens on and blocks until its answer arrives.
// Each page process, also one the engine starts again, connects on its own
// and first proves the bridge key the host gave it.
#include "WebviewShared/Frames.h"
#include "WebviewShared/HostProtocol.h"
#include "WebviewShared/NavigationRules.h"

#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace bridge_extension
{
using namespace vlm::webview;

// Set once at load: the bridge socket's abstract name, its key and our
// page's address.
std::string socketName;
std::string bridgeKey;
std::string pageAddress;
std::mutex connectionLock;
int connection = -1;

int connectToApplication()
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name: nothing on disk, gone with the listener.
    const std::size_t length = std::min(socketName.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, socketName.data(), length);
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || !writeFrame(fd, kind::hello, bridgeKey))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends a frame, connecting first when needed; with `wantAnswer` waits for
// the answer. Nothing when the application is gone.
std::optional<Frame> send(char kind, const std::string& text, bool wantAnswer)
{
    std::lock_guard<std::mutex> scope(connectionLock);
    if (connection < 0)
        connection = connectToApplication();
    if (connection < 0)
        return std::nullopt;
    std::optional<Frame> answer;
    if (writeFrame(connection, kind, text))
        answer = wantAnswer ? readFrame(connection) : Frame{};
    if (!answer)
    {
        ::close(connection);
        connection = -1;
    }
    return answer;
}

std::string textOf(JSCValue* value)
{
    char* text = jsc_value_to_string(value);
    std::string copy = text != nullptr ? text : "";
    g_free(text);
    return copy;
}

JSCValue* nativeCommand(GPtrArray* arguments, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    const std::string command = arguments->len > 0 ? textOf(static_cast<JSCValue*>(arguments->pdata[0])) : "";
    std::string params;
    if (arguments->len > 1 && !jsc_value_is_undefined(static_cast<JSCValue*>(arguments->pdata[1])))
        params = textOf(static_cast<JSCValue*>(arguments->pdata[1]));
    const std::optional<Frame> answer = send(kind::command, commandText(command, params), true);
    if (!answer || answer->kind != kind::answer)
        return jsc_value_new_undefined(context);
    return jsc_value_new_string(context, answer->text.c_str());
}

JSCValue* log(GPtrArray* arguments, gpointer)
{
    if (arguments->len > 0)
        send(kind::log, textOf(static_cast<JSCValue*>(arguments->pdata[0])), false);
    return jsc_value_new_undefined(jsc_context_get_current());
}

void addFunction(JSCContext* context, JSCValue* object, const char* name, GCallback callback)
{
    JSCValue* function = jsc_value_new_function_variadic(context, name, callback, nullptr, nullptr, JSC_TYPE_VALUE);
    jsc_value_object_set_property(object, name, function);
    g_object_unref(function);
}

void windowObjectCleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer)
{
    const char* address = webkit_frame_get_uri(frame);
    if (!bridgeAllowed(pageAddress, address != nullptr ? address : "", webkit_frame_is_main_frame(frame)))
        return;
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    JSCValue* bridge = jsc_value_new_object(context, nullptr, nullptr);
    addFunction(context, bridge, "log", G_CALLBACK(log));
    addFunction(context, bridge, "nativeCommand", G_CALLBACK(nativeCommand));
    jsc_context_set_value(context, "ObjCCallBack", bridge);
    JSCValue* hostType = jsc_value_new_string(context, "MacStandalone");
    jsc_context_set_value(context, "hostType", hostType);
    g_object_unref(hostType);
    g_object_unref(bridge);
    g_object_unref(context);
}
} // namespace bridge_extension

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension*,
                                                                                const GVariant* userData)
{
    const gchar* name = nullptr;
    const gchar* key = nullptr;
    const gchar* page = nullptr;
    g_variant_get(const_cast<GVariant*>(userData), "(&s&s&s)", &name, &key, &page);
    bridge_extension::socketName = name;
    bridge_extension::bridgeKey = key;
    bridge_extension::pageAddress = page;
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(bridge_extension::windowObjectCleared), nullptr);
}
