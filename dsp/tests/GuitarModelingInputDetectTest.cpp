#include "GuitarModelingTestSupport.h"
#include "ORBA2/GuitarModeling/GuitarModelingInputDetect.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace guitar_modeling_input_detect_test
{
using Detect = GuitarModelingInputDetect;
using guitarmodelingtest::plucks;
constexpr double kRate = Detect::kAnalysisRate;

// Notes that start exactly at the first sample of the given frames (at 5512.5 Hz).
std::vector<float> notesAtFrames(const std::vector<int>& frames, long tail)
{
    std::vector<long> starts;
    for (int f : frames)
        starts.push_back(static_cast<long>(f) * Detect::kHop);
    const long end = starts.back() + tail;
    return plucks(kRate, starts, end, end + 4 * Detect::kHop);
}

// Runs the samples through the detector at the analysis rate in hops.
void feed(Detect& d, const std::vector<float>& x, int block = Detect::kHop, long upTo = -1)
{
    const long n = upTo < 0 ? static_cast<long>(x.size()) : upTo;
    for (long at = 0; at < n; at += block)
        d.analyze(x.data() + at, static_cast<int>(std::min<long>(block, n - at)));
}

struct GuitarModelingDetectAtAnalysisRate : ::testing::Test
{
    GuitarModelingDetectAtAnalysisRate() { d.setSampleRate(static_cast<float>(kRate)); }
    Detect d;
};

TEST_F(GuitarModelingDetectAtAnalysisRate, NoteSpacingOf51FramesEndsWithReason2And50DoesNot)
{
    struct Case
    {
        int gap;
        int status;
        int reason;
    };
    for (const Case c : {Case{50, Detect::kListening, 0}, Case{51, Detect::kEnded, 2}})
    {
        Detect fresh;
        fresh.setSampleRate(static_cast<float>(kRate));
        const auto x = notesAtFrames({4, 4 + c.gap}, 4 * Detect::kHop);
        // Up to the end of the second note's first frame: nothing stops afterwards.
        feed(fresh, x, Detect::kHop, (4 + c.gap + 2) * Detect::kHop);
        EXPECT_EQ(fresh.getInputNoteCnt(), 2) << c.gap;
        EXPECT_EQ(fresh.getInputStatus(), c.status) << c.gap;
        EXPECT_EQ(fresh.getInputDetectionFailedReason(), c.reason) << c.gap;
    }
}

TEST_F(GuitarModelingDetectAtAnalysisRate, SixthNoteWithin50FramesStartsTheCountdownTheFifthNever)
{
    const auto x = notesAtFrames({4, 14, 24, 34, 44, 54, 64}, 40 * Detect::kHop);
    feed(d, x, Detect::kHop, 45 * Detect::kHop);
    EXPECT_EQ(d.getInputNoteCnt(), 5);
    EXPECT_EQ(d.getInputStatus(), Detect::kListening);
    feed(d, std::vector<float>(x.begin() + 45 * Detect::kHop, x.begin() + 55 * Detect::kHop));
    EXPECT_EQ(d.getInputNoteCnt(), 6);
    EXPECT_EQ(d.getInputStatus(), Detect::kCountdown);
    // During the countdown the input is not analysed: the seventh note is not counted.
    feed(d, std::vector<float>(x.begin() + 55 * Detect::kHop, x.begin() + 97 * Detect::kHop));
    EXPECT_EQ(d.getInputNoteCnt(), 6);
    EXPECT_EQ(d.getInputStatus(), Detect::kCountdown);
    feed(d, std::vector<float>(11025 - 42 * Detect::kHop, 0.0f));
    EXPECT_EQ(d.getInputStatus(), Detect::kComplete);
}

TEST_F(GuitarModelingDetectAtAnalysisRate, FailureReasonReadsOnceAndAsTwoAfterFourNotes)
{
    struct Case
    {
        std::vector<int> frames;
        int firstRead;
    };
    // The playing stops abruptly (silence after the notes): reason 1.
    for (const Case& c : {Case{{4}, 1}, Case{{4, 14, 24}, 1}, Case{{4, 14, 24, 34}, 2}})
    {
        Detect fresh;
        fresh.setSampleRate(static_cast<float>(kRate));
        feed(fresh, notesAtFrames(c.frames, 4 * Detect::kHop));
        EXPECT_EQ(fresh.getInputStatus(), Detect::kEnded);
        EXPECT_EQ(fresh.getInputDetectionFailedReason(), c.firstRead) << c.frames.size();
        EXPECT_EQ(fresh.getInputDetectionFailedReason(), 0);
    }
}

TEST(GuitarModelingInputDetect, AnalysisRateInputRunsTheNormalDetectionEvenInLevelCheckMode)
{
    // Six notes 10 frames apart: the normal detection starts its countdown,
    // the level check never does.
    struct Case
    {
        double rate;
        int status;
    };
    for (const Case c : {Case{kRate, Detect::kCountdown}, Case{44100.0, Detect::kListening}})
    {
        Detect d;
        d.setSampleRate(static_cast<float>(c.rate));
        d.setLevelCheckMode(1);
        const auto starts = guitarmodelingtest::evenStarts(c.rate, 0.25, 10 * Detect::kHop / kRate, 6);
        const long end = starts.back() + std::lround(0.5 * c.rate);
        const auto x = plucks(c.rate, starts, end, end);
        for (size_t at = 0; at < x.size(); at += 512)
            d.analyze(x.data() + at, static_cast<int>(std::min<size_t>(512, x.size() - at)));
        EXPECT_EQ(d.getInputNoteCnt(), 6) << c.rate;
        EXPECT_EQ(d.getInputStatus(), c.status) << c.rate;
    }
}

TEST(GuitarModelingInputDetect, LongBlocksLoseNoDecimatedSample)
{
    // At 22050 Hz a 4096-sample block decimates to 1024 samples, the whole ring.
    constexpr double rate = 22050.0;
    const auto starts = guitarmodelingtest::evenStarts(rate, 0.3, 0.7, 5);
    // The last note rings to the end: the level check never gives up, so
    // every frame is analysed.
    const auto x = plucks(rate, starts, 48 * 4096, 48 * 4096);
    int notes[2] = {}, frames[2] = {};
    const int blocks[2] = {512, 4096};
    for (int b = 0; b < 2; ++b)
    {
        Detect d;
        d.setSampleRate(static_cast<float>(rate));
        d.setLevelCheckMode(1); // never completes
        for (size_t at = 0; at < x.size(); at += static_cast<size_t>(blocks[b]))
            d.analyze(x.data() + at, blocks[b]);
        notes[b] = d.getInputNoteCnt();
        frames[b] = d.frameCounter();
    }
    EXPECT_EQ(notes[0], 5);
    EXPECT_EQ(notes[1], notes[0]);
    EXPECT_EQ(frames[0], 48 * 4096 / 4 / Detect::kHop);
    EXPECT_EQ(frames[1], frames[0]);
}

TEST(GuitarModelingInputDetect, ModeValuesOtherThan0And1AndResetKeepModeAndLevelClass)
{
    Detect d;
    d.setLevelCheckMode(1);
    d.setLevelCheckMode(2);
    EXPECT_TRUE(d.inLevelCheckMode());
    // A steady good level: classed 2 at the report after one second.
    std::vector<float> x(44100 * 2);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.05f * static_cast<float>(std::sin(2.0 * M_PI * 330.0 * static_cast<double>(i) / 44100.0));
    for (size_t at = 0; at < x.size(); at += 512)
        d.analyze(x.data() + at, static_cast<int>(std::min<size_t>(512, x.size() - at)));
    EXPECT_EQ(d.getPreviewStatus(), Detect::kGood);
    d.reset();
    EXPECT_EQ(d.getPreviewStatus(), Detect::kGood);
    EXPECT_TRUE(d.inLevelCheckMode());
    d.setLevelCheckMode(0);
    d.setLevelCheckMode(-1);
    EXPECT_FALSE(d.inLevelCheckMode());
}
} // namespace guitar_modeling_input_detect_test
