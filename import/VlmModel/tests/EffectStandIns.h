#pragma once

#include "Fx/Diagnose/fxDummy.h"
#include "Lib/FxRegistry.h"

#include <initializer_list>

// Chain documents of the tests name amp blocks whose effects may not be
// registered yet: the pass-through effect stands in for any that is missing.
// Ids that are registered keep their own effect.
inline void registerStandInEffects(std::initializer_list<const char*> ids)
{
    DSPLib::initFactories();
    for (const char* id : ids)
        if (DSPLib::factories().count(id) == 0)
            DSPLib::factories()[id] = new DSPLib::FxFactory<fxDummy>();
}
