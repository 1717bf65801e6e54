/*
 * Reads the bypass flag through the decoder; a null decoder gives false, any nonzero byte true
 * status.
 */
#include "BypassStatusChangedCommand.h"

namespace vlmhw
{
bool BypassStatusChangedCommand::GetStatus(bool& status) const
{
    uint8_t value = 0;
    if (decoder == nullptr || !decoder->ReadSingleByte(3, 83, value))
        return false;
    status = value != 0;
    return true;
}
} // namespace vlmhw
