// The web view with the real engine and host program, on the virtual display
// CTest starts for it. One test page of our own, in a folder whose path holds
// a blank, reports what it sees through the bridge itself.
#include "LogLines.h"
#include "MessagePump.h"
#include "NativeCommandHandler/CommandRouter.h"
#include "ScopedTempHome.h"
#include "Webview/WebComponentWebview.h"

#include <gtest/gtest.h>
#include <json/json.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace webview_display_test
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the engine starts its own processes on a loaded machine.
constexpr auto kPageTimeout = 60s;

// The first script notes the state of the bridge before anything else runs, and the body reports
// it later. The frames post what they see to their parent, since they are expected to have no
// bridge to report through. "loaded" is reported last, and as calls are synchronous, "early",
// "is64" and "unknown" have been delivered by the time it arrives.
const char* const kPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><script>
var early = {bridge: typeof window.ObjCCallBack,
             keys: window.ObjCCallBack ? Object.keys(window.ObjCCallBack).sort().join(",") : "",
             hostType: window.hostType};
function report(key, value) {
  return ObjCCallBack.nativeCommand("Test.report", JSON.stringify({key: key, value: value}));
}
var notices = {};
function notice(thread, i) { (notices[thread] = notices[thread] || []).push(i); }
</script></head><body>
<a id="out" href="https://example.invalid/docs?a=1&amp;b=2">docs</a>
<iframe srcdoc="<script>parent.postMessage({frame: 'same', bridge: typeof window.ObjCCallBack}, '*')</script>"></iframe>
<iframe src="data:text/html,<script>parent.postMessage({frame: 'other', bridge: typeof window.ObjCCallBack}, '*')</script>"></iframe>
<script>
window.addEventListener("message", function (e) { report("frame." + e.data.frame, e.data.bridge); });
report("early", early);
report("is64", ObjCCallBack.nativeCommand("Native.Is64bitCpuArch"));
report("unknown", ObjCCallBack.nativeCommand("Native.NoSuchCommand", "{}"));
report("loaded", true);
</script></body></html>
)";

// The editor's part: Test.* commands answered here, the rest by a router.
class PageDelegate : public IWebviewDelegate
{
public:
    PageDelegate()
    {
        // Returning false marks a command as not handled; the first test expects the page to get
        // "null" and a newline for it.
        router.setNativeCommands([](const std::string& command, const Json::Value&, Json::Value& result) {
            if (command != "Native.Is64bitCpuArch")
                return false;
            result = true;
            return true;
        });
    }

    std::string executeNativeCommand(const std::string& command, const std::string& params) override
    {
        // Noted before the command is told apart, so a command missing from this list never
        // reached the delegate.
        commands.push_back(command);
        if (command == "Test.report")
        {
            Json::Value parsed;
            std::istringstream(params) >> parsed;
            // A later report under the same key replaces the earlier one.
            reports[parsed["key"].asString()] = parsed["value"];
            return {};
        }
        if (command == "Test.echo")
            return params;
        // With no modal function set, the command falls through to the router like an unknown one.
        if (command == "Test.modal" && modal)
            return modal();
        return router.executeNativeCommand(command, params);
    }
    void onPageLoaded(const IWebview*, const std::string& url) override { loaded.push_back(url); }
    void onPageRecovered(const IWebview*, const std::string& why) override { recovered.push_back(why); }

    // Looks only at whether the key is there, so a report left from before ends the wait at once.
    // Clear the reports, or use a new key, to wait for a fresh one.
    bool waitFor(const std::string& key) const
    {
        return pumpUntil([&] { return reports.count(key) > 0; }, kPageTimeout);
    }

    CommandRouter router;
    std::map<std::string, Json::Value> reports;
    std::vector<std::string> commands;
    std::vector<std::string> loaded;
    std::vector<std::string> recovered;
    std::function<std::string()> modal;
};

