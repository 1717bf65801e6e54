#pragma once

#include "Fx/Reverb/Freeverb/RoomReverbVariants.h"

// The room reverb as the first-generation room pedal.
class FxRevbRoom : public RoomReverbFrame
{
public:
    FxRevbRoom() : RoomReverbFrame(roomreverb::kPedalRoom) { start(); }
};
