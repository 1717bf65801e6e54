#pragma once

#include "Fx/Reverb/Freeverb/RoomReverbVariants.h"

// The room reverb as the amplifier's room block for both channels at once.
class FxRevbMIVO : public RoomReverbFrame
{
public:
    FxRevbMIVO() : RoomReverbFrame(roomreverb::kAmpRoomDesktop) { start(); }
};
