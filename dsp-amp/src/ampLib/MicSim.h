#pragma once

#include "Core/DesignHandover.h"
#include "Core/LibCommon.h"
#include "Core/RealtimeHandover.h"
#include "Filters/BiquadDesign.h"
#include "Filters/FiltBiquad.h"

#include <atomic>
#include <string>

// The microphone of the legacy cabinet blocks: up to four voicing sections
// and an axis low-pass (designed, never run). The owner runs the active
// sections in order through runSections.
class MicSim : public LibCommon
{
public:
    static constexpr int kSections = 5;

    MicSim();

    // 6 "SM57", 1 "C 414B", 0 "bypass"; any other type is only stored.
    void setType(int type);
    // 0, 1 or 2 designs the axis section (a 15 kHz low-pass); stored in any case.
    void setAxis(int axis);
    // Raw coefficients of the active sections (arrays of at least that many).
    void setCoeffs(const float* b0, const float* b1, const float* b2, const float* a1, const float* a2);
    // Number of sections the owner runs, held within 0..4 (the axis section is never run).
    void setBiquadNum(int count);
    void setName(const std::wstring& text);
    std::wstring getName() const { return name; }
    int getType() const { return type; }
    int activeSections() const { return design.current().active; }

    void onSampleRateChanged() override;

    // Audio thread: sections 1..active, per sample, in place.
    void runSections(float* inOut, int n);
    // Audio thread: the sections' histories back to 0.
    void reset()
    {
        for (FiltBiquad& s : sections)
            s.reset();
    }

private:
    struct Design
    {
        BiquadCoeffs sections[kSections];
        int active = 0;
        unsigned generation = 0;
    };

    int type = 0;
    int axis = 0;
    std::wstring name;
    RealtimeHandover<Design> design;
    // Audio thread only.
    FiltBiquad sections[kSections];
    AppliedDesign applied;
};
