#pragma once

#include "Core/DesignHandover.h"
#include "Core/LibCommon.h"
#include "Core/RealtimeHandover.h"
#include "Filters/BiquadDesign.h"
#include "Filters/FiltBiquad.h"
#include "Fir/RealtimeFir.h"
#include "ampLib/CabIIRVoicings.h"
#include "ampLib/CabResponseLoader.h"

// The cabinet engine of "mivo.cab2": a response of one of four collections
// (stored at 44100 Hz, converted when selected) or one of six filter
// voicings, with an open/closed-back correction.
class mivoAmp2CabSim : public LibCommon
{
public:
    mivoAmp2CabSim();

    // source 0: response `type` of collection `kind` (0 main, 2, 3, 4);
    // source 1 with kind 1: voicing `type`. Invalid rows change nothing but
    // the stored values and the cab status.
    void setType(unsigned source, unsigned type, unsigned kind);
    // Editing thread, without the engine lock: converts the response a
    // coming setType(source, type, kind) plays, for it to adopt.
    void prepareType(unsigned source, unsigned type, unsigned kind);
    // 1 closed back, 0 open: corrects a row of the other kind of back.
    void setCabBack(int v);
    // The rear-microphone correction (no block switches it on).
    void setCabRear(float v);
    void setFirLength(int n);

    const char* getName() const;
    bool getCabStatus() const { return status; }
    int firLength() const { return fir.length(); }
    float levelCorrection() const { return fir.level(); }
    bool backCorrectionOn() const { return settings.current().backOn; }

    // Audio thread. in and out may be the same buffer.
    void vDSP_Process(const float* in, float* out, int n);
    // Audio thread: convolution and filter histories back to silence.
    void reset()
    {
        fir.reset();
        for (FiltBiquad& f : voicing)
            f.reset();
        backPeak.reset();
        backShelf.reset();
        for (FiltBiquad& f : rear)
            f.reset();
    }

private:
    struct Settings
    {
        unsigned source = 0;
        bool status = false;
        VoicingCoeffs voicing{};
        bool backOn = false;
        BiquadCoeffs backPeak, backShelf;
        bool rearOn = false;
        float rearGain = 0.5f;
        BiquadCoeffs rear[3];
        unsigned generation = 0;
    };
    void loadResponse(const float* response);
    // The stored response setType(source, type, kind) plays; null for none.
    static const float* responseOf(unsigned source, unsigned type, unsigned kind);

    // Message thread.
    unsigned source = 0, type = 0, kind = 0;
    bool status = false;
    int closed = 0;
    int cabBack = 0;
    int workingLength = 942;
    CabResponseLoader loader;
    RealtimeFir fir;
    RealtimeHandover<Settings> settings;
    // Audio thread only.
    FiltBiquad voicing[kCabIIRSectionCount];
    FiltBiquad backPeak, backShelf;
    FiltBiquad rear[3];
    AppliedDesign applied;
};
