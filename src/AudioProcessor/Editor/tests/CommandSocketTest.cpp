// The editor's command socket: requests run through the router like page
// commands, only the commands a local program may run, and device notices
// reach every session.
#include "AmpDocumentJson.h"
#include "EditorFixture.h"
#include "Editor/SocketCommands.h"
#include "IPC/VlmIPCPipeServer.h"
#include "IpcTestPeer.h"
#include "SocketSession.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <regex>
#include <thread>

namespace editor_command_socket_test
{
namespace fs = std::filesystem;

TEST(SocketCommands, OnlyCommandsThatTakeNoPathAddressOrUserDecisionAreAllowed)
{
    struct Case
    {
        const char* command;
        bool allowed;
    };
    const Case cases[] = {
        {"Remote.GetPresetList", true},
        {"Fx.SetParameter", true},
        {"SigPath.serializeToJson", true},
        {"NoiseGate.setEnabled", true},
        {"Cab.setCab", true},
        {"AudioProcessorManager.loadAmpWithId", true},
        {"AudioProcessorManager.ImportPackFile", false},
        {"AudioProcessorManager.downloadPreset", false},
        {"AudioProcessorManager.TakePackImportOutcome", false},
        {"Native.Is64bitCpuArch", true},
        {"Native.IsRetinaDisplay", true},
        {"Native.Open", false},
        {"Native.copyToClipboard", false},
        {"DSP.getInfo", true},
        {"AppModel.serializeToJson", true},
        {"AppModel.deserializeJson", false},
        {"InputStage.getVolume", true},
        {"OutputStage.setVolume", true},
        {"Payment.getServerUrls", true},
        {"Payment.other", false},
        {"FileSystem.contentOfFile", false},
        {"IRLoader.loadIR", false},
        {"AmpMatch.start", false},
        {"Standalone.getAudioSetup", false},
        {"UserSettings.get", false},
        {"Facebook.login", false},
        {"Window.close", false},
        {"Event.track", false},
        {"Update.Check", false},
        {"ResetToFactoryDefault", false},
        // A prefix counts only as the whole text before the first dot.
        {"Fx", false},
        {"Fx.", false},
        {"FxExtra.SetParameter", false},
        {"CabX.setCab", false},
        {"", false},
    };
    // EXPECT rather than ASSERT lets the loop go on after a wrong row, and the streamed name tells
    // which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(vlm::editor::socketMayRun(c.command), c.allowed) << c.command;
}

// For this command the name doesn't settle the answer: the same name passes without a parameter
// and is refused when the parameter is an address or an object. A caller that checks the name
// alone would therefore let an address through, so the parameter has to be handed to socketMayRun
// as well.
TEST(SocketCommands, AFirmwareUpdateFromAnAddressStaysWithThePage)
{
    EXPECT_TRUE(vlm::editor::socketMayRun("Remote.UpdateFirmware"));
    EXPECT_TRUE(vlm::editor::socketMayRun("Remote.UpdateFirmware", Json::Value("")));
    EXPECT_FALSE(vlm::editor::socketMayRun("Remote.UpdateFirmware", Json::Value("https://example.invalid/fw.bin")));
    EXPECT_FALSE(vlm::editor::socketMayRun("Remote.UpdateFirmware", Json::Value(Json::objectValue)));
}

// A session with the editor's socket. The editor answers on the message
// thread, which is the test's: every wait pumps it.
struct EditorSocket : EditorFixture
{
    // The base SetUp must come first, since it provides the editor whose server is checked next. A
    // fatal failure here makes GoogleTest skip the test body, so the tests can use the server and
    // the client without checking them again.
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_NE(editor->GetIPCServer(), nullptr);
        ASSERT_TRUE(connect(client));
    }

