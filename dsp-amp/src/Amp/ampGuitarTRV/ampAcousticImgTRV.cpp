/*
 * Configures the shared imaging frame for the TRV bodies, then starts it.
 */
#include "Amp/ampGuitarTRV/ampAcousticImgTRV.h"

ampAcousticImgTRV::ampAcousticImgTRV()
    : AcousticImagingFrame(acousticbody::kAcousticTypeTRV, AcousticImagingFrame::Playing::GlidingTypeGain, false)
{
    start();
}
