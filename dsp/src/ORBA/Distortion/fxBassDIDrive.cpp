/*
 * Selects the second-generation form of fxSansamp through a tag argument, then starts it.
 */
#include "ORBA/Distortion/fxBassDIDrive.h"

fxBassDIDrive::fxBassDIDrive() : fxSansamp(SecondGeneration{})
{
    start();
}
