#pragma once

#include <functional>
#include <signal.h>

namespace vlm::app
{
// Turns SIGTERM into a call on the message thread, so that a terminated
// program quits as if the user had closed it and saves its settings. (JUCE
// itself handles SIGINT the same way.) One object at a time; the previous
// handling comes back when it goes.
class TerminationSignal
{
public:
    explicit TerminationSignal(std::function<void()> onTerminate);
    ~TerminationSignal();
    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

private:
    struct sigaction previous
    {
    };
    bool installed = false;
};
} // namespace vlm::app
