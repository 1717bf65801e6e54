// The real-time tools under block lengths that come and go, as a device or a
// host hands them: once a length has been seen, meeting it again (or any
// shorter one) must not allocate, while each change of length still resets.
#include "Core/LibCommon.h"
#include "Fir/ProcessFIR.h"
#include "Pitch/AnalogOctave.h"
#include "Pitch/PvPitchDetector.h"
#include "Pitch/PvPitchShiftDn.h"
#include "Pitch/PvPitchShiftUp.h"
#include "Pitch/PvPitchShiftWhammy.h"
#include "Pitch/PvSmoothAttack.h"
#include "SignalProbe.h"
#include "TestSupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Process = std::function<void(const float*, float*, int)>;

struct Tool
{
    const char* name;
    std::function<Process(float rate)> make;
};

template <typename Shifter>
Process shifter(float rate, float semitones)
{
    auto s = std::make_shared<Shifter>();
    s->setSampleRate(rate);
    s->setSemitone(semitones);
    return [s](const float* in, float* out, int n) { s->process(in, out, n); };
}

const Tool kTools[] = {
    {"PvPitchShiftUp", [](float rate) { return shifter<PvPitchShiftUp>(rate, 7.0f); }},
    {"PvPitchShiftDn", [](float rate) { return shifter<PvPitchShiftDn>(rate, -7.0f); }},
    {"PvSmoothAttack", [](float rate) { return shifter<PvSmoothAttack>(rate, 0.0f); }},
    {"PvPitchShiftWhammy", [](float rate) { return shifter<PvPitchShiftWhammy>(rate, 12.0f); }},
    {"PvPitchDetector",
     [](float rate) -> Process {
         auto d = std::make_shared<PvPitchDetector>();
         d->setSampleRate(rate);
         return [d](const float* in, float*, int n) { d->detect_process(in, n); };
     }},
    {"AnalogOctave",
     [](float) -> Process {
         auto o = std::make_shared<AnalogOctave>();
         return [o](const float* in, float* out, int n) { o->process(in, out, n); };
     }},
    {"ProcessFIR",
     [](float) -> Process {
         auto f = std::make_shared<ProcessFIR>();
         const float taps[] = {0.5f, 0.25f, 0.125f, 0.0625f};
         f->SetFIRLength(4);
         f->SetFIRCoef(taps);
         return [f](const float* in, float* out, int n) { f->Process(in, out, n); };
     }},
};

// The robustness harness's kind of sequence: single samples, common device
// blocks, odd lengths and one long host block, each coming back.
constexpr int kLengths[] = {1, 64, 301, 512, 4096, 77, 1, 512, 64, 301, 4096, 77, 1};
} // namespace

TEST(AlternatingBlockLengths, LengthsSeenBeforeDoNotAllocate)
{
    const float savedRate = LibCommon::sampleRate;
    // Every device rate: the harness's six, with and without rate conversion.
    for (float rate : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f})
    {
        LibCommon::sampleRate = rate;
        const auto tone = signal_probe::sine(220.0, rate, 4096);
        std::vector<float> out(4096);
        for (const Tool& tool : kTools)
        {
            Process process = tool.make(rate);
            std::vector<int> seen;
            long allocations = 0;
            for (int n : kLengths)
            {
                const bool again = std::find(seen.begin(), seen.end(), n) != seen.end();
                if (again)
                    alloc_counter::arm();
                process(tone.data(), out.data(), n);
                const long counted = alloc_counter::disarm();
                if (again)
                    allocations += counted;
                seen.push_back(n);
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE(std::isfinite(out[static_cast<size_t>(i)])) << tool.name << " at " << rate;
            }
            EXPECT_EQ(allocations, 0) << tool.name << " at " << rate << " Hz";
        }
    }
    LibCommon::sampleRate = savedRate;
}

// An owner that reserves a block length before its first block of that length
// (because a power fade passed the block by) must not allocate in it either.
TEST(AlternatingBlockLengths, ReservedLengthsDoNotAllocate)
{
    const float savedRate = LibCommon::sampleRate;
    const std::function<std::shared_ptr<PvShifterFrame>()> makers[] = {
        [] { return std::make_shared<PvPitchShiftUp>(); },
        [] { return std::make_shared<PvPitchShiftDn>(); },
        [] { return std::make_shared<PvSmoothAttack>(); },
        [] { return std::make_shared<PvPitchShiftWhammy>(); },
    };
    for (float rate : {22050.0f, 44100.0f, 96000.0f})
    {
        LibCommon::sampleRate = rate;
        const auto tone = signal_probe::sine(220.0, rate, 4096);
        std::vector<float> out(4096);
        for (size_t t = 0; t < std::size(makers); ++t)
        {
            auto shifter = makers[t]();
            shifter->setSampleRate(rate);
            for (int n : {64, 4096, 301, 1, 512})
            {
                shifter->reserve(n);
                alloc_counter::arm();
                shifter->process(tone.data(), out.data(), n);
                EXPECT_EQ(alloc_counter::disarm(), 0) << "shifter " << t << " at " << rate << " Hz, block " << n;
            }
        }
    }
    LibCommon::sampleRate = savedRate;
}
