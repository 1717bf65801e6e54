// The command socket's sessions, envelopes and transport, seen from clients
// written by hand (exact wire messages) and from the library's client.
// Slow and flooding peers: CommandSocketFlowTest.cpp.
#include "CommandSocketFixture.h"

#include "IPC/PipeNames.h"
#include "Log/VlmLog.h"

#include <filesystem>
#include <future>

#include <cstring>

#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace command_socket_test
{
namespace fs = std::filesystem;
using namespace ipc_test;

TEST_F(CommandSocket, TheSocketFileIsOursAloneInAFolderClosedToOthers)
{
    // The path is copied because it is still needed after the server is destroyed below.
    const fs::path socket = server->socketPath();
    ASSERT_FALSE(socket.empty());
    EXPECT_EQ(socket.parent_path(), home.path() / "runtime" / "MIVO_Amp2");
    EXPECT_EQ(socket.filename(), kServerPipe);
    struct stat info;
    ASSERT_EQ(::stat(socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask removes the file type bits and leaves the permissions: 0600 lets only the owner
    // read and write, and 0700 on the folder lets only the owner list or enter it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(socket.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    server.reset();
    EXPECT_FALSE(fs::exists(socket)) << "the socket file goes with the server";
}

TEST_F(CommandSocket, WithoutARuntimeFolderTheSocketLivesInTheCache)
{
    // The fixture's server has to go before the variable is cleared, so that the new server takes
    // the name afresh and works out its folder without a runtime directory.
    server.reset();
    home.set("XDG_RUNTIME_DIR", std::nullopt);
    RecordingServer cached;
    ASSERT_TRUE(cached.Create(kServerPipe));
    EXPECT_EQ(fs::path(cached.socketPath()).parent_path(), home.path() / "cache" / "MIVO_Amp2");
}

TEST_F(CommandSocket, AFolderOpenToOthersOrAnotherLiveServerKeepsTheServerFromStarting)
{
    RecordingServer second;
    EXPECT_FALSE(second.Create(kServerPipe)) << "the live server keeps its name";

    // The folder is asked of the live server first, as the pointer is empty after reset().
    const fs::path folder = fs::path(server->socketPath()).parent_path();
    server.reset();
    // Adding group read and search turns the folder's 0700 into 0750. Reading alone is enough to
    // make it unfit, since no write permission is given here.
    fs::permissions(folder, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
    // The result is dropped on purpose: lines logged so far are taken away, so the check below
    // sees what the refused start logs.
    logLines();
    RecordingServer exposed;
    EXPECT_FALSE(exposed.Create(kServerPipe));
    EXPECT_TRUE(hasLine(logLines(), "is not ours alone"));
}

TEST_F(CommandSocket, PipeNamesStayOnePlainComponentInThePrivateFolder)
{
    struct Case
    {
        std::string name;
        bool usable;
        std::string file; // the socket file's name when usable
    };
    // Two outcomes are told apart. Characters such as the colon and question mark are left out, so
    // "a:b?c" becomes the file "abc". A slash, "..", an empty name or one too long gives no path
    // at all and is never shortened or cleaned into a usable one.
    const Case cases[] = {
        {"Mivo Amp Standalone", true, "Mivo Amp Standalone"},
        {"0123456789abcdef0123456789abcdef", true, "0123456789abcdef0123456789abcdef"},
        {"a:b?c", true, "abc"},
        {"../x", false, ""},
        {"/tmp/x", false, ""},
        {"a/b", false, ""},
        {"..", false, ""},
        {"", false, ""},
        {std::string(120, 'n'), false, ""}, // longer than a socket address
    };
    for (const Case& c : cases)
    {
        const auto path = vlm::ipc::socketPathFor(c.name);
        EXPECT_EQ(path.has_value(), c.usable) << c.name;
        if (path)
        {
            EXPECT_EQ(fs::path(*path), home.path() / "runtime" / "MIVO_Amp2" / c.file) << c.name;
        }
    }
}

TEST_F(CommandSocket, AClientPipeOutsideThePrivateFolderIsNeverReached)
{
    // A listener where an absolute or climbing name would lead.
    const std::string outside = (home.path() / "x").string();
    const int listener = vlm::ipc::listenAt(outside);
    ASSERT_GE(listener, 0);
    for (const std::string& name : {outside, std::string("../x")})
    {
        ASSERT_TRUE(RawClient::tell(kServerPipe, request("s1", name)));
        pollfd entry{listener, POLLIN, 0};
        // poll() returns how many descriptors are ready, so 0 after 300 ms means that nobody tried
        // to connect to the listener.
        EXPECT_EQ(::poll(&entry, 1, 300), 0) << name;
    }
    EXPECT_EQ(server->sessionCount(), 0u);
    vlm::ipc::closeDescriptor(listener);
}

// A "Req" carries its names as raw bytes: a client pipe name (or id) that
// is no whole UTF-8 text, or no plain short file name, is refused and
// logged before any string is made of it.
TEST_F(CommandSocket, AReqWhosePipeNameIsNoPlainUtf8NameIsRefused)
{
    const auto path = vlm::ipc::socketPathFor(kServerPipe);
    ASSERT_TRUE(path);
    // The double backslashes in s7 and s8 leave JSON escapes in the message, so the NUL and the
    // line feed appear only once the JSON is parsed, while the other bad bytes travel raw. The
    // literals of s10 and s11 are split because a hex escape in C++ takes in every hex digit that
    // follows it.
    const struct
    {
        std::string sid;
        std::string pipeName; // as written inside the JSON string
    } cases[] = {
        {"s1", "x\xF0"},                   // a four-byte lead at the end
        {"s2", "\xC3"},                    // a two-byte lead alone
        {"s3", "a\xE2\x82"},               // cut short
        {"s4", "\xFF\xFE name"},           // never UTF-8
        {"s5", "\xC0\xAF"},                // an overlong "/"
        {"s6", "\xED\xA0\x80"},            // a surrogate
        {"s7", "a\\u0000b"},               // a NUL inside
        {"s8", "a\\nb"},                   // a control character
        {"s9", std::string(150, 'n')},     // longer than a socket address
        {"s10", "x\xC0" "0123456789abcdef"}, // JUCE counted to the bad byte and copied to the end
        {"s11", "\xF0" "0123456789abcdef"},
        {"s\xF0", "client-ok"},           // the id itself
    };
    for (const auto& [sid, pipeName] : cases)
    {
        const int descriptor = vlm::ipc::connectTo(*path, 2000);
        ASSERT_GE(descriptor, 0);
        // The message is put together as text, not with the JSON writer, so that the malformed
        // bytes reach the server exactly as listed.
        const std::string text =
            "{\"SID\": \"" + sid + "\", \"ClientPipeName\": \"" + pipeName + "\", \"Command\": \"Req\"}";
        ASSERT_TRUE(sendFrame(descriptor, text));
        EXPECT_TRUE(logsSoon("refused a \"Req\"")) << pipeName;
        vlm::ipc::closeDescriptor(descriptor);
    }
    // Each refusal has been seen in the log by now, so the zero means that no session was made,
    // not that the server has yet to read the requests.
    EXPECT_EQ(server->sessionCount(), 0u);

    // Names outside ASCII that are whole UTF-8 still open a session.
    RawClient client("klient-\xC3\xA9");
    EXPECT_TRUE(joined(client, "s-ok"));
    EXPECT_EQ(server->sessionCount(), 1u);
}

TEST(PipeNames, Utf8IsCheckedWhole)
{
    EXPECT_TRUE(vlm::ipc::isValidUtf8(""));
    EXPECT_TRUE(vlm::ipc::isValidUtf8("plain"));
    EXPECT_TRUE(vlm::ipc::isValidUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB8")); // é € 🎸
    EXPECT_TRUE(vlm::ipc::isValidUtf8("\xF4\x8F\xBF\xBF"));                     // U+10FFFF
    // In order: a stray continuation byte, three sequences cut short, two overlong forms, the
    // surrogate U+DFFF, U+110000 (one past the last code point), a five-byte form and a byte that
    // UTF-8 never uses.
    for (const char* bad : {"\x80", "\xC3", "\xE2\x82", "\xF0\x9F\x8E", "\xC0\x80", "\xE0\x80\x80", "\xED\xBF\xBF",
                            "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF"})
        EXPECT_FALSE(vlm::ipc::isValidUtf8(bad)) << ::testing::PrintToString(std::string(bad));
}

TEST_F(CommandSocket, ASessionIsAcknowledgedAndItsRequestsAnsweredOnItsConnection)
{
    server->answer = [](const vlm::IPCMessage& message) { message.Reply("re:" + message.GetRequest()); };
    RawClient client("client-a");
    ASSERT_TRUE(client.open(kServerPipe, "sid-a"));
    // The Ack has to be read first, since the answer to the request comes as the next frame on
    // this same connection.
    const auto ack = readFrame(client.session);
    ASSERT_TRUE(ack);
    // Whole JSON values are compared, so an extra or missing field fails as well as a wrong one.
    EXPECT_EQ(*ack, control("sid-a", "Ack"));
    EXPECT_EQ(server->sessionCount(), 1u);

    ASSERT_TRUE(sendFrame(client.session, styled(data("sid-a", "{\"cmd\":\"x\"}"))));
    const auto answer = readFrame(client.session);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, data("sid-a", "re:{\"cmd\":\"x\"}"));
}

TEST_F(CommandSocket, MessagesThatAreNotRequestsOfAKnownSessionGetNoAnswer)
{
    // This handler answers whatever reaches it, so silence further down shows that a message was
    // turned away before the handler.
    server->answer = [](const vlm::IPCMessage& message) { message.Reply("answer"); };
    RawClient client("client-a");
    ASSERT_TRUE(joined(client, "sid-a"));
    logLines();

    // Each variant spoils one thing in an otherwise good message for the open session: a Command
    // beside the data, an id that is a number, or a Msg that is an object. The list below adds an
    // unknown id, text that is not JSON and JSON that is not an object.
    Json::Value withCommand = data("sid-a", "{}");
    withCommand["Command"] = "Req";
    Json::Value numericSid = data("sid-a", "{}");
    numericSid["SID"] = 7;
    Json::Value objectMsg = data("sid-a", "{}");
    objectMsg["Msg"] = Json::Value(Json::objectValue);
    const std::string texts[] = {
        styled(data("unknown-sid", "{}")), styled(withCommand), styled(numericSid), styled(objectMsg),
        "not json", "[1, 2]",
    };
    for (const std::string& text : texts)
        ASSERT_TRUE(sendFrame(client.session, text)) << text;
    EXPECT_FALSE(readFrame(client.session, 300)) << "nothing is answered";
    EXPECT_TRUE(server->received().empty());
    EXPECT_TRUE(logLines().empty()) << "and nothing is logged at the types always on";
    // The session still works.
    ASSERT_TRUE(sendFrame(client.session, styled(data("sid-a", "ok"))));
    // Frames on one connection arrive in order, so this answer also shows that the six texts
    // before it were read and passed over without ending the connection.
    EXPECT_TRUE(readFrame(client.session));
}

TEST_F(CommandSocket, ASecondRequestWithTheSameIdMovesTheSessionToTheNewConnection)
{
    RawClient first("client-a");
    RawClient second("client-b");
    ASSERT_TRUE(joined(first, "same"));
    ASSERT_TRUE(joined(second, "same"));

    // The count stays at one because the id, not the connection or the client's pipe name,
    // identifies a session.
    EXPECT_EQ(server->sessionCount(), 1u);
    EXPECT_TRUE(closedWithin(first.session, 2000)) << "the replaced connection closes";
    ASSERT_TRUE(server->Broadcast("notice"));
    const auto notice = readFrame(second.session);
    ASSERT_TRUE(notice);
    // The notice reaches client-b under the shared id, which shows that the session now writes to
    // the newer connection.
    EXPECT_EQ(*notice, data("same", "notice"));
}

TEST_F(CommandSocket, ByeClosesAKnownSessionAndChangesNothingForAnUnknownOne)
{
    RawClient client("client-a");
    ASSERT_TRUE(joined(client, "sid-a"));
    logLines();

    // (The closing line is checked with the editor's server, whose tests enable its type.)
    ASSERT_TRUE(RawClient::tell(kServerPipe, {control("nobody", "Bye"), control("sid-a", "Hello")}));
    // The unknown "Bye" was sent ahead of "Hello" in the same call, so once this line is logged
    // the "Bye" has been handled and the count below is meaningful. The text must match the
    // server's log line letter by letter, spelling included.
    EXPECT_TRUE(logsSoon("recived unknow commnad: Hello")) << "control messages are handled in order";
    EXPECT_EQ(server->sessionCount(), 1u);

    ASSERT_TRUE(RawClient::tell(kServerPipe, control("sid-a", "Bye")));
    // A "Bye" gets no answer on the connection that carried it, so the test polls the count until
    // the server has acted.
    EXPECT_TRUE(waitUntil([&] { return server->sessionCount() == 0; }));
    EXPECT_TRUE(closedWithin(client.session, 2000));
}

TEST_F(CommandSocket, BroadcastReachesEverySessionWithItsOwnId)
{
    EXPECT_TRUE(server->Broadcast("nobody listens")) << "no session is no failure";

    RawClient a("client-a");
    RawClient b("client-b");
    ASSERT_TRUE(joined(a, "sid-a"));
    ASSERT_TRUE(joined(b, "sid-b"));

    // An empty text still counts as success for the caller, although no frame goes out. Reading
    // from one client for 200 ms is enough to notice a stray one.
    EXPECT_TRUE(server->Broadcast(""));
    EXPECT_FALSE(readFrame(a.session, 200)) << "an empty text sends nothing";

    EXPECT_TRUE(server->Broadcast("{\"notify\":\"Remote.ConnectStatusChanged\"}"));
    const auto toA = readFrame(a.session);
    const auto toB = readFrame(b.session);
    ASSERT_TRUE(toA && toB);
    EXPECT_EQ(*toA, data("sid-a", "{\"notify\":\"Remote.ConnectStatusChanged\"}"));
    EXPECT_EQ(*toB, data("sid-b", "{\"notify\":\"Remote.ConnectStatusChanged\"}"));
}

TEST_F(CommandSocket, AClientGoneWithoutByeIsDroppedAndDelaysNoBroadcast)
{
    RawClient gone("client-gone");
    RawClient live("client-live");
    ASSERT_TRUE(joined(gone, "sid-gone"));
    ASSERT_TRUE(joined(live, "sid-live"));

    gone.drop();
    // The server has to notice the closed connection by itself, as no "Bye" was sent. Waiting for
    // that here means the time measured below covers the broadcast and its delivery, not the
    // detection.
    EXPECT_TRUE(waitUntil([&] { return server->sessionCount() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(server->Broadcast("still here"));
    const auto notice = readFrame(live.session);
    ASSERT_TRUE(notice);
    EXPECT_EQ(*notice, data("sid-live", "still here"));
    // Far below the 2000 ms a send may wait for a stalled peer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(CommandSocket, AtShutdownEverySessionHearsByeWithItsOwnId)
{
    RawClient a("client-a");
    RawClient b("client-b");
    ASSERT_TRUE(joined(a, "sid-a"));
    ASSERT_TRUE(joined(b, "sid-b"));

    // Both "Bye" frames are read after the server is gone: what it sent before closing stays in
    // each client's socket until it is read.
    server.reset();
    const auto byeA = readFrame(a.session);
    const auto byeB = readFrame(b.session);
    ASSERT_TRUE(byeA && byeB);
    EXPECT_EQ(*byeA, control("sid-a", "Bye"));
    EXPECT_EQ(*byeB, control("sid-b", "Bye"));
    EXPECT_TRUE(closedWithin(a.session, 2000));
}

TEST_F(CommandSocket, AtShutdownAReaderGetsAFrameBeingSentWholeAndThenItsBye)
{
    RawClient a("client-a");
    ASSERT_TRUE(joined(a, "sid-a"));
    // Larger than the socket's buffer: the writer is still sending it when
    // the server closes, and must finish it for a peer that reads.
    const std::string large(512u << 10, 'n');
    // The reading runs on a second thread because reset() below blocks this one while the server
    // shuts down. With nobody reading, the 524288-byte text would fill the socket and the writer
    // could not finish it.
    auto frames = std::async(std::launch::async, [&] {
        std::vector<std::optional<Json::Value>> read;
        read.push_back(readFrame(a.session));
        // The second read expects the "Bye", which must follow the whole large frame and neither
        // overtake it nor cut into it.
        read.push_back(readFrame(a.session));
        return read;
    });
    ASSERT_TRUE(server->Broadcast(large));
    server.reset();
    const auto read = frames.get();
    ASSERT_TRUE(read[0] && read[1]);
    EXPECT_EQ(*read[0], data("sid-a", large));
    EXPECT_EQ(*read[1], control("sid-a", "Bye"));
}

TEST_F(CommandSocket, AFrameWithTheWrongMagicWordEndsTheConnection)
{
    RawClient client("client-a");
    ASSERT_TRUE(joined(client, "sid-a"));
    // Only the magic word is wrong. The body is a proper message for the joined session, so
    // nothing else can explain the closed connection or the missing request.
    const std::string bad = frame(styled(data("sid-a", "x")), 0x12345678u);
    ASSERT_TRUE(vlm::ipc::writeAll(client.session, bad.data(), bad.size(), 1000));
    EXPECT_TRUE(closedWithin(client.session, 2000));
    EXPECT_TRUE(server->received().empty());
    EXPECT_TRUE(waitUntil([&] { return server->sessionCount() == 0; })) << "a lost session is dropped";
}

TEST_F(CommandSocket, ThePeerOfAnotherUserIsClosedWithoutAnAnswer)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "dropping to another user needs root";
    // The path and the request are built before fork(), so that the child has little left to do:
    // it is a copy of a process with several threads in which only the forking one goes on. It
    // leaves through _exit(), which skips the destructors and exit handlers that belong to the
    // parent.
    const std::string path = server->socketPath();
    const std::string req = frame(styled(request("intruder", "client-x")));
    RawClient listening("client-x");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Another effective user; the file-system user stays root so that the
        // private folder is reachable and only the peer check can refuse.
        if (::seteuid(65534) != 0)
            ::_exit(2);
        ::setfsuid(0);
        const int descriptor = vlm::ipc::connectTo(path, 2000); // refuses: the server is root
        if (descriptor >= 0)
            ::_exit(3);
        // A plain socket is used now because the library's own connectTo() turns down a listener
        // of another user, and the server's check would not be reached through it.
        const int raw = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed above, so the copied path is terminated although its own
        // terminator is not copied.
        std::memcpy(address.sun_path, path.data(), path.size());
        if (::connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(4);
        ::send(raw, req.data(), req.size(), MSG_NOSIGNAL);
        ::_exit(closedWithin(raw, 3000) ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only when the child ended by itself and not through a signal.
    ASSERT_TRUE(WIFEXITED(status));
    // Two codes are not in the message: 2 means that the user could not be changed, and 4 that the
    // raw connection failed. In both cases the server's check was never tried.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "0: closed; 3: connected to a root listener; 5: not closed";
    // "client-x" is a real listener in this process, so if the server had accepted the request,
    // its connection back would show up here.
    pollfd entry{listening.listener, POLLIN, 0};
    EXPECT_EQ(::poll(&entry, 1, 200), 0) << "its request made no connection";
    EXPECT_EQ(server->sessionCount(), 0u);
}

TEST_F(CommandSocket, TheLibraryClientTalksToTheServer)
{
    // The answer broadcasts too: a request may lead to a notice without deadlock.
    server->answer = [this](const vlm::IPCMessage& message) {
        // The broadcast comes before the reply, and the client must see them in that order:
        // "notice" first, then "re:hello".
        server->Broadcast("notice");
        message.Reply("re:" + message.GetRequest());
    };
    RecordingClient client;
    ASSERT_TRUE(client.ConnectTo(kServerPipe));
    ASSERT_TRUE(client.Send("hello"));
    EXPECT_EQ(client.waitFor(2), (std::vector<std::string>{"notice", "re:hello"}));
    // The client can hold its answer before the server has recorded the request, so the list is
    // read only after waiting for one entry.
    ASSERT_TRUE(server->waitForRequests(1));
    EXPECT_EQ(server->received(), std::vector<std::string>{"hello"});
}

TEST_F(CommandSocket, TheLibraryClientSaysByeWhenItGoes)
{
    // The client is held by pointer so that it can be destroyed in the middle of the test, which
    // is what has to end the session.
    auto client = std::make_unique<RecordingClient>();
    ASSERT_TRUE(client->ConnectTo(kServerPipe));
    EXPECT_EQ(server->sessionCount(), 1u);
    client.reset();
    EXPECT_TRUE(waitUntil([&] { return server->sessionCount() == 0; }));
}

TEST_F(CommandSocket, TheLibraryClientIgnoresMessagesForAnotherSession)
{
    RawClient fakeServer("fake-server");
    RecordingClient client(2000);
    // ConnectTo() blocks until its Ack comes, and this thread is the one that sends it, so the
    // call has to run on another.
    auto connected = std::async(std::launch::async, [&] { return client.ConnectTo("fake-server"); });
    pollfd entry{fakeServer.listener, POLLIN, 0};
    ASSERT_GT(::poll(&entry, 1, 3000), 0);
    const int incoming = vlm::ipc::acceptFrom(fakeServer.listener);
    const auto req = readFrame(incoming);
    // The request's connection can close at once: a session runs over a second connection, which
    // the server opens to the pipe named in the request.
    vlm::ipc::closeDescriptor(incoming);
    ASSERT_TRUE(req);
    const std::string sid = (*req)["SID"].asString();
    // The library client listens under its session id, so the 32-character id is also the name to
    // connect back to.
    EXPECT_EQ((*req)["ClientPipeName"].asString(), sid);
    EXPECT_EQ(sid.size(), 32u);

    const auto path = vlm::ipc::socketPathFor(sid);
    ASSERT_TRUE(path);
    const int session = vlm::ipc::connectTo(*path, 2000);
    ASSERT_GE(session, 0);
    // The foreign Ack and data go first on the same connection. A client that did not compare ids
    // would deliver "not mine" ahead of "mine", and the lists below would differ.
    ASSERT_TRUE(sendFrame(session, styled(control("someone-else", "Ack"))));
    ASSERT_TRUE(sendFrame(session, styled(data("someone-else", "not mine"))));
    ASSERT_TRUE(sendFrame(session, styled(control(sid, "Ack"))));
    ASSERT_TRUE(sendFrame(session, styled(data(sid, "mine"))));
    EXPECT_TRUE(connected.get());
    EXPECT_EQ(client.waitFor(1), std::vector<std::string>{"mine"});
    // Asking for two messages makes the client wait the full 200 ms, so a second one that arrives
    // late would still be caught.
    EXPECT_EQ(client.waitFor(2, 200), std::vector<std::string>{"mine"});
    vlm::ipc::closeDescriptor(session);
}

TEST_F(CommandSocket, ConnectToGivesUpWhenNoAckComes)
{
    RawClient silent("silent-server"); // accepts, never answers
    RecordingClient client(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.ConnectTo("silent-server"));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the client used its whole 300 ms before giving up. The upper one
    // is ten times as long, to leave room for a busy machine.
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
    // No socket exists under this name, so this attempt fails for want of a listener and not for
    // want of an Ack.
    EXPECT_FALSE(client.ConnectTo("no server here"));
}
} // namespace command_socket_test
