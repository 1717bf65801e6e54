/*
 * Reads the saved slot through the decoder; a null decoder gives false.
 */
#include "TempPresetSavedCommand.h"

namespace vlmhw
{
bool TempPresetSavedCommand::GetTargetSavedSlot(uint8_t& slot) const
{
    return decoder != nullptr && decoder->ReadSingleByte(3, 84, slot);
}
} // namespace vlmhw
