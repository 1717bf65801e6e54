// Pitch detector: thresholds, onset detection of a clear note, nothing from
// a tone below its lag range or from silence, and other host rates.
#include "Pitch/PvPitchDetector.h"
#include "SignalProbe.h"
#include "TestSupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Calls the detector once per whole block, in order, so its state carries over between calls. A
// shorter remainder is dropped: 44100 samples in blocks of 512 make 86 calls, and the last 68
// samples are never fed.
void feed(PvPitchDetector& d, const std::vector<float>& x, int block)
{
    for (size_t at = 0; at + static_cast<size_t>(block) <= x.size(); at += static_cast<size_t>(block))
        d.detect_process(x.data() + at, block);
}
} // namespace

TEST(PitchDetector, SensitivitySetsThePeakThreshold)
{
    PvPitchDetector d;
    // The three checked points lie on 3.5 - 3 x sensitivity, so the untouched detector behaves as
    // if set to 0.5.
    EXPECT_FLOAT_EQ(d.getPeakThreshold(), 2.0f);
    d.setSensitivity(1.0f);
    EXPECT_FLOAT_EQ(d.getPeakThreshold(), 0.5f);
    d.setSensitivity(0.0f);
    EXPECT_FLOAT_EQ(d.getPeakThreshold(), 3.5f);
}

TEST(PitchDetector, NoteAfterSilenceIsReportedAsItsTableFrequency)
{
    struct Case
    {
        float rate;
        int block;
    };
    for (const Case c : {Case{44100.0f, 512}, Case{48000.0f, 512}, Case{44100.0f, 3000}})
    {
        PvPitchDetector d;
        d.setSampleRate(c.rate);
        // A fresh detector reports 0, so the 220 below can only come from the blocks fed in this
        // pass.
        EXPECT_EQ(d.getDetectedPitchFreq(), 0.0f);
        const int lead = static_cast<int>(c.rate * 0.2);
        feed(d, signal_probe::sine(220.0, c.rate, static_cast<int>(c.rate), 0.5, lead), c.block);
        // The margin of 0.01 Hz asks for the note's own frequency, not a raw estimate near it.
        EXPECT_NEAR(d.getDetectedPitchFreq(), 220.0f, 0.01f) << "rate " << c.rate << " block " << c.block;
    }
}

TEST(PitchDetector, ToneBelowTheLagRangeAndSilenceDetectNothing)
{
    PvPitchDetector d;
    feed(d, signal_probe::sine(30.0, 44100.0, 44100, 0.5, 4410), 512);
    EXPECT_EQ(d.getDetectedPitchFreq(), 0.0f);

    PvPitchDetector quiet;
    feed(quiet, std::vector<float>(44100, 0.0f), 512);
    EXPECT_EQ(quiet.getDetectedPitchFreq(), 0.0f);
    EXPECT_EQ(quiet.autocorrelationPeak(), 0.0f);
}

TEST(PitchDetector, KeepsTheLastNoteThroughSilenceAndDoesNotAllocate)
{
    PvPitchDetector d;
    feed(d, signal_probe::sine(329.628, 44100.0, 44100, 0.5, 4410), 512);
    EXPECT_NEAR(d.getDetectedPitchFreq(), 329.628f, 0.01f);
    // Built before the counter is armed, so that the vector's own memory is not counted. Forty
    // blocks are 20480 samples, nearly half a second of silence.
    const std::vector<float> silence(512, 0.0f);
    alloc_counter::arm();
    for (int i = 0; i < 40; ++i)
        d.detect_process(silence.data(), 512);
    EXPECT_EQ(alloc_counter::disarm(), 0);
    EXPECT_NEAR(d.getDetectedPitchFreq(), 329.628f, 0.01f);
}
