/*
 * Configures the shared frame for seven steps with a level check, then starts it.
 */
#include "ORBA2/GuitarModeling/fxGuitarModeling.h"

fxGuitarModeling::fxGuitarModeling() : GuitarModelingFrame({7, true})
{
    start();
}
