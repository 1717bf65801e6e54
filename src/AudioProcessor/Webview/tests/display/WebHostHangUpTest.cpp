// The web host program ends by itself when the application hangs up, also
// while its own loop cannot run (held up in the engine at quit): the
// application then never has to wait for it, nor kill it.
#include "ScopedTempHome.h"
#include "WebviewShared/Frames.h"
#include "WebviewShared/HostProtocol.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace web_host_hang_up_test
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace kind = vlm::webview::kind;

// Not a measure of speed: only keeps a host that never ends from hanging the
// test run. Holds the host's start on a loaded machine with room to spare.
constexpr auto kNeverEnds = 60s;

// The host program on a socket pair (its descriptor 3), as the application
// starts it; the test keeps the other end.
struct HostRun
{
    pid_t pid = -1;
    int control = -1;

    bool start(const std::string& page, std::string& error)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        {
            error = std::strerror(errno);
            return false;
        }
        std::vector<std::string> args{MIVO_WEB_HOST_PATH, "mivo-hang-up-test", MIVO_WEB_EXTENSION_DIR, page};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
        const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        control = ends[0];
        vlm::webview::writeFrame(control, kind::bridgeKey, "hang-up-test-key");
        if (failed != 0)
        {
            error = std::strerror(failed);
            pid = -1;
        }
        return failed == 0;
    }

    // The frames up to one of `wanted`; false when the host hung up first.
    bool waitFor(char wanted, std::string& seen)
    {
        while (const std::optional<vlm::webview::Frame> frame = vlm::webview::readFrame(control))
        {
            seen += frame->kind;
            if (frame->kind == wanted)
                return true;
        }
        return false;
    }

    void hangUp()
    {
        if (control >= 0)
            ::close(control);
        control = -1;
    }

    // The wait status once the host ended, or nothing when it had not within
    // `limit` (it is then killed).
    std::optional<int> endedWithin(std::chrono::steady_clock::duration limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG | __WALL);
            if (done == pid && (WIFEXITED(status) || WIFSIGNALED(status)))
            {
                pid = -1;
                return status;
            }
            if (std::chrono::steady_clock::now() >= end)
                return std::nullopt;
            std::this_thread::sleep_for(10ms);
        }
    }

    ~HostRun()
    {
        hangUp();
        if (pid > 0)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, __WALL);
        }
    }
};

TEST(WebHostHangUp, TheHostEndsByItselfWhenTheApplicationHangsUpWhileItsLoopIsHeld)
{
    ScopedTempHome home;
    fs::create_directories(home.path() / "runtime");
    fs::permissions(home.path() / "runtime", fs::perms::owner_all);
    home.set("XDG_RUNTIME_DIR", home.path() / "runtime");

    HostRun host;
    std::string error;
    ASSERT_TRUE(host.start("about:blank", error)) << error;
    std::string seen;
    // Once the page has loaded, the host's loop has run past its set-up.
    ASSERT_TRUE(host.waitFor(kind::loaded, seen)) << "frames seen: " << seen;

    // The loop's thread (the main one) alone is stopped: its other threads
    // run on, as they do while the loop waits in the engine.
    ASSERT_EQ(::ptrace(PTRACE_SEIZE, host.pid, nullptr, nullptr), 0) << std::strerror(errno);
    ASSERT_EQ(::ptrace(PTRACE_INTERRUPT, host.pid, nullptr, nullptr), 0) << std::strerror(errno);
    int status = 0;
    ASSERT_EQ(::waitpid(host.pid, &status, __WALL), host.pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;

    host.hangUp();
    const std::optional<int> ended = host.endedWithin(kNeverEnds);
    ASSERT_TRUE(ended.has_value()) << "the host did not end when its socket closed while its loop was held";
    EXPECT_TRUE(WIFEXITED(*ended)) << "ended by signal " << WTERMSIG(*ended);
    EXPECT_EQ(WEXITSTATUS(*ended), 0);
}
} // namespace web_host_hang_up_test
