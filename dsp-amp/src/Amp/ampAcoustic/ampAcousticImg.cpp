/*
 * Binds the imaging frame to its body set, playing by wet gain.
 */
#include "Amp/ampAcoustic/ampAcousticImg.h"

ampAcousticImg::ampAcousticImg()
    : AcousticImagingFrame(acousticbody::kAcousticTypePlain, AcousticImagingFrame::Playing::WetGain, true)
{
    start();
}
