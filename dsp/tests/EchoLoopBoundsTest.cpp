/*
 * Pushes the looping echoes to two extremes: top feedback under a full-scale sine for a minute,
 * and the longest synced delay at 96000 Hz. Small maker functions each build one effect, set its
 * knobs and return it as an Echo; the tests walk a list of makers, so another echo joins with a
 * maker and a list entry. The rate scope has to be open before a maker runs, because the effect is
 * constructed inside it. The fixture seeds the shared random sequence that the echoes wander by
 * and puts it back afterwards.
 */
#include "ChannelPointerDriver.h"
#include "Common/SharedRandom.h"
#include "Core/LibCommon.h"
#include "EchoTestSupport.h"
#include "ORBA2/Delay/FxDelayDM3Orba2.h"
#include "ORBA2/Delay/FxDelayEchoTapeOrba2.h"
#include "ORBA2/Delay/fxDelayEchoplexOrba2.h"
#include "ORBA2/Delay/fxEchorecDelay.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace echo_loop_bounds_test
{
using fxdrive::ChannelPointerDriver;

using EchoLoops = echotest::SeededEchoTest;

// One echo made ready for a case, with what its longest read may reach.
struct Echo
{
    // Owns the effect. readsInside looks at the same object through a raw pointer, so it may be
    // called only while this Echo is alive.
    std::unique_ptr<FxCommon> fx;
    // The channel count the test must use both for switching on and for the driver's buffers.
    int channels;
    // Every read position the echo may use: target plus the largest jitter, against its line.
    std::function<bool()> readsInside;
};

// Holds a function and not a finished effect, so that construction waits until the test has set
// the rate and, where needed, the seed.
struct Maker
{
    const char* name;
    std::function<Echo()> make;
};

// The looping echoes at the top of their feedback range.
Echo echoplexFlatOut()
{
    auto fx = std::make_unique<fxDelayEchoplexOrba2>();
    fx->setParameter(fxDelayEchoplexOrba2::Feedback, 1.0f);
    fx->setParameter(fxDelayEchoplexOrba2::InputLevel, 1.0f);
    fx->setParameter(fxDelayEchoplexOrba2::EchoLevel, 1.0f);
    fx->setParameter(fxDelayEchoplexOrba2::Time, 0.2f);
    // The read check is left empty, and calling an empty std::function throws; only the WholeNote
    // makers supply one.
    return {std::move(fx), 2, {}};
}

Echo echoTapeFlatOut()
{
    auto fx = std::make_unique<FxDelayEchoTapeOrba2>();
    fx->setParameter(FxDelayEchoTapeOrba2::Repeat, 1.0f);
    fx->setParameter(FxDelayEchoTapeOrba2::InputDrive, 1.0f);
    fx->setParameter(FxDelayEchoTapeOrba2::EchoLevel, 1.0f);
    fx->setParameter(FxDelayEchoTapeOrba2::Time, 0.0f);
    return {std::move(fx), 2, {}};
}

Echo echorecFlatOut()
{
    auto fx = std::make_unique<fxEchorecDelay>();
    fx->setParameter(fxEchorecDelay::LinkedRepeats, 1.0f);
    fx->setParameter(fxEchorecDelay::LinkedInputGain, 1.0f);
    fx->setParameter(fxEchorecDelay::LinkedEchoLevel, 1.0f);
    fx->setParameter(fxEchorecDelay::MachineMode, 0.002f); // all heads
    fx->setParameter(fxEchorecDelay::Time, 0.1f);
    return {std::move(fx), 2, {}};
}

TEST_F(EchoLoops, FullScaleForAMinuteStaysBounded)
{
    testsupport::RateScope rate(44100.0f);
    for (const Maker& m : {Maker{"TRV.Echoplex", echoplexFlatOut}, Maker{"TRV.DelayEchoTape", echoTapeFlatOut},
                           Maker{"TRV.EchorecDelay", echorecFlatOut}})
    {
        // Seeding before each make gives every echo the same random sequence, whatever its place
        // in the list.
        sharedrandom::seed(3);
        Echo echo = m.make();
        fxdrive::switchOn(*echo.fx, echo.channels);
        ChannelPointerDriver drive(echo.channels, 4410);
        float loudest = 0.0f;
        // The phase lives outside the block loop, so the sine runs on from block to block without
        // a seam.
        double phase = 0.0;
        for (int block = 0; block < 600; ++block) // 60 s
        {
            for (int i = 0; i < 4410; ++i, phase += 6.283185307179586 * 590.0 / 44100.0)
                for (std::vector<float>& channel : drive.in)
                    channel[static_cast<size_t>(i)] = static_cast<float>(std::sin(phase));
            drive.run(*echo.fx);
            for (const std::vector<float>& channel : drive.out)
                for (float v : channel)
                {
                    // Checked before the peak is taken, because std::max would drop a NaN and
                    // leave loudest looking normal.
                    ASSERT_TRUE(std::isfinite(v)) << m.name << " block " << block;
                    loudest = std::max(loudest, std::fabs(v));
                }
        }
        // The fed-back sample never passes 2, so the repeats settle a few times over full scale.
        EXPECT_LT(loudest, 12.0f) << m.name;
        // Staying under the limit is not enough: the effect must get there without counting a
        // single recovered block.
        EXPECT_EQ(echo.fx->recoveredBlocks(), 0) << m.name;
    }
}

// A synced whole note at 30 BPM (8 s) at 96000 Hz.
Echo dm3WholeNote()
{
    auto fx = std::make_unique<FxDelayDM3Orba2>();
    fx->setParameter(FxDelayDM3Orba2::Time, 1.0f);
    // The pointer is taken before fx is moved into the result. The move hands over ownership but
    // leaves the object where it is, so the lambda can go on using it.
    auto* view = fx.get();
    return {std::move(fx), 1, [view] { return view->targetDelay() + 22.05f < view->lineLength(); }};
}

Echo echoplexWholeNote()
{
    auto fx = std::make_unique<fxDelayEchoplexOrba2>();
    // TempoSync is 0 here and in the echo tape but 1 in the Echorec, so this setting cannot be
    // copied from one maker to another.
    fx->setParameter(fxDelayEchoplexOrba2::TempoSync, 0.0f);
    fx->setParameter(fxDelayEchoplexOrba2::Time, 1.0f);
    auto* view = fx.get();
    return {std::move(fx), 2, [view] { return view->targetDelay() + 22.05f < view->lineLength(); }};
}

Echo echoTapeWholeNote()
{
    auto fx = std::make_unique<FxDelayEchoTapeOrba2>();
    fx->setParameter(FxDelayEchoTapeOrba2::TempoSync, 0.0f);
    fx->setParameter(FxDelayEchoTapeOrba2::Time, 1.0f);
    fx->setParameter(FxDelayEchoTapeOrba2::TapeWear, 1.0f);
    auto* view = fx.get();
    return {std::move(fx), 2, [view] {
                bool inside = true;
                // Each head has its own target, so one head too far out is enough to fail the
                // check.
                for (int k = 0; k < FxDelayEchoTapeOrba2::kHeads; ++k)
                    inside = inside && view->headTarget(k) + view->jitterRange().high < view->lineLength();
                return inside;
            }};
}

Echo echorecWholeNote()
{
    auto fx = std::make_unique<fxEchorecDelay>();
    fx->setParameter(fxEchorecDelay::TempoSync, 1.0f);
    fx->setParameter(fxEchorecDelay::Time, 1.0f);
    fx->setParameter(fxEchorecDelay::TapeWobble, 1.0f);
    auto* view = fx.get();
    return {std::move(fx), 2, [view] {
                bool inside = true;
                // The limit here is the constant kDrumSamples, which does not grow with the sample
                // rate as a length in seconds would.
                for (int s = 0; s < fxEchorecDelay::kSides; ++s)
                    for (int k = 0; k < fxEchorecDelay::kHeads; ++k)
                        inside =
                            inside && view->headTarget(s, k) + view->jitterRange().high < fxEchorecDelay::kDrumSamples;
                return inside;
            }};
}

TEST_F(EchoLoops, SlowSyncedTimesReadInsideEveryLine)
{
    // A whole note at 30 BPM is 4 x 60 / 30 = 8 s, or 768000 samples at this rate.
    testsupport::RateScope rate(96000.0f);
    for (const Maker& m : {Maker{"TRV.DelayDM3", dm3WholeNote}, Maker{"TRV.Echoplex", echoplexWholeNote},
                           Maker{"TRV.DelayEchoTape", echoTapeWholeNote}, Maker{"TRV.EchorecDelay", echorecWholeNote}})
    {
        Echo echo = m.make();
        echo.fx->fxOnSampleRateChanged();
        echo.fx->setBpm(30.0f); // jumps every delay to its (held) target
        // Checked before any audio runs, so a target that is too long shows up as a failed check
        // and not first as a stray read.
        EXPECT_TRUE(echo.readsInside()) << m.name;
        fxdrive::switchOn(*echo.fx, echo.channels);
        // Long enough for every line to wrap: the sanitizer build sees any read outside.
        ChannelPointerDriver drive(echo.channels, 9600);
        for (std::vector<float>& channel : drive.in)
            channel = fxdrive::step(9600, 0.5f);
        // 100 x 9600 = 960000 samples, 10 s, which is longer than the 8 s note.
        for (int block = 0; block < 100; ++block)
            drive.run(*echo.fx);
        EXPECT_TRUE(echo.readsInside()) << m.name;
        for (float v : drive.out[0])
            ASSERT_TRUE(std::isfinite(v)) << m.name;
    }
}
} // namespace echo_loop_bounds_test