    static bool connect(ipc_test::RecordingClient& session) { return editor_socket::connect(session); }
    // The answer's JSON (the first message with "result" after sending:
    // notices may arrive in between), or a string "no answer".
    Json::Value ask(const std::string& text)
    {
        // The messages already received are counted before sending, because the client keeps them
        // for the whole test. Without this mark the answer to an earlier request would be taken
        // for the answer to this one.
        const std::size_t before = client.waitFor(0, 0).size();
        if (!client.Send(text))
            return "not sent";
        // The placeholder is a string, while result() builds objects, so an answer that never
        // comes shows up as a failed comparison in the calling test.
        Json::Value answer = "no answer";
        pumpUntil([&] {
            const std::vector<std::string> got = client.waitFor(0, 0);
            for (std::size_t i = before; i < got.size(); ++i)
            {
                Json::Value parsed;
                // isObject() has to be asked before isMember(), which JsonCpp allows only on
                // objects and null; a message that is some other JSON value is passed over.
                if (vlm::ipc::parseJsonText(got[i], parsed) && parsed.isObject() && parsed.isMember("result"))
                {
                    answer = parsed;
                    return true;
                }
            }
            return false;
        });
        return answer;
    }
    // The parameter is always an empty object. Tests that need real parameters build the message
    // themselves, as setParameter does below.
    static std::string request(const std::string& command)
    {
        Json::Value value(Json::objectValue);
        value["cmd"] = command;
        value["param"] = Json::Value(Json::objectValue);
        return value.toStyledString();
    }
    static Json::Value result(const Json::Value& value)
    {
        Json::Value answer(Json::objectValue);
        answer["result"] = value;
        return answer;
    }

    ipc_test::RecordingClient client;
};

TEST_F(EditorSocket, ARequestIsAnsweredLikeThePageAndRefusedCommandsAnswerNull)
{
    EXPECT_EQ(ask(request("Native.Is64bitCpuArch")), result(true));
    EXPECT_TRUE(log.has("MivoAmpIPCServer::OnReceived, message = "));

    // Even a failed parse is answered with a "result" member, here null, next to the "error" text.
    // ask() depends on that, since it recognises an answer by "result" alone.
    Json::Value unreadable = result(Json::Value());
    unreadable["error"] = "the request is not valid JSON";
    EXPECT_EQ(ask("{ not json"), unreadable);
    EXPECT_TRUE(log.has("error, parse failed"));

    // Whole objects are compared, so a refusal must be exactly a null result without an "error"
    // member. The caller can't tell it from a command that returns null; only the log names the
    // refused command.
    EXPECT_EQ(ask(request("FileSystem.contentOfFile")), result(Json::Value()));
    EXPECT_TRUE(log.has("refused for socket callers: FileSystem.contentOfFile"));
    EXPECT_EQ(ask(request("ResetToFactoryDefault")), result(Json::Value()));
    EXPECT_TRUE(log.has("refused for socket callers: ResetToFactoryDefault"));
}

// A request nested past the reader's depth limit is answered too (an
// error), and the session goes on.
TEST_F(EditorSocket, ARequestNestedTooDeepIsAnsweredWithAnError)
{
    for (const std::size_t depth : {std::size_t(1000), std::size_t(20000)})
    {
        // The brackets are balanced, so the depth is the only thing wrong with the text. With the
        // outer object around them, 1000 arrays make 1001 levels; the second round goes far beyond
        // that, to catch a reader that copes just past its limit but not deep into it.
        const std::string deep = "{\"cmd\": \"Native.Is64bitCpuArch\", \"param\": " + std::string(depth, '[')
            + std::string(depth, ']') + "}";
        const Json::Value answer = ask(deep);
        // This must be fatal: without an answer ask() returns a string, and looking up a member by
        // name in a string is an error in JsonCpp.
        ASSERT_TRUE(answer.isObject()) << depth << " " << answer;
        EXPECT_TRUE(answer["result"].isNull()) << depth;
        EXPECT_TRUE(answer["error"].isString()) << depth;
    }
    EXPECT_EQ(ask(request("Native.Is64bitCpuArch")), result(true));
}

