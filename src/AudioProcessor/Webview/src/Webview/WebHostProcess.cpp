/*
 * Runs a helper program as a child process and trades frames with it over a socket pair. start()
 * spawns the child with one end as its descriptor 3 and opens a thread that hands what arrives at
 * the other end to the receiver, while send() writes under a lock from the caller's thread.
 * stop(), which the destructor also runs, shuts the socket down, joins the thread, closes the
 * descriptor and reaps the child, in that order.
 */
#include "Webview/WebHostProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr int kChildControl = 3;
// The program ends as soon as its control socket closes; one that does not
// is killed, so that quitting never waits long for it.
constexpr auto kExitWait = std::chrono::milliseconds(500);

bool waitForExit(pid_t child, std::chrono::steady_clock::duration limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        const pid_t done = ::waitpid(child, nullptr, WNOHANG);
        // ECHILD means there is no such child left to wait for, which counts as ended too.
        if (done == child || (done < 0 && errno == ECHILD))
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        ::usleep(5000);
    }
}
} // namespace

WebHostProcess::~WebHostProcess()
{
    stop();
}

bool WebHostProcess::start(const std::string& program, const std::vector<std::string>& arguments, Receiver receiver,
                           std::string& error)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    {
        error = std::strerror(errno);
        return false;
    }
    // dup2 onto itself would keep close-on-exec: move the child's end away from 3.
    int childEnd = ends[1];
    if (childEnd == kChildControl)
    {
        childEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
        ::close(ends[1]);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 does not carry close-on-exec, so descriptor 3 survives the exec while
    // both original ends close in the child.
    posix_spawn_file_actions_adddup2(&actions, childEnd, kChildControl);
    const int failed = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(childEnd);
    if (failed != 0)
    {
        // posix_spawn returns its error number rather than setting errno.
        error = program + ": " + std::strerror(failed);
        ::close(ends[0]);
        child = -1;
        return false;
    }
    control = ends[0];
    // The receiver runs on this thread, so it must not call stop(), which joins the thread.
    reader = std::thread([fd = ends[0], receiver = std::move(receiver)] {
        while (const std::optional<vlm::webview::Frame> frame = vlm::webview::readFrame(fd))
            receiver(*frame);
    });
    return true;
}

bool WebHostProcess::send(char kind, const std::string& text)
{
    std::lock_guard<std::mutex> scope(sendLock);
    return control >= 0 && vlm::webview::writeFrame(control, kind, text);
}

void WebHostProcess::stop()
{
    if (const int fd = control; fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    if (reader.joinable())
        reader.join();
    {
        // Closing under the lock keeps a send from writing to a descriptor number that was already
        // given to something else.
        std::lock_guard<std::mutex> scope(sendLock);
        if (control >= 0)
            ::close(control);
        control = -1;
    }
    if (child > 0)
    {
        if (!waitForExit(child, kExitWait))
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        child = -1;
    }
}
