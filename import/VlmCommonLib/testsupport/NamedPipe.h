#pragma once

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A named pipe in a file's place: a reader that opens it waits for a writer
// that never comes. `returnsUnheld` runs a reader on a thread of its own and
// answers whether it returned within a bound only a blocked reader reaches;
// one that did not is let go (the test opens and closes the writing end) so
// that the test ends either way.
namespace namedpipe
{
inline bool make(const std::filesystem::path& path)
{
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    std::filesystem::remove(path, code);
    return ::mkfifo(path.c_str(), 0600) == 0;
}

template <class Reader>
bool returnsUnheld(const std::filesystem::path& pipe, Reader read,
                   std::chrono::milliseconds bound = std::chrono::seconds(20))
{
    std::atomic<bool> returned{false};
    std::thread reader([&] {
        read();
        returned = true;
    });
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!returned && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool unheld = returned;
    while (!returned)
    {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reader.join();
    return unheld;
}
} // namespace namedpipe
