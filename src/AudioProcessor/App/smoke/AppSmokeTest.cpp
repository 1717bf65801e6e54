// Starts the real application on a virtual X display with a temporary home:
// it opens (with or without a sound card), runs until SIGTERM, then quits
// cleanly and leaves its settings behind. Run through xvfb-run by CTest.
#include "IpcTestPeer.h"
#include "ScopedTempHome.h"
#include "ScreenColours.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
using namespace std::chrono_literals;

// One run of the program with its standard output and error in files.
class AppRun
{
public:
    AppRun(const std::filesystem::path& folder, const char* name, char** environment = environ)
        : out(folder / (std::string(name) + ".out")), err(folder / (std::string(name) + ".err"))
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char* argv[] = {const_cast<char*>(MIVO_APP_PATH), nullptr};
        spawned = posix_spawn(&pid, MIVO_APP_PATH, &actions, nullptr, argv, environment) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~AppRun()
    {
        if (spawned && !exited)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Waits for the line the program prints once its window is open.
    bool waitUntilStarted(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            if (output().contains("MIVO AMP 2 2.0.0 started"))
                return true;
            if (hasExited())
                return false;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Sends SIGTERM and waits for the exit; true when it exited with status 0.
    bool terminate(std::chrono::seconds limit)
    {
        if (::kill(pid, SIGTERM) != 0)
            return false;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            if (hasExited())
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Waits for the program to end by itself; true when it did within `limit`.
    bool waitForExit(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!hasExited() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(50ms);
        return hasExited();
    }
    // The exit status, or -1 for a program that did not exit (killed, a core).
    int exitStatus() const { return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

    bool hasExited()
    {
        if (!exited && ::waitpid(pid, &status, WNOHANG) == pid)
            exited = true;
        return exited;
    }

    juce::String output() const { return juce::File(juce::String(out.string())).loadFileAsString(); }
    juce::String errors() const { return juce::File(juce::String(err.string())).loadFileAsString(); }

    bool spawned = false;

private:
    std::filesystem::path out, err;
    pid_t pid = 0;
    int status = 0;
    bool exited = false;
};

juce::File fileIn(const ScopedTempHome& home, const char* relative)
{
    return juce::File(juce::String((home.path() / relative).string()));
}

// The settings as the program wrote them: names in file order, and values.
juce::StringPairArray readSettings(const juce::File& file, juce::StringArray& order)
{
    juce::StringPairArray values;
    const auto xml = juce::parseXML(file);
    if (xml == nullptr)
        return values;
    for (auto* value : xml->getChildWithTagNameIterator("VALUE"))
    {
        order.add(value->getStringAttribute("name"));
        const juce::String text =
            value->getNumChildElements() > 0 ? value->getChildElement(0)->toString() : value->getStringAttribute("val");
        values.set(value->getStringAttribute("name"), text);
    }
    return values;
}

juce::String decodedState(const juce::String& base64)
{
    juce::MemoryOutputStream decoded;
    if (!juce::Base64::convertFromBase64(decoded, base64))
        return {};
    return juce::String::fromUTF8(static_cast<const char*>(decoded.getData()), static_cast<int>(decoded.getDataSize()));
}
} // namespace

TEST(AppSmoke, OpensRunsAndQuitsCleanlyOnSigterm)
{
    ScopedTempHome home;
    const juce::File settingsFile = fileIn(home, "config/Velmora/MIVO_Amp2.settings");
    {
        AppRun run(home.path(), "first");
        ASSERT_TRUE(run.spawned);
        ASSERT_TRUE(run.waitUntilStarted(120s)) << run.output() << run.errors();
        std::this_thread::sleep_for(1s); // let it run a little
        ASSERT_FALSE(run.hasExited()) << run.errors();
        if (run.errors().contains("no audio device is open"))
            SUCCEED() << "ran without a sound card";
        ASSERT_TRUE(run.terminate(60s)) << run.output() << run.errors();
    }

    // The probe ran from the resource folder on this first start.
    EXPECT_EQ(fileIn(home, "config/Velmora/MIVO_Amp2/.vlmmivoamp2_check_retina").loadFileAsString(),
              "{\n   \"IsRetinaDisplay\" : false\n}\n");
    EXPECT_TRUE(fileIn(home, "config/Velmora/MIVO_Amp2/mivoamp2_standalone_enc.log").existsAsFile());

    juce::StringArray order;
    const juce::StringPairArray settings = readSettings(settingsFile, order);
    EXPECT_EQ(order, juce::StringArray({"windowX", "windowY", "audioSetup", "ChannelRemapping", "filterState"}));
    EXPECT_TRUE(settings["ChannelRemapping"].contains("<MAPPINGS")) << settings["ChannelRemapping"];
    const juce::String state = decodedState(settings["filterState"]);
    EXPECT_TRUE(state.contains("\"ampVersion\"")) << state;
    EXPECT_TRUE(state.contains("\"noisegate\"")) << state;
}

TEST(AppSmoke, ACorruptSavedStateIsKeptAndTheProgramStillStarts)
{
    ScopedTempHome home;
    const juce::File settingsFile = fileIn(home, "config/Velmora/MIVO_Amp2.settings");
    settingsFile.getParentDirectory().createDirectory();
    const juce::String corrupt = R"({"bottomBar": {"inputLevel": {}, "inputLevelLock": true, "outputLevel": {}},
        "browsePath": {"items": []},
        "project": {"amp2": {"sigPath": {"noisegate": {}}}, "ampName": "", "ampVersion": "2.0", "panel": {}}})";
    juce::XmlElement properties("PROPERTIES");
    auto* value = properties.createNewChildElement("VALUE");
    value->setAttribute("name", "filterState");
    value->setAttribute("val", juce::Base64::toBase64(corrupt));
    ASSERT_TRUE(properties.writeTo(settingsFile));

    for (const char* name : {"corrupt", "after"})
    {
        AppRun run(home.path(), name);
        ASSERT_TRUE(run.waitUntilStarted(120s)) << name << run.output() << run.errors();
        ASSERT_TRUE(run.terminate(60s)) << name << run.errors();
    }
    const auto copies =
        fileIn(home, "config/Velmora/MIVO_Amp2").findChildFiles(juce::File::findFiles, false, "rejected-state-*.json");
    ASSERT_EQ(copies.size(), 1); // only the first start met the corrupt state
    EXPECT_EQ(copies[0].loadFileAsString(), corrupt);

    juce::StringArray order;
    const juce::String state = decodedState(readSettings(settingsFile, order)["filterState"]);
    EXPECT_TRUE(state.contains("\"blocks\"")) << state; // a good state replaced it
}

namespace
{
// Writes a settings file holding only "filterState" with these bytes in base64.
void writeStateSettings(const juce::File& settingsFile, const juce::String& state)
{
    settingsFile.getParentDirectory().createDirectory();
    juce::XmlElement properties("PROPERTIES");
    auto* value = properties.createNewChildElement("VALUE");
    value->setAttribute("name", "filterState");
    value->setAttribute("val", juce::Base64::toBase64(state));
    ASSERT_TRUE(properties.writeTo(settingsFile));
}

// Log lines also reach standard error while no log file is open: the
// program's own message is the line that starts with its name.
int occurrences(const juce::String& text, const juce::String& part)
{
    int n = 0;
    for (int at = text.indexOf(part); at >= 0; at = text.indexOf(at + 1, part))
        ++n;
    return n;
}
} // namespace

// A state nested deeper than the JSON reader takes made every start abort.
TEST(AppSmoke, AStateNestedTooDeepIsKeptAndTheProgramStarts)
{
    ScopedTempHome home;
    const juce::File settingsFile = fileIn(home, "config/Velmora/MIVO_Amp2.settings");
    writeStateSettings(settingsFile, juce::String::repeatedString("[", 1200) + juce::String::repeatedString("]", 1200));
    AppRun run(home.path(), "deep");
    ASSERT_TRUE(run.waitUntilStarted(120s)) << run.output() << run.errors();
    ASSERT_TRUE(run.terminate(60s)) << run.errors();
    EXPECT_EQ(occurrences(run.errors(), "MIVO AMP 2: the saved chain"), 1) << run.errors();
    EXPECT_EQ(fileIn(home, "config/Velmora/MIVO_Amp2")
                  .findChildFiles(juce::File::findFiles, false, "unreadable-settings-*.settings")
                  .size(),
              1);
}

namespace
{
// Every file under the folder with its bytes, but the named ones.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& folder, const std::set<std::string>& skipped)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!skipped.count(entry.path().filename().string()))
            files[entry.path().string()] =
                entry.is_regular_file()
                    ? juce::File(juce::String(entry.path().string())).loadFileAsString().toStdString()
                    : std::string("(folder)");
    return files;
}
} // namespace

