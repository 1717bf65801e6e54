/*
 * Configures the shared body simulator for the TRV guitar type, then starts it.
 */
#include "Amp/ampGuitarTRV/ampAcousticSimTRV.h"

ampAcousticSimTRV::ampAcousticSimTRV()
    : AcousticBodySimFrame(acousticbody::kGuitarTypeTRV, AcousticBodySimFrame::Playing::GlidingTypeGain)
{
    start();
}
