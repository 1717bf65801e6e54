#pragma once

#include "Amp/FixedAmpFrame.h"

// The tweed Deluxe 1957: a quartic preamp curve then one rational power curve; the
// channel picks which knob is the stack's middle input, and channel 1 is quieter and darker.
class ampDeluxe57 : public FixedAmpFrame
{
public:
    enum Knob
    {
        Channel,
        Treble,
        Middle,
        ChannelOneMiddle,
        KnobCount
    };

    ampDeluxe57();
};
