#pragma once

#include "Fx/Misc/FxPreEQ.h"

// The same equaliser as FxPreEQ, registered under its own id and class name.
class FxPostEQ final : public FxPreEQ
{
};
