#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace vlm::ipc
{
// An eventfd that a poll or an event loop watches: raised by any thread,
// readable until cleared. fd is negative when none could be made.
struct WakeSignal
{
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    WakeSignal() = default;
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;
    ~WakeSignal()
    {
        if (fd >= 0)
            ::close(fd);
    }
    void raise() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    }
    void clear() const
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(fd, &count, sizeof count);
    }
};
} // namespace vlm::ipc
