// The cabinet engines: CabSim's rows and tap counts per rate, the
// two-microphone cabinet's conversion, level and back correction, and the
// speaker-cabinet engine's tables.
#include "CabTestSupport.h"
#include "ampLib/CabDatabase.h"
#include "ampLib/CabResponseConverter.h"
#include "ampLib/CabSim.h"
#include "ampLib/mivoAmp2CabCelestion.h"
#include "ampLib/mivoAmp2CabSim.h"
#include "Core/DesignHandover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using cabtest::RateScope;

namespace
{
// Sends the whole input as one block. The cab keeps its history between calls, so a second run on
// the same object continues from the first.
std::vector<float> runCabSim(CabSim& cab, const std::vector<float>& in)
{
    std::vector<float> out(in.size());
    cab.vDSP_firProcess(in.data(), out.data(), static_cast<unsigned>(in.size()));
    return out;
}

// Feeds the engine in blocks of at most `block` samples. The last one is shorter when the length
// is no multiple: 600 samples at 256 go in as 256, 256 and 88.
template <typename Engine>
std::vector<float> runEngine(Engine& engine, const std::vector<float>& in, int block = 256)
{
    std::vector<float> out(in.size());
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min(in.size() - at, static_cast<size_t>(block)));
        engine.vDSP_Process(in.data() + at, out.data() + at, n);
    }
    return out;
}
} // namespace

TEST(CabSim, RowZeroPassesTheSignalThrough)
{
    RateScope rate(44100.0f);
    CabSim cab;
    cab.setType(0);
    const auto in = cabtest::noise(700);
    // Exact equality: row 0 must hand the samples on untouched, without even the rounding of a
    // convolution.
    EXPECT_EQ(runCabSim(cab, in), in);
}

TEST(CabSim, ConvolvesWithTheFirstTapsOfTheRatesTable)
{
    // An impulse returns the taps in use, then silence.
    struct Case
    {
        float rate;
        int taps;
    };
    // The taps in use are fewer than the table may hold: at 44100 Hz the cab plays 471 of the 942
    // stored, while 88200 Hz plays 942.
    for (const Case c :
         {Case{22050, 471}, Case{32000, 471}, Case{44100, 471}, Case{48000, 512}, Case{88200, 942}, Case{96000, 1025}})
    {
        // The rate must be in force before the type is set, because setType picks the table by the
        // current rate.
        RateScope rate(c.rate);
        CabSim cab;
        cab.setType(10);
        // rateIndexOf gives -1 for a rate without a table, so a case added here needs a stored
        // rate.
        const CabDatabaseRow& row = CabDatabase::mainForRateIndex(CabDatabase::rateIndexOf(c.rate))[10];
        EXPECT_EQ(cab.firLength(), c.taps) << c.rate;
        // 2200 samples outlast the longest filter of 1025 taps, which leaves at least 1175 samples
        // to show that nothing follows the last tap.
        const auto out = runCabSim(cab, cabtest::impulse(2200));
        for (int i = 0; i < c.taps; ++i)
            ASSERT_NEAR(out[static_cast<size_t>(i)], row.response[i], cabtest::kTapRounding) << c.rate << " tap " << i;
        for (int i = c.taps; i < 2200; ++i)
            ASSERT_NEAR(out[static_cast<size_t>(i)], 0.0f, cabtest::kTapRounding) << c.rate << " sample " << i;
    }
}

