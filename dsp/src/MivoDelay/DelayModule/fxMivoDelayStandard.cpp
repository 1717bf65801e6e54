/*
 * Only calls start(); the sound comes entirely from the shared frame.
 */
#include "MivoDelay/DelayModule/fxMivoDelayStandard.h"

fxMivoDelayStandard::fxMivoDelayStandard()
{
    start();
}
