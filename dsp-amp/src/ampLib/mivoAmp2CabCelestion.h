#pragma once

#include "Core/LibCommon.h"
#include "Fir/RealtimeFir.h"
#include "ampLib/CabResponseLoader.h"


// The speaker-cabinet engine of "mivo.cab2celestion": one of 45 speaker
// cabinets (row 1..45) open or closed at the back, taken with one of three
// microphones, stored at 44100 Hz and converted when selected.
class mivoAmp2CabCelestion : public LibCommon
{
public:
    mivoAmp2CabCelestion();

    // back 0 open, 1 closed; mic 0 SM57, 1 MD421, 2 R 121, 3 SM57 again (the
    // block voices it as a C 414). With back or mic outside these the
    // response stays; a row above 45 changes nothing further.
    void setType(unsigned row, unsigned back, unsigned mic);
    // Editing thread, without the engine lock: converts the response a
    // coming setType(row, back, mic) plays, for it to adopt.
    void prepareType(unsigned row, unsigned back, unsigned mic);
    const char* getName() const;
    bool getCabStatus() const { return status; }
    void setFirLength(int n);
    int firLength() const { return fir.length(); }
    float levelCorrection() const { return fir.level(); }
    const float* taps() const { return fir.tapData(); }

    // Audio thread. in and out may be the same buffer.
    void vDSP_Process(const float* in, float* out, int n);
    // Audio thread: the convolution restarts from silence.
    void reset() { fir.reset(); }

private:
    // The response setType(r, b, m) converts, and its working length; a null
    // source when it converts nothing.
    struct Choice
    {
        const float* source;
        int length;
    };
    Choice choose(unsigned r, unsigned b, unsigned m) const;

    unsigned row = 0, back = 0, mic = 0;
    bool status = false;
    const float* source = nullptr; // the selected 44100 Hz response
    int workingLength = 942;
    CabResponseLoader loader;
    RealtimeFir fir;
};