TEST(CabSim, CarriesHistoryAcrossBlocksAndRestartsItWhenTheLengthChanges)
{
    RateScope rate(48000.0f);
    CabSim whole, split;
    const auto in = cabtest::noise(1000);
    const auto expected = runCabSim(whole, in);
    std::vector<float> out(in.size());
    // 1000 samples in steps of 333 make three full blocks and a last block of one sample, so the
    // history must also survive a very short block.
    for (size_t at = 0; at < in.size(); at += 333)
    {
        const unsigned n = static_cast<unsigned>(std::min<size_t>(333, in.size() - at));
        split.vDSP_firProcess(in.data() + at, out.data() + at, n);
    }
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], expected[i], 1e-6f) << i; // same sums, same order: float rounding only

    // A new length starts from silence: an impulse now gives exactly the taps.
    split.setFirLength(557);
    // 600 samples reach past the 557 taps: index 556 is the last tap and 557 the first sample that
    // must be silent. History left from the noise would show up here.
    const auto fresh = runCabSim(split, cabtest::impulse(600));
    // Tap 0 comes from the directly summed part of the convolution and is compared exactly. Tap
    // 556 lies past the first 64, goes through the FFTs and needs the rounding allowance.
    EXPECT_EQ(fresh[0], split.taps()[0]);
    EXPECT_NEAR(fresh[556], split.taps()[556], cabtest::kTapRounding);
    EXPECT_NEAR(fresh[557], 0.0f, cabtest::kTapRounding);
}

TEST(CabSim, KeepsWithinTheStoredTapsAndTheTable)
{
    RateScope rate(44100.0f);
    CabSim cab;
    cab.setFirLength(5000); // more than the 942 stored
    EXPECT_EQ(cab.firLength(), 942);
    // A length of zero is raised to one tap, so the filter is not left empty.
    cab.setFirLength(0);
    EXPECT_EQ(cab.firLength(), 1);
    // taps() points into the stored table, so comparing pointers is enough to tell which row is
    // selected.
    const float* before = cab.taps();
    cab.setType(49); // past the table: nothing changes
    EXPECT_EQ(cab.taps(), before);
    EXPECT_TRUE(cab.isOn());
    // The float range 0 to 1 spans rows 0 to 48, so 1.0 lands on the last row.
    cab.setTypeFloat(1.0f); // row 48
    EXPECT_EQ(cab.taps(), s_CabDatabase_44[48].response);
    cab.setTypeFloat(7.0f); // held at 1
    EXPECT_EQ(cab.taps(), s_CabDatabase_44[48].response);
    EXPECT_STREQ(cab.getName(), "CabNone");
}

TEST(CabSim, AnotherRateKeepsTheResponseButSwitches)
{
    CabSim cab;
    {
        // This scope covers just the first selection, which takes row 12 from the 44100 Hz table.
        RateScope rate(44100.0f);
        cab.setType(12);
    }
    RateScope rate(50000.0f);
    // 50000 Hz has no table, so setType can't fetch a row. It still switches the cab off for type
    // 0 and on for others, while the taps of row 12 stay.
    cab.setType(0);
    EXPECT_FALSE(cab.isOn());
    EXPECT_EQ(cab.taps(), s_CabDatabase_44[12].response);
    cab.setType(3);
    EXPECT_TRUE(cab.isOn());
    EXPECT_EQ(cab.taps(), s_CabDatabase_44[12].response);
}

TEST(mivoAmp2CabSim, UnitImpulseResponseGivesAFifthOfTheInput)
{
    RateScope rate(44100.0f);
    mivoAmp2CabSim engine;
    engine.setType(0, 99, 0); // no such row: the unit impulse stays, the cabinet is on
    // Checked first because a fifth of the input alone would not prove that the convolution ran: a
    // cabinet that is off could give the same output.
    ASSERT_TRUE(engine.getCabStatus());
    const auto in = cabtest::noise(600);
    const auto out = runEngine(engine, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], in[i] * 0.2f) << i;
}

