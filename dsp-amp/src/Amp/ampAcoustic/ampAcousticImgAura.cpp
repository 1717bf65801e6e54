/*
 * Binds the imaging frame to its body set, without a seventh parameter.
 */
#include "Amp/ampAcoustic/ampAcousticImgAura.h"

ampAcousticImgAura::ampAcousticImgAura()
    : AcousticImagingFrame(acousticbody::kAcousticTypeAura, AcousticImagingFrame::Playing::WetGain, false)
{
    start();
}
