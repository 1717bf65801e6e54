/*
 * Runs a helper program through posix_spawn with its standard output on a pipe, collects that
 * output and reports how the run ended. One deadline, taken right after the spawn, covers both
 * phases: draining the pipe until it closes, then polling for the child's exit. If either phase
 * runs out of time, the child is killed and reaped before the call returns.
 */
#include "ExternalDevice/ChildProcessRun.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

// Closes a descriptor when it goes out of scope.
struct Descriptor
{
    // -1 means no descriptor is owned, and the destructor then closes nothing.
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads the pipe until it closes or the deadline passes; true when it closed.
bool readUntilClosed(int fd, Clock::time_point deadline, std::string& output)
{
    char buffer[4096];
    for (;;)
    {
        // Worked out anew on each pass, so interrupted calls and output in small pieces cannot
        // stretch the deadline. Less than one millisecond left rounds down to 0 and counts as
        // passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return ready == 0 ? false : true;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true;
        output.append(buffer, static_cast<size_t>(got));
    }
}

// Waits for the child to end until the deadline; true with its status when it did.
bool waitUntil(pid_t child, Clock::time_point deadline, int& status)
{
    for (;;)
    {
        // Asked before the clock is checked, so a child that has already ended counts as ended
        // even when the deadline has passed.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return true;
        if (done < 0 && errno != EINTR)
            return true; // already reaped elsewhere: nothing left to wait for
        if (Clock::now() >= deadline)
            return false;
        ::usleep(1000);
    }
}
} // namespace

ChildProcessRun RunChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                                std::chrono::milliseconds timeout)
{
    ChildProcessRun run;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return run;
    Descriptor readEnd{ends[0]};
    Descriptor writeEnd{ends[1]};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the child's copy only.
    posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    // argv points into these strings, so the vector must be complete before the first pointer is
    // taken and must outlive the spawn.
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    run.started = true;
    ::close(writeEnd.fd);
    // While the parent held its own write end, the pipe would never report closing. The -1 keeps
    // the destructor from closing a number that another thread may have been given since.
    writeEnd.fd = -1;

    const Clock::time_point deadline = Clock::now() + timeout;
    const bool closed = readUntilClosed(readEnd.fd, deadline, run.output);
    int status = 0;
    if (!closed || !waitUntil(child, deadline, status))
    {
        run.timedOut = true;
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
        return run;
    }
    run.exitedOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
