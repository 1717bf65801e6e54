#pragma once

#include "NativeCommandHandler/NativeCommandHandler.h"

// The prefix "Window": one command, "SetSize", which does nothing (the
// window keeps its size). The router runs every "Window" command on the
// message thread.
class WindowNativeCommandHandler : public NativeCommandHandler
{
public:
    WindowNativeCommandHandler();
};