bool processExists(pid_t pid)
{
    // Signal 0 is not delivered; it only asks whether the process is there. A child that ended but
    // was not reaped still counts as existing, so false also means that someone waited for it. The
    // check for a positive pid matters because kill takes 0 and negative values as process groups.
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

// The engine's web process among the host program's children.
pid_t webProcessOf(pid_t host)
{
    // Linux keeps only the first 15 characters of a process name, so the last letter of
    // WebKitWebProcess is missing here. Entries that are not processes, or that end during the
    // scan, fail to open or parse and are passed over.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc"))
    {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name;
        char state = 0;
        pid_t parent = 0;
        // "pid (name) state ppid ...": the name of these programs has no blank.
        if (stat >> pid >> name >> state >> parent && parent == host && name.rfind("(WebKitWebProces", 0) == 0)
            return static_cast<pid_t>(std::stol(pid));
    }
    return -1;
}

bool abstractSocketExists(const std::string& name)
{
    std::ifstream table("/proc/net/unix");
    std::string line;
    // The kernel's table shows the leading zero byte of an abstract socket's name as "@".
    while (std::getline(table, line))
        if (line.find("@" + name) != std::string::npos)
            return true;
    return false;
}

// A program (not a test) installs JUCE's X error handlers; without them the
// first property read on a display with no window manager ends the process.
class LoggedXErrors
{
public:
    // Xlib has one error handler for the whole process, so the former one is kept and put back at
    // the end.
    LoggedXErrors() : previous(XSetErrorHandler(&ignore)) {}
    ~LoggedXErrors() { XSetErrorHandler(previous); }

private:
    static int ignore(Display*, XErrorEvent* error)
    {
        std::fprintf(stderr, "X error %d ignored\n", static_cast<int>(error->error_code));
        // Xlib ignores the value; what counts is that the handler returns, as the default one ends
        // the process.
        return 0;
    }
    XErrorHandler previous;
};

struct WebviewDisplay : ::testing::Test
{
    // The folders and environment variables come first, because a child process gets its
    // environment when it is started, and creating the view starts the host program.
    void SetUp() override
    {
        folder = home.path() / "bundle with blank" / "HTML";
        fs::create_directories(folder);
        std::ofstream(folder / "index.html") << kPage;
        temporary = home.path() / "tmp";
        fs::create_directories(temporary);
        home.set("TMPDIR", temporary);
        fs::create_directories(home.path() / "runtime");
        fs::permissions(home.path() / "runtime", fs::perms::owner_all);
        home.set("XDG_RUNTIME_DIR", home.path() / "runtime");
        // The system browser is a script that notes its arguments.
        const fs::path bin = home.path() / "bin";
        fs::create_directories(bin);
        opened = home.path() / "opened.txt";
        // Writes each argument on a line of its own, so that a test can tell one argument from
        // several.
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened.string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        // The script's folder stands first in PATH, so it is found before an installed xdg-open.
        home.set("PATH", bin.string() + ":" + std::getenv("PATH"));

        parent.setSize(860, 624);
        parent.addToDesktop(0);
        parent.setVisible(true);
        // juce::URL escapes the blank in the folder name as %20. The tests compare this text with
        // the address the view reports and with the page's location.href.
        pageUrl = juce::URL(juce::File(juce::String((folder / "index.html").string()))).toString(false).toStdString();
        view = std::make_unique<WebComponentWebview>(WebComponentWebview::Programs{
            juce::File(MIVO_WEB_HOST_PATH), juce::File(MIVO_WEB_EXTENSION_DIR)});
        view->setDelegte(&page);
        view->create(&parent, pageUrl);
        // A fatal failure in SetUp makes googletest skip the test body, so each test can rely on a
        // loaded page.
        ASSERT_TRUE(page.waitFor("loaded")) << "the page did not load";
    }
    void TearDown() override { view.reset(); }

    // Runs a script and waits for the report it sends.
    Json::Value ask(const std::string& key, const std::string& script)
    {
        // The script has to report under `key` itself; otherwise this waits for the whole page
        // timeout and fails.
        view->evaluateScript(script);
        EXPECT_TRUE(page.waitFor(key)) << key;
        return page.reports[key];
    }

    // Members are destroyed in reverse order: the view goes before the page delegate and the
    // parent component it was given, and the temporary home goes last, after everything that may
    // use its folders.
    ScopedTempHome home;
    const LoggedXErrors xErrors;
    const juce::ScopedJuceInitialiser_GUI gui;
    LogLines log;
    fs::path folder;
    fs::path temporary;
    fs::path opened;
    std::string pageUrl;
    juce::Component parent;
    PageDelegate page;
    std::unique_ptr<WebComponentWebview> view;
};

TEST_F(WebviewDisplay, ThePageHasTheBridgeBeforeItsFirstScriptAndCallsAreSynchronous)
{
    const Json::Value early = page.reports["early"];
    EXPECT_EQ(early["bridge"].asString(), "object");
    EXPECT_EQ(early["keys"].asString(), "log,nativeCommand");
    EXPECT_EQ(early["hostType"].asString(), "MacStandalone");
    // The page gets the answer as JSON text with its newline, not as a boolean, hence the
    // comparison with a string.
    EXPECT_EQ(page.reports["is64"].asString(), "true\n");
    EXPECT_EQ(page.reports["unknown"].asString(), "null\n");
    EXPECT_TRUE(view->embedded());
    ASSERT_TRUE(pumpUntil([&] { return !page.loaded.empty(); }, kPageTimeout));
    EXPECT_EQ(page.loaded.front(), pageUrl);

    // Each answer is the one of its own call: the page waits for every one.
    const Json::Value loop = ask("loop", R"(
        var matching = 0;
        for (var i = 0; i < 1000; ++i)
          if (ObjCCallBack.nativeCommand("Test.echo", String(i)) === String(i)) ++matching;
        report("loop", matching);)");
    // Test.echo returns its parameters unchanged, so call 7 must yield "7". An answer that came
    // late or belonged to another call would lower the count.
    EXPECT_EQ(loop.asInt(), 1000);

    // "log" writes the text as it is, never as a format.
    ask("logged", R"(ObjCCallBack.log("page says %s %n"); report("logged", true);)");
    EXPECT_TRUE(pumpUntil([&] { return log.has("page says %s %n"); }, kPageTimeout));
}

TEST_F(WebviewDisplay, NoticesOfEachThreadArriveInTheirPostOrder)
{
    constexpr int kNotices = 1000;
    // Atomic because both posting threads may add to it.
    std::atomic<int> nonEmptyAnswers{0};
    auto post = [&](const char* thread) {
        for (int i = 0; i < kNotices; ++i)
            if (!view->evaluateScript("notice('" + std::string(thread) + "'," + std::to_string(i) + ")").empty())
                ++nonEmptyAnswers;
    };
    std::thread first(post, "a");
    std::thread second(post, "b");
    // The message loop does not run during these joins, so evaluateScript must return on other
    // threads without needing it; otherwise the test would hang here.
    first.join();
    second.join();
    EXPECT_EQ(nonEmptyAnswers, 0);
    // Asked after both threads have ended, so this script is posted behind all 2000 notices and
    // sees the complete lists.
    const Json::Value notices = ask("notices", "report('notices', notices)");
    for (const char* thread : {"a", "b"})
    {
        // Each thread's list is checked by itself; how the notices of "a" and "b" mix is left
        // open.
        ASSERT_EQ(notices[thread].size(), static_cast<unsigned>(kNotices)) << thread;
        for (int i = 0; i < kNotices; ++i)
            ASSERT_EQ(notices[thread][i].asInt(), i) << thread;
    }
}

TEST_F(WebviewDisplay, FramesAndOtherOriginsHaveNoBridgeAndTheWebGoesToTheSystemBrowser)
{
    // The frames' messages reach the page as events of their own, so they may come after "loaded"
    // and need their own wait.
    ASSERT_TRUE(page.waitFor("frame.same"));
    ASSERT_TRUE(page.waitFor("frame.other"));
    EXPECT_EQ(page.reports["frame.same"].asString(), "undefined");
    EXPECT_EQ(page.reports["frame.other"].asString(), "undefined");

    view->evaluateScript("document.getElementById('out').click()");
    // The shell creates the file before printf writes to it, so its existence alone would be too
    // early to read it.
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(opened) && fs::file_size(opened) > 0; }, kPageTimeout));
    std::ifstream lines(opened);
    std::string argument;
    std::getline(lines, argument);
    // The &amp; of the markup is a plain & in the address, which must arrive in one piece.
    EXPECT_EQ(argument, "https://example.invalid/docs?a=1&b=2");
    EXPECT_FALSE(std::getline(lines, argument)) << "one argument only";
    // The view stayed on our page, which kept its bridge.
    EXPECT_EQ(ask("where", "report('where', location.href)").asString(), pageUrl);
    // Opening a window or leaving the page is refused too.
    EXPECT_EQ(ask("popup", "report('popup', window.open('index.html') === null)").asBool(), true);
    // The refusal shows in the next step: the script still runs in our page, which reports its old
    // address through the bridge.
    view->evaluateScript("location.href = 'file:///etc/hostname'");
    EXPECT_EQ(ask("stayed", "report('stayed', location.href)").asString(), pageUrl);
}