TEST(mivoAmp2CabSim, PlaysTheSelectedResponseAt44100)
{
    RateScope rate(44100.0f);
    mivoAmp2CabSim engine;
    struct Case
    {
        unsigned kind, type;
        const CabDatabaseRow* rows;
    };
    // The kind chooses the table and the type the row in it. Kind 1 is absent because it runs
    // filter voicings instead of a stored response.
    for (const Case c : {Case{0, 33, s_CabDatabase_44}, Case{2, 36, s_CabKind2Database_44},
                         Case{3, 8, s_CabKind3Database_44}, Case{4, 1, s_CabOthersDatabase_44}})
    {
        // The engine takes the row before the kind, the reverse of the order in Case.
        engine.setType(0, c.type, c.kind);
        EXPECT_EQ(engine.firLength(), 942);
        // At 44100 Hz the stored response plays without conversion, so there is no level to
        // correct.
        EXPECT_EQ(engine.levelCorrection(), 1.0f);
        // The 942 taps ring out within 1024 samples, so the next case on this same engine starts
        // from a silent history.
        const auto out = runEngine(engine, cabtest::impulse(1024));
        // Steps of 97 sample ten taps per response, from 0 to 873, on both sides of the point
        // where the FFT part begins.
        for (int i = 0; i < 942; i += 97)
            ASSERT_NEAR(out[static_cast<size_t>(i)], c.rows[c.type].response[i] * 0.2f, cabtest::kTapRounding)
                << c.kind;
    }
}

TEST(CabResponseConverter, At96000TheResponseIsAbout2050SamplesWithAGainCorrection)
{
    CabResponseConverter converter;
    CabResponseConverter::Result r;
    ASSERT_TRUE(converter.convert(s_CabDatabase_44[9].response, 942, 96000.0f, 2057, r));
    // 942 samples at a ratio of 2.177: the last output lies before input 941.
    EXPECT_NEAR(r.convertedCount, 2050, 3);
    // The result is filled up to the requested 2057 taps, and those past the converted count must
    // be zero.
    ASSERT_EQ(r.taps.size(), 2057u);
    for (int i = r.convertedCount; i < 2057; ++i)
        ASSERT_EQ(r.taps[static_cast<size_t>(i)], 0.0f);
    // The same curve over 2.177 times the samples: energy ratio near 1 / 2.177.
    EXPECT_NEAR(r.levelCorrection, 44100.0f / 96000.0f, 0.02f);
}

TEST(CabResponseConverter, EachConversionStartsAfresh)
{
    // Converting B after A must give what converting B alone gives.
    CabResponseConverter fresh, used;
    CabResponseConverter::Result alone, after, first;
    // The first conversion serves to leave state behind in `used`; its result is not compared.
    ASSERT_TRUE(used.convert(s_CabDatabase_44[3].response, 942, 48000.0f, 1028, first));
    ASSERT_TRUE(used.convert(s_CabDatabase_44[20].response, 942, 48000.0f, 1028, after));
    ASSERT_TRUE(fresh.convert(s_CabDatabase_44[20].response, 942, 48000.0f, 1028, alone));
    EXPECT_EQ(after.taps, alone.taps);
    EXPECT_EQ(after.levelCorrection, alone.levelCorrection);
}

TEST(CabResponseConverter, WorkingLengthByRate)
{
    EXPECT_EQ(CabResponseConverter::workingLength(22050.0f, 1), 471);
    EXPECT_EQ(CabResponseConverter::workingLength(32000.0f, 1), 683);
    EXPECT_EQ(CabResponseConverter::workingLength(88200.0f, 1), 1885);
    EXPECT_EQ(CabResponseConverter::workingLength(96000.0f, 1), 2057);
    // The second argument is the fallback for a rate without a length of its own. The listed rates
    // are given 1, so a missed lookup would be plain to see.
    EXPECT_EQ(CabResponseConverter::workingLength(50000.0f, 1028), 1028);
}

