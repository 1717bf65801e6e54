#pragma once

#include "PageHost/LoopbackHttpServer.h"
#include "PageHost/ScriptStream.h"

#include <json/json.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class VlmAudioEditor;
class VlmAudioProcessor;
class FakeFileChooser;

namespace pagehost
{
// The application without its window, for the browser tests: the real
// processor and editor with every command handler, a web view that streams
// the editor's scripts to the page, and a loopback HTTP server that serves
// the page's folder and runs the page's commands in the real router.
//
//   GET  /...                 files of the page's folder (index.html gets the bridge shim)
//   GET  /host/shim.js        the stand-in for the web host's "ObjCCallBack"
//   GET  /host/events         the editor's scripts, in order (server-sent events)
//   POST /host/command?name=  one page command, parameters as the body; answers the router's text
//   POST /host/log            the page's log line
//   POST /host/script         a script as native code would send it (tests)
//   POST /host/restart        a new processor and editor on the same folders, the
//                             processor's state carried over as the shell does
//   GET  /host/records        what the desktop services were asked (keys, programs, messages, dialogs)
//   POST /host/update?url=    the update server answers the body at that address
//   POST /host/choose         the next file dialog picks these paths (a JSON array; [] cancels)
//   POST /host/cancel-sign-in the player presses "Cancel" in the sign-in's waiting window
//   POST /host/socket?name=   a command as a local program sends it over the command socket
//   POST /host/audio-device   "close" (the body's rest: the device's error; none: not found) or "open";
//                             "vanish" (it stops while playing and cannot open) or "come-back"
//   POST /host/update-address the application restarted with this update address (empty: none)
//   POST /host/audio-signal   the sound card's inputs loop this wave file (empty: stop); it plays
//                             the application only while one is set
//   GET  /host/audio-signal   {"frames": n}: the frames of the signal played so far
//   POST /host/listen         {"seconds"}: what the engine makes of a test burst (EngineListening.h)
//
// The sound card is a fake device type (TestAudioDevices); a processor player
// connects it to the processor, as in the shell.
//
// Everything touching the processor or editor runs on the message thread.
class StaticUpdateFetcher;
class TestAudioDevices;

class PageHost
{
public:
    PageHost(std::filesystem::path htmlFolder, std::filesystem::path shimFile);
    ~PageHost();

    // Makes the processor and editor and starts serving; false when the
    // server cannot listen. Message thread.
    bool start();
    int port() const { return server.port(); }
    void stop();

private:
    HttpResponse answer(const HttpRequest& request);
    HttpResponse serveFile(const std::string& path) const;
    HttpResponse runCommand(const HttpRequest& request);
    HttpResponse sendScript(const HttpRequest& request);
    HttpResponse restart();
    HttpResponse records();
    HttpResponse publishUpdate(const HttpRequest& request);
    HttpResponse queueChoice(const HttpRequest& request);
    HttpResponse pressCancelSignIn();
    HttpResponse runSocketCommand(const HttpRequest& request);
    HttpResponse changeAudioDevice(const HttpRequest& request);
    HttpResponse setUpdateAddress(const HttpRequest& request);
    HttpResponse playSignal(const HttpRequest& request);
    HttpResponse signalFrames();
    HttpResponse listen(const HttpRequest& request);
    void makeApplication();
    void dropApplication();

    std::filesystem::path html;
    std::filesystem::path shim;
    ScriptStream scripts;
    LoopbackHttpServer server;
    std::unique_ptr<TestAudioDevices> audioDevices;
    juce::AudioProcessorPlayer player;
    std::unique_ptr<VlmAudioProcessor> processor;
    std::unique_ptr<VlmAudioEditor> editor;
    std::shared_ptr<StaticUpdateFetcher> updates;
    std::shared_ptr<FakeFileChooser> chooser;
    // The waiting sign-in window's "Cancel"; empty when none is shown.
    std::shared_ptr<std::function<void()>> cancelSignIn = std::make_shared<std::function<void()>>();
    std::string updateAddress;
    std::mutex recordsLock;
    Json::Value recorded{Json::objectValue};
};
} // namespace pagehost