// Without a display the program says so and how to run it without one,
// ends with status 1 (no crash) and leaves every stored file as it was.
TEST(AppSmoke, WithoutADisplayItSaysSoAndEndsWithStatusOne)
{
    ScopedTempHome home;
    writeStateSettings(fileIn(home, "config/Velmora/MIVO_Amp2.settings"), "{}");
    const std::set<std::string> ownOutput = {"headless.out", "headless.err"};
    const auto before = filesUnder(home.path(), ownOutput);
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, "DISPLAY=", 8) != 0 && std::strncmp(*variable, "WAYLAND_DISPLAY=", 16) != 0)
            environment.push_back(*variable);
    environment.push_back(nullptr);

    AppRun run(home.path(), "headless", environment.data());
    ASSERT_TRUE(run.spawned);
    ASSERT_TRUE(run.waitForExit(60s)) << run.output() << run.errors();
    EXPECT_EQ(run.exitStatus(), 1) << run.errors();
    EXPECT_TRUE(run.errors().contains("MIVO AMP 2: no display was found")) << run.errors();
    EXPECT_TRUE(run.errors().contains("xvfb-run")) << run.errors();
    EXPECT_EQ(filesUnder(home.path(), ownOutput), before);
}

// A settings file cut short is kept before the quit replaces it; a link to
// the settings stays a link.
TEST(AppSmoke, AnUnreadableSettingsFileIsKeptAndALinkStaysALink)
{
    ScopedTempHome home;
    const juce::File real = fileIn(home, "dotfiles/mivo.settings");
    writeStateSettings(real, "{}");
    juce::String cut = real.loadFileAsString();
    cut = cut.upToLastOccurrenceOf("</PROPERTIES>", false, false);
    ASSERT_TRUE(real.replaceWithText(cut));
    const juce::File settingsFile = fileIn(home, "config/Velmora/MIVO_Amp2.settings");
    settingsFile.getParentDirectory().createDirectory();
    ASSERT_TRUE(real.createSymbolicLink(settingsFile, false));

    AppRun run(home.path(), "cut");
    ASSERT_TRUE(run.waitUntilStarted(120s)) << run.output() << run.errors();
    ASSERT_TRUE(run.terminate(60s)) << run.errors();
    EXPECT_EQ(occurrences(run.errors(), "MIVO AMP 2: the settings file could not be read"), 1) << run.errors();
    const auto copies = fileIn(home, "config/Velmora/MIVO_Amp2")
                            .findChildFiles(juce::File::findFiles, false, "unreadable-settings-*.settings");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].loadFileAsString(), cut);
    EXPECT_TRUE(settingsFile.isSymbolicLink());
    juce::StringArray order;
    EXPECT_TRUE(decodedState(readSettings(real, order)["filterState"]).contains("\"blocks\""));
}