TEST(mivoAmp2CabSim, ConvertsAtOtherRatesAndKeepsTheLevel)
{
    // A 1 kHz tone through the same cabinet at 44100 and 96000 Hz: the
    // correction keeps the level within a fraction of a dB.
    auto toneLevel = [](float fs) {
        RateScope rate(fs);
        mivoAmp2CabSim engine;
        engine.setType(0, 9, 0);
        std::vector<float> tone(static_cast<size_t>(fs / 2));
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / fs));
        const auto out = runEngine(engine, tone);
        double sum = 0.0;
        // Measures the second half, about 250 periods of the tone, so that the filter's start does
        // not count.
        for (size_t i = tone.size() / 2; i < tone.size(); ++i)
            sum += static_cast<double>(out[i]) * out[i];
        return 10.0 * std::log10(sum / static_cast<double>(tone.size() / 2));
    };
    // Without the correction, 2.177 times as many taps of the same curve would add up to about 6.8
    // dB more at 96000 Hz, and half as many to about 6 dB less at 22050 Hz.
    EXPECT_NEAR(toneLevel(96000.0f), toneLevel(44100.0f), 0.5);
    EXPECT_NEAR(toneLevel(22050.0f), toneLevel(44100.0f), 0.5);
}

TEST(mivoAmp2CabSim, BackCorrectionOnlyForTheOtherKindOfBack)
{
    RateScope rate(44100.0f);
    mivoAmp2CabSim engine;
    engine.setType(0, 9, 0); // closed-back row
    // Back 1 is closed and 0 is open. This row is closed already, so asking for closed needs no
    // correction.
    engine.setCabBack(1);
    EXPECT_FALSE(engine.backCorrectionOn());
    const auto asClosed = runEngine(engine, cabtest::impulse(4096));

    mivoAmp2CabSim open;
    open.setType(0, 9, 0);
    open.setCabBack(0);
    EXPECT_TRUE(open.backCorrectionOn());
    // Both runs share the cabinet response and the 0.2 level. Subtracting their magnitudes in dB
    // cancels these and leaves the back correction alone.
    const auto asOpen = runEngine(open, cabtest::impulse(4096));
    // -6 dB at 100 Hz and +1 dB well above 4 kHz (a shelf, reached by 8 kHz).
    EXPECT_NEAR(cabtest::magnitudeDb(asOpen, 100, 44100) - cabtest::magnitudeDb(asClosed, 100, 44100), -6.0, 0.1);
    EXPECT_NEAR(cabtest::magnitudeDb(asOpen, 8000, 44100) - cabtest::magnitudeDb(asClosed, 8000, 44100), 1.0, 0.15);
}

TEST(mivoAmp2CabSim, VoicingsAndNames)
{
    RateScope rate(44100.0f);
    mivoAmp2CabSim engine;
    engine.setType(1, 3, 1);
    EXPECT_STREQ(engine.getName(), "IIRCabGK800");
    EXPECT_TRUE(engine.getCabStatus());
    // The voicing runs without the 0.2 level: a 2340 Hz peak of +3 dB is in it.
    const auto out = runEngine(engine, cabtest::impulse(8192));
    // A factor of 0.2 is about -14 dB, so with it a lone +3 dB peak would read near -11 dB and
    // miss this limit.
    EXPECT_GT(cabtest::magnitudeDb(out, 2340, 44100), -3.0);
    engine.setType(0, 33, 0);
    EXPECT_STREQ(engine.getName(), "noname");
    // A kind without a table reports the name of the empty cabinet.
    engine.setType(0, 0, 7);
    EXPECT_STREQ(engine.getName(), "CabNone");
}

TEST(mivoAmp2CabCelestion, SelectsTheTableOfBackAndMicrophone)
{
    RateScope rate(44100.0f);
    mivoAmp2CabCelestion engine;
    // The arguments are row, back and microphone; the table is chosen by the last two.
    engine.setType(5, 1, 2);
    EXPECT_STREQ(engine.getName(), "2x12 G12H-75 Creamback");
    const float* expected = CabDatabase::celestionTable(1, 2)[5].response;
    // Compares the contents of the taps bit for bit, not the pointers as the CabSim tests do.
    EXPECT_EQ(std::memcmp(engine.taps(), expected, 942 * sizeof(float)), 0);
    // Microphone 3 plays the SM57 table.
    engine.setType(5, 0, 3);
    EXPECT_EQ(std::memcmp(engine.taps(), CabDatabase::celestionTable(0, 0)[5].response, 942 * sizeof(float)), 0);
    // There are no tables for back 2, nor below for microphone 4, and the name reports it.
    engine.setType(5, 2, 0);
    EXPECT_STREQ(engine.getName(), "No Celestion Data");
    engine.setType(5, 0, 4);
    EXPECT_STREQ(engine.getName(), "No Celestion Data");
}

