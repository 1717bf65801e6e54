#include "Renderer/InterruptCleanup.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace renderer
{
namespace
{
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler, which may only make async-signal-safe calls: two
// fixed buffers, the one not in use written and then made the one in use,
// so that a handler on any thread reads a whole path.
char paths[2][PATH_MAX + 1];
volatile std::sig_atomic_t inUse = 0;

void onInterrupt(int signal)
{
    const char* path = paths[inUse];
    if (path[0] != '\0')
        (void)::unlink(path);
    // Ends the program by the same signal once the handler returns.
    std::signal(signal, SIG_DFL);
    (void)::raise(signal);
}

sigset_t interrupts()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals)
        sigaddset(&set, signal);
    return set;
}
} // namespace

void installInterruptCleanup()
{
    struct sigaction action
    {
    };
    action.sa_handler = &onInterrupt;
    action.sa_mask = interrupts();
    for (const int signal : kSignals)
        (void)::sigaction(signal, &action, nullptr);
}

void removeOnInterrupt(const std::string& path)
{
    // A path too long for the buffer cannot have been created either.
    const size_t length = path.size() <= PATH_MAX ? path.size() : 0;
    const std::sig_atomic_t next = 1 - inUse;
    std::memcpy(paths[next], path.data(), length);
    paths[next][length] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    inUse = next;
}

InterruptsHeld::InterruptsHeld()
{
    const sigset_t held = interrupts();
    (void)::pthread_sigmask(SIG_BLOCK, &held, &before);
}

InterruptsHeld::~InterruptsHeld()
{
    (void)::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
} // namespace renderer
