#pragma once

#include "Fx/Reverb/Freeverb/RoomReverbVariants.h"

// The room reverb as the amplifier's room block (one instance per channel).
class FxRevbRoomSmall : public RoomReverbFrame
{
public:
    FxRevbRoomSmall() : RoomReverbFrame(roomreverb::kAmpRoom) { start(); }
};