TEST(mivoAmp2CabCelestion, RowZeroIsOffAndLevelIsAFifth)
{
    RateScope rate(44100.0f);
    mivoAmp2CabCelestion engine;
    engine.setType(0, 0, 0);
    EXPECT_FALSE(engine.getCabStatus());
    const auto in = cabtest::noise(300);
    const auto out = runEngine(engine, in);
    // Row 0 of the tables shares its response with row 1, a real speaker. An exact fifth of the
    // input shows that this response is not played, yet the level still applies.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], 0.2f * in[i]);
}

// The filter voicings with the back correction, and a response with it, run
// their sections in fused passes: the same samples to the bit as each
// section's process() in turn, at every rate, with changing block lengths
// and the back switched while playing.
TEST(mivoAmp2CabSim, FusedSectionsGiveTheSamplesOfOneSectionAtATime)
{
    // One round of these lengths is 1974 samples, so 12000 samples take six rounds and a last
    // block of 156. Lengths such as 1, 7 and 31 reach the ends of the fused passes.
    const int blocks[] = {512, 1, 64, 7, 1024, 333, 2, 31};
    for (float fs : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f})
        for (unsigned type : {0u, 3u, 5u})
        {
            RateScope rate(fs);
            mivoAmp2CabSim engine;
            engine.setType(1, type, 1);
            const int closed = s_CabIIRDatabase_44[type].closed;
            const VoicingCoeffs designed = designCabVoicing(static_cast<int>(type), fs);
            // The reference sections live outside the block loop, because their state must carry
            // from block to block as the engine's does.
            FiltBiquad voicing[kCabIIRSectionCount], backPeak, backShelf;
            for (int i = 0; i < kCabIIRSectionCount; ++i)
                loadCoeffs(voicing[i], designed[static_cast<size_t>(i)]);
            const auto in = cabtest::noise(12000);
            std::vector<float> out(in.size()), reference(in.size());
            bool backOn = false;
            int at = 0;
            for (int k = 0; at < static_cast<int>(in.size()); ++k)
            {
                // The back changes every sixth block: on at block 0, off at 6, on again at 12,
                // with the signal running on through each switch.
                if (k % 6 == 0)
                {
                    // The other kind of back than the voicing's turns the correction on.
                    const int back = (k / 6) % 2 == 0 ? 1 - closed : closed;
                    engine.setCabBack(back);
                    backOn = back != closed;
                    // An open voicing played closed gets +6 dB at 100 Hz and a -4 dB shelf; a
                    // closed one played open gets -6 dB and +1 dB.
                    loadCoeffs(backPeak, biquad::peak(back == 1 ? 6.0f : -6.0f, 100.0f, 2.5f, fs));
                    loadCoeffs(backShelf, biquad::highShelf(back == 1 ? -4.0f : 1.0f, 4000.0f, 4.0f, fs));
                }
                const int n = std::min(blocks[k % 8], static_cast<int>(in.size()) - at);
                engine.vDSP_Process(in.data() + at, out.data() + at, n);
                float* r = reference.data() + at;
                // The first section reads the input and writes the reference; the later ones work
                // on it in place, in section order.
                voicing[0].process(in.data() + at, r, n);
                for (int i = 1; i < kCabIIRSectionCount; ++i)
                    voicing[i].process(r, r, n);
                // The correction follows the voicing, peak before shelf. Another order would round
                // differently and break the exact comparison.
                if (backOn)
                {
                    backPeak.process(r, r, n);
                    backShelf.process(r, r, n);
                }
                at += n;
            }
            // Compared without tolerance: fusing the sections may change the loop, but not the
            // arithmetic of a single sample.
            EXPECT_EQ(out, reference) << fs << " Hz, voicing " << type;
        }
}
