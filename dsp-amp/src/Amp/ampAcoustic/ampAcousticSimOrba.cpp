/*
 * Binds the body simulator frame to its set, playing by wet gain.
 */
#include "Amp/ampAcoustic/ampAcousticSimOrba.h"

ampAcousticSimOrba::ampAcousticSimOrba()
    : AcousticBodySimFrame(acousticbody::kGuitarTypeOrba, AcousticBodySimFrame::Playing::WetGain)
{
    start();
}
