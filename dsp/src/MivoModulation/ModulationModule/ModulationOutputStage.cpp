/*
 * Designs both shelves from one knob, so they move in opposite directions: at 0 the lows gain 8 dB
 * and the highs lose 8, at 1 the reverse.
 */
#include "MivoModulation/ModulationModule/ModulationOutputStage.h"

#include "Core/ClearStates.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"

void TiltTone::design(float x)
{
    lowShelf.setLS(modknobs::toneLowShelfDb(x), modknobs::kToneHz, modknobs::kToneSlope);
    highShelf.setHS(modknobs::toneHighShelfDb(x), modknobs::kToneHz, modknobs::kToneSlope);
}

void TiltTone::clearBrokenStates()
{
    ::clearBrokenStates(lowShelf, highShelf);
}
