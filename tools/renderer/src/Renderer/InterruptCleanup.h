#pragma once

#include <csignal>
#include <string>

// The render's hidden temporary output is removed when SIGINT, SIGTERM or
// SIGHUP ends the program, so that an interrupted render leaves nothing
// behind (the output, if any, stays as it was). The program then ends by the
// same signal, as it would have without the handlers.
namespace renderer
{
// Installs the handlers; the program calls it once at its start.
void installInterruptCleanup();

// The file the handlers remove; "" for none. One file at a time: a later
// call replaces the earlier path. Call it inside an InterruptsHeld.
void removeOnInterrupt(const std::string& path);

// Holds the three signals off for its life, so that a file is created and
// named to the handlers (or removed and forgotten) as one step.
class InterruptsHeld
{
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t before;
};
} // namespace renderer