// The socket drives the same knob road as the page: a value a knob cannot
// have is held to its range, an index the block lacks is refused.
TEST_F(EditorSocket, SetParameterOverTheSocketStoresOnlyValuesAKnobCanHave)
{
    // The test reads the stored value straight from the model, because the reply says only whether
    // the command was accepted, not which value was kept.
    BlockModel* block = processor.getSigPathModel().block("mivo.preamp");
    if (block == nullptr)
        GTEST_SKIP() << "needs the default amp of the factory content";
    const auto setParameter = [&](int index, double value) {
        Json::Value params(Json::objectValue);
        params["id"] = "mivo.preamp";
        params["index"] = index;
        params["value"] = value;
        Json::Value text(Json::objectValue);
        text["cmd"] = "Fx.SetParameter";
        text["param"] = params;
        return ask(text.toStyledString());
    };
    // A value out of range still answers true: 7.5 is stored as 1.0 and -3.0 as 0.0. False is kept
    // for an index that doesn't exist.
    EXPECT_EQ(setParameter(0, 7.5), result(true));
    EXPECT_EQ(block->paramValueForIndex(0), 1.0f);
    EXPECT_EQ(setParameter(0, -3.0), result(true));
    EXPECT_EQ(block->paramValueForIndex(0), 0.0f);
    // paramCount() is the first index past the end, so it catches a bounds check that is off by
    // one, which 99999 would miss.
    for (const int index : {99999, -1, block->paramCount()})
        EXPECT_EQ(setParameter(index, 0.5), result(false)) << index;
    // An ordinary value afterwards shows that the refusals left the knob usable. 0.25 has an exact
    // float form, so comparing for equality is sound.
    EXPECT_EQ(setParameter(0, 0.25), result(true));
    EXPECT_EQ(block->paramValueForIndex(0), 0.25f);
}

TEST_F(EditorSocket, ByeForAnUnknownSessionIsLoggedAsClosingAndChangesNothing)
{
    // The control message names a session that never connected. The server logs it as closing all
    // the same, but must not drop the fixture's own session, hence the count of one and the
    // answered request at the end.
    ASSERT_TRUE(ipc_test::RawClient::tell(mivoAmpIPCServerName, ipc_test::control("nobody", "Bye")));
    // The Bye is handled while the test pumps, so the count is read only after the log line has
    // appeared; read earlier, it would prove nothing.
    EXPECT_TRUE(pumpUntil([&] { return log.has("On session: nobody closing"); }));
    EXPECT_EQ(editor->GetIPCServer()->sessionCount(), 1u);
    EXPECT_EQ(ask(request("Native.Is64bitCpuArch")), result(true));
}

TEST_F(EditorSocket, TheSocketIsPrivateAndGoesWithTheEditor)
{
    // The path is copied before the editor goes, because the server that knows it goes too.
    // Masking with perms::all leaves just the nine access bits: the socket must be 0600 and its
    // folder 0700.
    const fs::path socket = editor->GetIPCServer()->socketPath();
    EXPECT_EQ(socket.filename(), "Mivo Amp Standalone");
    EXPECT_EQ(fs::status(socket).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(socket.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    editor.reset();
    EXPECT_FALSE(fs::exists(socket));
}

TEST_F(EditorSocket, ANoticeReachesEverySessionWithAFreshDashedId)
{
    ipc_test::RecordingClient second;
    ASSERT_TRUE(connect(second));
    Json::Value param(Json::objectValue);
    param["state"] = 3;
    EXPECT_TRUE(editor->broadcastNotice("Remote.ConnectStatusChanged", param));
    EXPECT_TRUE(editor->broadcastNotice("Remote.AbnormallyDisconnect"));

    for (ipc_test::RecordingClient* session : {&client, &second})
    {
        // Each session must get both notices in the order they were sent, so got[0] is the status
        // change. The second was sent without a parameter and must lack the member altogether
        // rather than carry a null.
        const std::vector<Json::Value> got = editor_socket::notices(*session, 2);
        ASSERT_EQ(got.size(), 2u);
        const Json::Value& status = got[0];
        const Json::Value& lost = got[1];
        EXPECT_EQ(status["notify"], "Remote.ConnectStatusChanged");
        EXPECT_EQ(status["param"], param);
        EXPECT_FALSE(lost.isMember("param"));
        const std::regex dashed("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
        EXPECT_TRUE(std::regex_match(status["tid"].asString(), dashed)) << status["tid"];
        EXPECT_NE(status["tid"], lost["tid"]);
    }
}

TEST_F(EditorSocket, ANoticeFromAWorkerWhileRequestsAreAnsweredReachesEverySession)
{
    constexpr int kCount = 30;
    std::atomic<bool> sent{false};
    // The worker broadcasts while this thread pumps and asks, so notices and answers mix on one
    // session. No ASSERT may stand between here and join(): returning early would destroy a
    // joinable std::thread, which ends the program. That is why the good answers are counted and
    // checked afterwards.
    std::thread device([&] {
        for (int i = 0; i < kCount; ++i)
            editor->broadcastNotice("Remote.PresetSaved");
        sent = true;
    });
    int answered = 0;
    for (int i = 0; i < kCount; ++i)
        if (ask(request("Native.Is64bitCpuArch")) == result(true))
            ++answered;
    device.join();
    EXPECT_EQ(answered, kCount);
    EXPECT_TRUE(sent);
    // 30 answers and 30 notices make the 60 messages waited for. Counting those with the notice's
    // name then shows that none was lost or sent twice.
    const auto texts = client.waitFor(2 * kCount);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.find("Remote.PresetSaved") != std::string::npos; }),
              kCount);
}