// Where the settings cannot be saved it is said at start and at quit, and
// what is there stays.
TEST(AppSmoke, SettingsThatCannotBeSavedAreSaidAtStartAndAtQuit)
{
    ScopedTempHome home;
    const juce::File settingsFile = fileIn(home, "config/Velmora/MIVO_Amp2.settings");
    ASSERT_TRUE(settingsFile.createDirectory());
    AppRun run(home.path(), "folder");
    ASSERT_TRUE(run.waitUntilStarted(120s)) << run.output() << run.errors();
    ASSERT_TRUE(run.terminate(60s)) << run.errors();
    EXPECT_EQ(occurrences(run.errors(), "is a folder; settings and the current chain will not be saved\n"), 1)
        << run.errors();
    EXPECT_EQ(occurrences(run.errors(), "MIVO AMP 2: settings and the current chain were not saved"), 1)
        << run.errors();
    EXPECT_TRUE(settingsFile.isDirectory());
}

namespace
{
// One command over the application's command socket; null without an answer.
Json::Value askOverSocket(ipc_test::RecordingClient& client, const std::string& command, const Json::Value& param)
{
    const std::size_t before = client.waitFor(0, 0).size();
    Json::Value request(Json::objectValue);
    request["cmd"] = command;
    request["param"] = param;
    if (!client.Send(request.toStyledString()))
        return Json::Value();
    const std::vector<std::string> got = client.waitFor(before + 1, 5000);
    for (std::size_t i = before; i < got.size(); ++i)
    {
        Json::Value parsed;
        if (vlm::ipc::parseJsonText(got[i], parsed) && parsed.isObject() && parsed.isMember("result"))
            return parsed["result"];
    }
    return Json::Value();
}
} // namespace

// The real page in the real web view: it starts, stores its ready mark
// (read here over the command socket), shows something, and the program
// still quits cleanly with its state written.
TEST(AppSmoke, ThePageStartsAndMarksItselfReady)
{
    ScopedTempHome home;
    const juce::File settingsFile = fileIn(home, "config/Velmora/MIVO_Amp2.settings");
    AppRun run(home.path(), "page");
    ASSERT_TRUE(run.waitUntilStarted(120s)) << run.output() << run.errors();

    {
        ipc_test::RecordingClient client;
        ASSERT_TRUE(ipc_test::waitUntil([&] { return client.ConnectTo("Mivo Amp Standalone"); }, 30000))
            << run.errors();
        Json::Value key(Json::objectValue);
        key["key"] = "page.ready";
        Json::Value mark;
        ipc_test::waitUntil(
            [&] {
                mark = askOverSocket(client, "AudioProcessorManager.GetDataFromDisk", key);
                return mark.isObject() && mark["loadedAt"].isNumeric();
            },
            60000);
        EXPECT_TRUE(mark.isObject() && mark["loadedAt"].isNumeric()) << mark.toStyledString() << run.errors();
        EXPECT_GT(distinctScreenColours(), 8) << "the window looks blank";
    }

    ASSERT_TRUE(run.terminate(60s)) << run.output() << run.errors();
    juce::StringArray order;
    EXPECT_TRUE(decodedState(readSettings(settingsFile, order)["filterState"]).contains("\"ampVersion\""));
}
