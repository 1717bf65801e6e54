#pragma once

#include <atomic>

// The sender tag of the block writes a page command makes: a flags byte
// with bit 0 set. The editor does not echo such a change to the page (the
// page made it) but does upload it to a connected device.
//
// A local program's command (the command socket) runs the same handlers
// inside an `OutsideCaller` scope: its writes carry no flag, so the page is
// told of them and shows what the engine plays.
namespace vlm::commands
{
class OutsideCaller
{
public:
    OutsideCaller() { ++depth(); }
    ~OutsideCaller() { --depth(); }
    OutsideCaller(const OutsideCaller&) = delete;
    OutsideCaller& operator=(const OutsideCaller&) = delete;

    static bool active() { return depth().load() > 0; }

private:
    static std::atomic<int>& depth()
    {
        static std::atomic<int> count{0};
        return count;
    }
};

inline void* pageSenderFlags()
{
    static unsigned char fromPage = 1;
    static unsigned char fromOutside = 0;
    return OutsideCaller::active() ? &fromOutside : &fromPage;
}
} // namespace vlm::commands