TEST_F(WebviewDisplay, ABlankInTheBundlePathNeedsNothingInTheTemporaryFolder)
{
    EXPECT_NE(pageUrl.find("bundle%20with%20blank"), std::string::npos);
    // TMPDIR pointed here before the view was created, so a copy or link made to get round the
    // blank would show up.
    EXPECT_TRUE(fs::is_empty(temporary));
    // A reload (the factory reset) shows the page again, bridge and all.
    page.reports.clear();
    // The reports were cleared first, because the "loaded" of the first load would otherwise end
    // the wait at once.
    view->reload();
    ASSERT_TRUE(page.waitFor("loaded"));
    EXPECT_EQ(page.reports["early"]["keys"].asString(), "log,nativeCommand");
}

TEST_F(WebviewDisplay, AModalCommandReturnsAfterItsDialogAndTheViewKeepsPainting)
{
    bool respondedMeanwhile = false;
    // Runs inside the page's own call: the page waits in nativeCommand while this function pumps
    // messages until the dialog is closed, and only then gets its answer.
    page.modal = [&] {
        // A dialog of our own, waited for as a modal one is.
        auto dialog = std::make_unique<juce::AlertWindow>("question", "a modal question", juce::MessageBoxIconType::NoIcon);
        dialog->addButton("ok", 1);
        bool closed = false;
        dialog->enterModalState(true, juce::ModalCallbackFunction::create([&](int) { closed = true; }), false);
        // Fires from that inner message loop, with the dialog open and the page still waiting. It
        // asks whether the host responds and then cancels the dialog, whose callback sets `closed`
        // and so ends the loop.
        juce::Timer::callAfterDelay(200, [&] {
            respondedMeanwhile = view->hostResponds(kPageTimeout);
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        });
        pumpUntil([&] { return closed; }, kPageTimeout);
        return std::string(closed ? "\"closed\"\n" : "\"open\"\n");
    };
    const Json::Value answer = ask("modal", "report('modal', ObjCCallBack.nativeCommand('Test.modal'))");
    EXPECT_EQ(answer.asString(), "\"closed\"\n");
    EXPECT_TRUE(respondedMeanwhile);
}

