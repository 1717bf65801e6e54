/*
 * Runs the real processor and editor behind a loopback HTTP server. Each request enters through
 * answer, which picks a handler by path and method; handlers that touch the processor, the editor
 * or the device go through onMessageThread and wait there for the result. Scripts flow the other
 * way: the editor's web view publishes them to the shared ScriptStream, to which the server's
 * event callback subscribes pages. makeApplication and dropApplication replace the processor and
 * editor as a pair, while the sound card, published updates, file chooser and recorded calls stay
 * with the host across restarts. The records have their own mutex, so they can be read without the
 * message thread.
 */
#include "PageHost/PageHost.h"

#include "Editor/SocketCommands.h"
#include "Editor/VlmAudioEditor.h"
#include "Facebook/FacebookNativeCommandHandler.h"
#include "PageHost/EngineListening.h"
#include "PageHost/StaticUpdateFetcher.h"
#include "PageHost/StreamingWebview.h"
#include "PageHost/TestAudioDevices.h"
#include "FakeFileChooser.h"
#include "Processor/VlmAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

namespace pagehost
{
namespace
{
// Where the host's application looks for the latest-version document.
const char* const kUpdateDocumentUrl = "https://updates.invalid/latest.json";

// Sets found from whether the file opened, before anything is read, so an empty file counts as
// found and gives an empty text.
std::string readWhole(const std::filesystem::path& file, bool& found)
{
    // Binary mode keeps images, fonts and wave files byte for byte on platforms that translate
    // line ends.
    std::ifstream in(file, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks the extension up exactly as written, so "page.html" gives the HTML type, while "page.HTML"
// or a name without an extension falls back to application/octet-stream.
std::string contentType(const std::filesystem::path& file)
{
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".json", "application/json"}, {".png", "image/png"}, {".svg", "image/svg+xml"},
        {".jpg", "image/jpeg"}, {".ttf", "font/ttf"}, {".wav", "audio/wav"}};
    const auto it = types.find(file.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

// The sign-in's waiting window without a display: the tests press its
// "Cancel" through /host/cancel-sign-in.
class HeadlessWaitDialog : public LoginWaitDialog
{
public:
    // The slot is shared with the host: the dialog writes the callback into it and
    // pressCancelSignIn reads it, so neither needs a pointer to the other.
    explicit HeadlessWaitDialog(std::shared_ptr<std::function<void()>> slot) : cancelSlot(std::move(slot)) {}
    // Emptying the slot makes a later press answer 404 instead of calling into a sign-in that has
    // ended.
    ~HeadlessWaitDialog() override { *cancelSlot = nullptr; }
    void show(juce::Component*, std::function<void()> cancelled) override { *cancelSlot = std::move(cancelled); }
    void bringToFront() override {}

private:
    std::shared_ptr<std::function<void()>> cancelSlot;
};

HttpResponse status(int code, const std::string& text)
{
    HttpResponse response;
    response.status = code;
    response.body = text;
    return response;
}

// Runs `work` on the message thread and waits for it.
void onMessageThread(const std::function<void()>& work)
{
    // JUCE blocks the calling thread until the function has run, so call and work can stay on this
    // stack. A caller already on the message thread runs the work directly.
    auto* manager = juce::MessageManager::getInstance();
    if (manager->isThisTheMessageThread())
    {
        work();
        return;
    }
    struct Call
    {
        const std::function<void()>* work;
    } call{&work};
    // The function is passed as a plain pointer, so the lambda captures nothing and the work
    // travels through the data argument.
    manager->callFunctionOnMessageThread(
        [](void* data) -> void* {
            (*static_cast<Call*>(data)->work)();
            return nullptr;
        },
        &call);
}
} // namespace

// The page's folder is made canonical once here because serveFile compares it, part by part, with
// canonical file paths. The server gets two callbacks: one answers ordinary requests, the other
// hands the open stream of /host/events to the scripts.
PageHost::PageHost(std::filesystem::path htmlFolder, std::filesystem::path shimFile)
    : html(std::filesystem::weakly_canonical(htmlFolder)), shim(std::move(shimFile)),
      server([this](const HttpRequest& r) { return answer(r); },
             [this](const HttpRequest&, std::shared_ptr<HttpStream> page) { scripts.subscribe(std::move(page)); },
             "/host/events")
{
    // The fetcher and the chooser are made here and not in makeApplication, so published updates
    // and queued choices outlast a restart.
    updates = std::make_shared<StaticUpdateFetcher>();
    chooser = std::make_shared<FakeFileChooser>();
    // The lists start as empty arrays, so a test that reads the records before any call sees []
    // and not a missing key.
    recorded["keys"] = Json::arrayValue;
    recorded["programs"] = Json::arrayValue;
    recorded["messages"] = Json::arrayValue;
    updateAddress = kUpdateDocumentUrl;
}

PageHost::~PageHost()
{
    stop();
}

// The application is made before the server listens, so the first request already finds an editor.
bool PageHost::start()
{
    makeApplication();
    return server.start();
}

// Requests end first, then the application, then the sound card. The player has to leave the
// device manager before that manager is destroyed. The destructor calls this again after an
// explicit stop, hence the check for a device that is already gone.
void PageHost::stop()
{
    server.stop();
    dropApplication();
    if (audioDevices != nullptr)
        audioDevices->removeCallback(&player);
    audioDevices.reset();
}

void PageHost::makeApplication()
{
    // The sound card is made only the first time. A restart keeps it, along with its open or
    // closed state and its signal, and only gives the player a new processor.
    if (audioDevices == nullptr)
    {
        audioDevices = std::make_unique<TestAudioDevices>();
        audioDevices->addCallback(&player);
        // As the shell does: the page hears when the device stops or is back.
        audioDevices->watch().onChange = [this](AudioDeviceWatch::Change) {
            // The editor is looked up when the change arrives, since a restart replaces it while
            // this callback stays installed.
            if (editor != nullptr)
                editor->audioDeviceChanged();
        };
    }
    // The processor comes first because the editor is built on a reference to it.
    processor = std::make_unique<VlmAudioProcessor>();
    processor->setPlayConfigDetails(2, 2, 44100.0, 512);
    player.setProcessor(processor.get());
    EditorServices services;
    // The stream belongs to the host, so scripts that wait for a page survive the editor that
    // posted them.
    services.makeWebview = [this] { return std::make_unique<StreamingWebview>(scripts); };
    services.showMessage = [this](const std::string& text) {
        std::lock_guard<std::mutex> scope(recordsLock);
        recorded["messages"].append(text);
    };
    // Programs are recorded and never started: the tests check the request.
    services.startProcess = [this](const juce::StringArray& arguments) {
        Json::Value program(Json::arrayValue);
        for (const juce::String& argument : arguments)
            program.append(argument.toStdString());
        // The array is built before the lock is taken, so the lock covers only the append that
        // records() must not see half done.
        std::lock_guard<std::mutex> scope(recordsLock);
        recorded["programs"].append(program);
        return true;
    };
    services.forwardKeycode = [this](int key) {
        std::lock_guard<std::mutex> scope(recordsLock);
        recorded["keys"].append(key);
    };
    // Both clipboard functions hold the same string. It is made anew for each application, so a
    // restart empties the clipboard, and the system's own clipboard is not touched.
    auto clipboard = std::make_shared<std::string>();
    services.copyToClipboard = [clipboard](const std::string& text) { *clipboard = text; };
    services.textFromClipboard = [clipboard] { return *clipboard; };
    services.fileChooser = chooser;
    services.updateFetcher = updates;
    services.updateSource.documentUrl = updateAddress;
    services.updateSource.runningVersion = "2.0.0";
    services.downloadFolder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    editor = std::make_unique<VlmAudioEditor>(*processor, std::move(services));
    // If the router has no handler of this type under "Facebook", the cast gives null and the
    // sign-in keeps its default window.
    if (auto* signIn = dynamic_cast<FacebookNativeCommandHandler*>(editor->router().handler("Facebook")))
        signIn->makeWaitDialog = [slot = cancelSignIn] { return std::make_unique<HeadlessWaitDialog>(slot); };
}

// Takes things down in reverse order of use: the editor refers to the processor, and the player
// must let go of it before it is deleted. Message thread.
void PageHost::dropApplication()
{
    editor.reset();
    player.setProcessor(nullptr);
    processor.reset();
}

// The first route whose path and method both match wins. A POST that matches none gets 405, while
// a GET on a path that only takes POST, such as /host/command, goes on to the file lookup.
// /host/events is not listed because the server was given that path with a callback of its own.
HttpResponse PageHost::answer(const HttpRequest& request)
{
    if (request.path == "/host/command" && request.method == "POST")
        return runCommand(request);
    if (request.path == "/host/log" && request.method == "POST")
    {
        std::cerr << "JSLog: " << request.body << std::endl;
        return status(200, "");
    }
    if (request.path == "/host/script" && request.method == "POST")
        return sendScript(request);
    if (request.path == "/host/restart" && request.method == "POST")
        return restart();
    if (request.path == "/host/records" && request.method == "GET")
        return records();
    if (request.path == "/host/update" && request.method == "POST")
        return publishUpdate(request);
    if (request.path == "/host/choose" && request.method == "POST")
        return queueChoice(request);
    if (request.path == "/host/cancel-sign-in" && request.method == "POST")
        return pressCancelSignIn();
    if (request.path == "/host/socket" && request.method == "POST")
        return runSocketCommand(request);
    if (request.path == "/host/audio-device" && request.method == "POST")
        return changeAudioDevice(request);
    if (request.path == "/host/audio-signal" && request.method == "POST")
        return playSignal(request);
    if (request.path == "/host/audio-signal" && request.method == "GET")
        return signalFrames();
    if (request.path == "/host/update-address" && request.method == "POST")
        return setUpdateAddress(request);
    if (request.path == "/host/listen" && request.method == "POST")
        return listen(request);
    // Past this point only GET is left, so the shim and the page's files need no method check.
    if (request.method != "GET")
        return status(405, "method not allowed");
    if (request.path == "/host/shim.js")
    {
        bool found = false;
        HttpResponse response;
        response.body = readWhole(shim, found);
        response.contentType = contentType(".js");
        return found ? response : status(404, "no shim");
    }
    return serveFile(request.path == "/" ? "/index.html" : request.path);
}

// Maps a request path to a file below the page's folder and refuses whatever resolves outside it.
HttpResponse PageHost::serveFile(const std::string& path) const
{
    // relative_path drops the leading slash; joining an absolute path would replace the folder
    // instead of extending it. Canonical form resolves ".." and links before the comparison.
    const std::filesystem::path file = std::filesystem::weakly_canonical(html / std::filesystem::path(path).relative_path());
    // The file is inside when every part of the folder's path matches. With the folder /srv/page,
    // "/../other/a.js" becomes /srv/other/a.js, the match ends at "page", and the answer is 403.
    // Comparing parts and not characters also keeps /srv/page2 out.
    const auto [end, ignored] = std::mismatch(html.begin(), html.end(), file.begin(), file.end());
    if (end != html.end())
        return status(403, "outside the page's folder");
    bool found = false;
    HttpResponse response;
    response.body = readWhole(file, found);
    // A directory can open as a stream on some platforms, so opening alone does not prove there is
    // a file to send.
    if (!found || std::filesystem::is_directory(file))
        return status(404, "not found");
    response.contentType = contentType(file);
    // The test is on the file's name, so an index.html in a subfolder gets the shim too. Without a
    // literal "<head>" the page is sent unchanged.
    if (file.filename() == "index.html")
    {
        // The web host's bridge exists before the page's first script; here
        // the shim, loaded first, stands in for it.
        const auto head = response.body.find("<head>");
        if (head != std::string::npos)
            response.body.insert(head + 6, "<script src=\"/host/shim.js\"></script>");
    }
    return response;
}

// The name comes from the query and the body goes to the router as it is, without being parsed
// here. With no editor the answer is still 200, with an empty body.
HttpResponse PageHost::runCommand(const HttpRequest& request)
{
    const std::string name = LoopbackHttpServer::queryValue(request.query, "name");
    std::string text;
    onMessageThread([&] {
        if (editor != nullptr)
            text = editor->executeNativeCommand(name, request.body);
    });
    HttpResponse response;
    response.contentType = "application/json; charset=utf-8";
    response.body = text;
    return response;
}

// Sends the body through the editor's web view, the way native code does. 200 means the script was
// handed over, not that a page has run it: the stream keeps it while no page listens.
HttpResponse PageHost::sendScript(const HttpRequest& request)
{
    bool sent = false;
    onMessageThread([&] {
        if (editor != nullptr && editor->webview() != nullptr)
        {
            editor->webview()->evaluateScript(request.body);
            sent = true;
        }
    });
    return sent ? status(200, "") : status(404, "no page yet");
}

HttpResponse PageHost::restart()
{
    onMessageThread([&] {
        // The processor's state goes with it, as the shell keeps it in its
        // settings at quit and gives it back at the next start.
        juce::MemoryBlock state;
        // The state must be read before dropApplication deletes the processor that holds it.
        processor->getStateInformation(state);
        dropApplication();
        makeApplication();
        // An empty state is not handed over, so the new processor keeps its defaults.
        if (state.getSize() > 0)
            processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    });
    return status(200, "");
}

HttpResponse PageHost::records()
{
    Json::StreamWriterBuilder writer;
    HttpResponse response;
    response.contentType = "application/json";
    Json::Value all;
    {
        std::lock_guard<std::mutex> scope(recordsLock);
        // Works on a copy, so the lock is not held while the JSON is written, and the dialogs
        // added below do not end up in the lasting records.
        all = recorded;
    }
    // Where each file dialog started and what it offered, in order.
    all["dialogs"] = Json::arrayValue;
    for (const FileChooserRequest& asked : chooser->requests())
    {
        Json::Value dialog(Json::objectValue);
        dialog["initialPath"] = asked.initialPath;
        dialog["filter"] = asked.filter;
        all["dialogs"].append(dialog);
    }
    response.body = Json::writeString(writer, all);
    return response;
}

HttpResponse PageHost::publishUpdate(const HttpRequest& request)
{
    const std::string url = LoopbackHttpServer::queryValue(request.query, "url");
    // Without a url the body is published at the default document address, even if
    // setUpdateAddress has since pointed the application elsewhere.
    updates->publish(url.empty() ? kUpdateDocumentUrl : url, request.body);
    return status(200, "");
}
} // namespace pagehost

namespace pagehost
{
// Looks at the slot on the message thread, where the callback also runs. An empty slot means no
// waiting window is open and gives 404.
HttpResponse PageHost::pressCancelSignIn()
{
    bool pressed = false;
    onMessageThread([&] {
        if (*cancelSignIn)
        {
            // The window may go while its callback runs: call a copy.
            const std::function<void()> cancel = *cancelSignIn;
            cancel();
            pressed = true;
        }
    });
    return pressed ? status(200, "") : status(404, "no sign-in waits");
}

// Checks the whole array before queuing, so ["a.wav", 3] is refused with 400 and leaves no partial
// choice behind. An empty array is valid and queues an empty choice.
HttpResponse PageHost::queueChoice(const HttpRequest& request)
{
    Json::Value paths;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream body(request.body);
    if (!Json::parseFromStream(reader, body, &paths, &errors) || !paths.isArray())
        return status(400, "expected a JSON array of paths");
    std::vector<std::string> picked;
    for (const Json::Value& path : paths)
    {
        if (!path.isString())
            return status(400, "expected a JSON array of paths");
        picked.push_back(path.asString());
    }
    chooser->answerNext(std::move(picked));
    return status(200, "");
}

HttpResponse PageHost::runSocketCommand(const HttpRequest& request)
{
    const std::string name = LoopbackHttpServer::queryValue(request.query, "name");
    Json::Value params;
    // An empty body leaves the parameters as JSON null, so commands without parameters need no
    // "{}".
    if (!request.body.empty())
    {
        Json::CharReaderBuilder reader;
        std::string errors;
        std::istringstream body(request.body);
        if (!Json::parseFromStream(reader, body, &params, &errors))
            return status(400, "the parameters are not JSON");
    }
    Json::Value result;
    bool ran = false;
    onMessageThread([&] {
        if (editor != nullptr)
            ran = vlm::editor::runSocketCommand(*editor, name, params, result);
    });
    // A missing editor also leaves ran false and so gives the same 403 as a refused command.
    if (!ran)
        return status(403, "the socket may not run " + name);
    HttpResponse response;
    response.contentType = "application/json; charset=utf-8";
    response.body = Json::writeString(Json::StreamWriterBuilder(), result);
    return response;
}

// The whole words are compared before the "close" prefix, since only close carries further text.
HttpResponse PageHost::changeAudioDevice(const HttpRequest& request)
{
    const std::string& body = request.body;
    if (body == "open")
    {
        onMessageThread([&] { audioDevices->reopen(); });
        return status(200, "");
    }
    if (body == "vanish" || body == "come-back")
    {
        onMessageThread([&] { body == "vanish" ? audioDevices->vanish() : audioDevices->comeBack(); });
        return status(200, "");
    }
    if (body.rfind("close", 0) != 0)
        return status(400, "expected close, open, vanish or come-back");
    // Skips the five letters of "close" and one separator: "close device busy" gives "device
    // busy", and plain "close" gives an empty error.
    const std::string error = body.size() > 6 ? body.substr(6) : std::string();
    onMessageThread([&] { audioDevices->close(juce::String::fromUTF8(error.c_str())); });
    return status(200, "");
}

// Unlike restart, this does not carry the processor's state over: the new application starts from
// its defaults. An empty body is stored as an empty address and not replaced by the default one.
HttpResponse PageHost::setUpdateAddress(const HttpRequest& request)
{
    onMessageThread([&] {
        updateAddress = request.body;
        dropApplication();
        makeApplication();
    });
    return status(200, "");
}

HttpResponse PageHost::playSignal(const HttpRequest& request)
{
    bool played = false;
    // Runs on the message thread because the sound card looks up its current device there.
    onMessageThread([&] { played = audioDevices->playSignal(request.body); });
    return played ? status(200, "") : status(400, "the signal cannot be played: " + request.body);
}

HttpResponse PageHost::signalFrames()
{
    Json::Value answer;
    answer["frames"] = static_cast<Json::Int64>(audioDevices->signalFrames());
    HttpResponse response;
    response.contentType = "application/json; charset=utf-8";
    response.body = Json::writeString(Json::StreamWriterBuilder(), answer);
    return response;
}
} // namespace pagehost

namespace pagehost
{
// Refuses a body without a numeric "seconds" before touching the processor. The engine runs inside
// the message thread call, so other work for that thread waits until it is finished.
HttpResponse PageHost::listen(const HttpRequest& request)
{
    Json::Value params;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream body(request.body);
    if (!Json::parseFromStream(reader, body, &params, &errors) || !params["seconds"].isNumeric())
        return status(400, "expected {\"seconds\": a number}");
    HttpResponse response;
    response.contentType = "application/json";
    onMessageThread([&] {
        if (processor != nullptr)
            response.body = listenToEngine(*processor, params["seconds"].asDouble());
    });
    // The body is filled only when there was a processor, so an empty one stands for no
    // application.
    return response.body.empty() ? status(404, "no application") : response;
}
} // namespace pagehost
