/*
 * Wraps a mono SoundTouch pipe: put feeds it, ready and receive drain it, and setShift forwards
 * only real changes of pitch. The last request and the resulting factor are kept here, so repeated
 * requests cost only a comparison.
 */
#include "Fx/Misc/SoundTouchVoice.h"

#include <SoundTouch.h>

#include <cmath>
#include <vector>

SoundTouchVoice::SoundTouchVoice(int sampleRate) : st(std::make_unique<soundtouch::SoundTouch>())
{
    st->setSetting(SETTING_USE_AA_FILTER, 1);
    st->setSetting(SETTING_USE_QUICKSEEK, 1);
    st->setSetting(SETTING_SEQUENCE_MS, 20);
    st->setSetting(SETTING_SEEKWINDOW_MS, 10);
    st->setSetting(SETTING_OVERLAP_MS, 5);
    // The rate is cast to unsigned, so zero or negative values are replaced by 1 first.
    st->setSampleRate(static_cast<uint>(sampleRate > 0 ? sampleRate : 1));
    st->setChannels(1);
    st->setRate(1.0);
}

SoundTouchVoice::~SoundTouchVoice() = default;

void SoundTouchVoice::warmUp(int block)
{
    // One buffer serves as source and sink, so block must be positive for the pipe to be
    // exercised.
    std::vector<float> silence(static_cast<size_t>(block), 0.0f);
    // The widest shifts the pedal asks for: three octaves down, two up, and
    // either side of unison, where the pipeline changes its order.
    for (double octaves : {-3.0, 2.0, -0.01, 0.01, 0.0})
    {
        st->setPitchOctaves(octaves);
        for (int i = 0; i < 24; ++i)
        {
            st->putSamples(silence.data(), static_cast<uint>(block));
            while (st->receiveSamples(silence.data(), static_cast<uint>(block)) > 0)
            {
            }
        }
    }
    st->clear();
    st->setPitch(1.0);
    // An empty last request has Unit::None, so the next real shift is forwarded, even one to
    // unison.
    last = {};
    factor = 1.0;
}

bool SoundTouchVoice::setShift(Shift shift)
{
    if (shift.unit == Unit::None || shift == last)
        return false;
    last = shift;
    if (shift.unit == Unit::Octaves)
        st->setPitchOctaves(static_cast<double>(shift.amount));
    else
        st->setPitchSemiTones(static_cast<double>(shift.amount));
    // One octave down gives 0.5; seven semitones up give 2^(7/12), about 1.498.
    factor = std::exp2(shift.unit == Unit::Octaves ? static_cast<double>(shift.amount)
                                                   : static_cast<double>(shift.amount) / 12.0);
    return true;
}

void SoundTouchVoice::put(const float* in, int n)
{
    if (n > 0)
        st->putSamples(in, static_cast<uint>(n));
}

int SoundTouchVoice::ready() const
{
    return static_cast<int>(st->numSamples());
}

int SoundTouchVoice::receive(float* out, int n)
{
    return n > 0 ? static_cast<int>(st->receiveSamples(out, static_cast<uint>(n))) : 0;
}

void SoundTouchVoice::reset()
{
    st->clear();
}
