#pragma once

#include "NativeCommandHandler/CommandParams.h"

namespace vlm::ampcommands
{
using namespace vlm::commands;
} // namespace vlm::ampcommands