TEST_F(WebviewDisplay, DestroyingTheViewWhileAPageCallWaitsLeavesNothingBehind)
{
    // The process id and the bridge name are taken now, since the view that knows them is gone
    // when they are checked.
    const pid_t host = view->hostProcessId();
    const std::string bridge = view->bridgeName();
    ASSERT_TRUE(processExists(host));
    ASSERT_TRUE(abstractSocketExists(bridge));

    // The timer lets the script itself finish first; the call that blocks the page starts after
    // it.
    view->evaluateScript("setTimeout(function () { ObjCCallBack.nativeCommand('Test.late'); }, 0)");
    // Without running the message loop, so the call cannot be served.
    const auto end = std::chrono::steady_clock::now() + kPageTimeout;
    while (!view->hasWaitingPageCall() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(view->hasWaitingPageCall());
    view.reset();

    // False only if the host was also reaped, as a zombie would still be found.
    EXPECT_FALSE(processExists(host));
    EXPECT_FALSE(abstractSocketExists(bridge));
    // Gives a command that was already posted the chance to run, so that the count of zero below
    // means something.
    pumpMessages(100ms);
    EXPECT_EQ(std::count(page.commands.begin(), page.commands.end(), "Test.late"), 0);
}
TEST_F(WebviewDisplay, APageWhoseWebProcessDiesComesBackWithItsBridgeAndTheOwnerHearsOnce)
{
    // Kept for the comparison at the end, which shows that a different process took over.
    const pid_t webProcess = webProcessOf(view->hostProcessId());
    ASSERT_GT(webProcess, 0) << "no web process under the host program";
    // Cleared before the kill, so the "loaded" awaited below can only come from the page's return.
    page.reports.clear();
    ASSERT_EQ(::kill(webProcess, SIGKILL), 0);

    ASSERT_TRUE(page.waitFor("loaded")) << "the page did not come back";
    // The notice to the owner and the page's report take separate ways, so each gets its own wait.
    ASSERT_TRUE(pumpUntil([&] { return !page.recovered.empty(); }, kPageTimeout));
    EXPECT_EQ(page.recovered.front(), "crashed");
    EXPECT_EQ(page.loaded.back(), pageUrl);
    // The new web process's extension connects to the bridge afresh and must
    // prove the key before it is served.
    EXPECT_EQ(ask("answers", "report('answers', ObjCCallBack.nativeCommand('Test.echo', 'back'))").asString(), "back");
    EXPECT_NE(webProcessOf(view->hostProcessId()), webProcess);
    // Leaves time for a second notice to turn up before they are counted.
    pumpMessages(100ms);
    EXPECT_EQ(page.recovered.size(), 1u) << "told once";
}
} // namespace webview_display_test