// A local program's change reaches the page, which shows what the engine
// plays; the page's own change is not echoed back to it.
TEST_F(EditorSocket, ABlockChangeFromALocalProgramIsToldToThePageButNotThePagesOwn)
{
    // A chain of its own, whatever the bundle's default amp holds (a build
    // of the libraries alone has no factory amps).
    Json::Value document(Json::objectValue);
    // Parameter 1 starts at 0.5, so setting it to 0.25 from the page and later to 0.75 from the
    // socket are both real changes.
    document["blocks"]["items"].append(testamps::block("mivo.preamp", true, {{1, 0.5}}));
    ASSERT_TRUE(processor.getSigPathModel().deserializeJson(document));
    const std::string block = call("Fx.Id", [] {
        Json::Value index(Json::objectValue);
        index["index"] = 0;
        return index;
    }()).asString();
    ASSERT_FALSE(block.empty());
    auto setParameter = [&](double value) {
        Json::Value params(Json::objectValue);
        params["id"] = block;
        params["index"] = 1;
        params["value"] = value;
        return params;
    };
    // The scripts so far are taken away first, so that the search for an echo looks at what the
    // page's own commands cause.
    page->takeScripts();
    EXPECT_EQ(call("Fx.SetParameter", setParameter(0.25)), Json::Value(true));
    Json::Value active(Json::objectValue);
    active["id"] = block;
    call("Fx.Deactivate", active);
    call("Fx.Activate", active);
    // Posted work has to run before the search; otherwise an echo still waiting in the queue would
    // go unnoticed.
    ASSERT_TRUE(pumpPosted());
    for (const std::string& script : page->allScripts())
        EXPECT_EQ(script.find("Fx."), std::string::npos) << "echoed: " << script;

    Json::Value request(Json::objectValue);
    request["cmd"] = "Fx.SetParameter";
    request["param"] = setParameter(0.75);
    EXPECT_EQ(ask(request.toStyledString()), result(true));
    const std::vector<std::string> told = page->waitForScripts("Fx.ParamChanged", 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("\"block_id\":\"" + block + "\""), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("\"param_index\":1"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("\"value\":0.75"), std::string::npos) << told[0];

    // The answer to this request is ignored, because the notice to the page is what counts. The
    // block is on at this point, since the page activated it again above, so switching it off is a
    // change.
    request["cmd"] = "Fx.Deactivate";
    request["param"] = active;
    ask(request.toStyledString());
    const std::vector<std::string> off = page->waitForScripts("Fx.ActiveChanged", 1);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_NE(off[0].find("\"" + block + "\""), std::string::npos) << off[0];
    call("Fx.Activate", active);
}

using EditorWithoutSocket = EditorFixture;

TEST_F(EditorWithoutSocket, WhenTheSocketCannotBeMadeTheEditorRunsWithoutIt)
{
    ASSERT_NE(editor->GetIPCServer(), nullptr);
    // The folder's path has to be read from the running server, as the editor is destroyed on the
    // next line to give up its socket.
    const fs::path folder = fs::path(editor->GetIPCServer()->socketPath()).parent_path();
    editor.reset();
    // This turns the folder from 0700 into 0701, which is enough for the new editor to refuse to
    // make its socket there.
    fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    editor = std::make_unique<VlmAudioEditor>(processor, services());
    // The bit is taken back before the checks, so the folder is private again for later tests
    // however the checks turn out.
    fs::permissions(folder, fs::perms::others_exec, fs::perm_options::remove);

    EXPECT_EQ(editor->GetIPCServer(), nullptr);
    EXPECT_TRUE(log.has("error, MivoAmpIPCServer create failed"));
    // Without a server the broadcast returns true, so callers needn't ask first whether a socket
    // exists.
    EXPECT_TRUE(editor->broadcastNotice("Remote.AbnormallyDisconnect")) << "nobody to tell is no failure";
    EXPECT_EQ(call("Native.Is64bitCpuArch"), Json::Value(true));
}
} // namespace editor_command_socket_test
