/*
 * Binds the body simulator frame to its set, playing by wet gain.
 */
#include "Amp/ampAcoustic/ampAcousticPro.h"

ampAcousticPro::ampAcousticPro()
    : AcousticBodySimFrame(acousticbody::kGuitarTypePlain, AcousticBodySimFrame::Playing::WetGain)
{
    start();
}
