#pragma once

// The sender tag of the block writes a page command makes: a flags byte
// with bit 0 set. The editor does not echo such a change to the page (the
// page made it) but does upload it to a connected device.
namespace vlm::commands
{
inline void* pageSenderFlags()
{
    static unsigned char flags = 1;
    return &flags;
}
} // namespace vlm::commands
