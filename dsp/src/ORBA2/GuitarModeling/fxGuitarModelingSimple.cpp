/*
 * Configures the shared frame for four steps without a level check, then starts it.
 */
#include "ORBA2/GuitarModeling/fxGuitarModelingSimple.h"

fxGuitarModelingSimple::fxGuitarModelingSimple() : GuitarModelingFrame({4, false})
{
    start();
}
