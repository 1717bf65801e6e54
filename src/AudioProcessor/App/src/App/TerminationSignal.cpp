/*
 * Carries SIGTERM from the signal handler to the message loop through a pipe. The pipe is global
 * because a handler gets no object pointer, hence one instance at a time. If the pipe cannot be
 * made, SIGTERM keeps its previous handling.
 */
#include "App/TerminationSignal.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <unistd.h>

namespace vlm::app
{
namespace
{
// The handler may only write to a pipe; the message loop reads the other end.
int signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}
} // namespace

TerminationSignal::TerminationSignal(std::function<void()> onTerminate)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    juce::LinuxEventLoop::registerFdCallback(signalPipe[0], [onTerminate = std::move(onTerminate)](int fd) {
        char bytes[16];
        // Empties the non-blocking pipe until read() fails, so several queued signals give one
        // call.
        while (::read(fd, bytes, sizeof bytes) > 0)
        {
        }
        onTerminate();
    });
    struct sigaction action
    {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed = ::sigaction(SIGTERM, &action, &previous) == 0;
}

TerminationSignal::~TerminationSignal()
{
    // The old handler returns before the pipe closes, so a late signal cannot write to a closed
    // descriptor.
    if (installed)
        ::sigaction(SIGTERM, &previous, nullptr);
    if (signalPipe[0] >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback(signalPipe[0]);
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}
} // namespace vlm::app
