/*
 * Checks how parseRenderOptions turns an argument list into render options, without rendering or
 * opening a file. Accepted lists are compared field by field, while refused ones must give an
 * empty result and an error text naming the cause. The tests share one set of three paths, which
 * stands alone for the defaults and follows the options in most refusals.
 */
#include "Renderer/RenderOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::vector<std::string> kPaths = {"chain.json", "in.wav", "out.wav"};

// Takes its list by value, so the paths go onto a copy: {"--block", "0"} becomes --block 0
// chain.json in.wav out.wav. The path count is then right, leaving the option as the only cause
// for refusal.
std::vector<std::string> withPaths(std::vector<std::string> args)
{
    args.insert(args.end(), kPaths.begin(), kPaths.end());
    return args;
}
} // namespace

TEST(RenderOptions, ThreePathsAloneTakeTheDefaults)
{
    std::string error;
    const auto options = parseRenderOptions(kPaths, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->chainPath, "chain.json");
    EXPECT_EQ(options->inputPath, "in.wav");
    EXPECT_EQ(options->outputPath, "out.wav");
    EXPECT_EQ(options->blockLength, 512);
    EXPECT_EQ(options->inputLevelDb, 0.0f);
    EXPECT_EQ(options->outputLevelDb, 0.0f);
    EXPECT_EQ(options->tailSeconds, 0.0);
    EXPECT_EQ(options->outputBits, 32);
    EXPECT_FALSE(options->verbose);
}

TEST(RenderOptions, EveryOptionIsReadWhereverItStands)
{
    std::string error;
    const auto options =
        parseRenderOptions({"--block", "64", "chain.json", "--input-db", "-6.5", "in.wav", "--output-db", "3", "--tail",
                            "0.25", "--bits", "24", "--verbose", "out.wav"},
                           error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->chainPath, "chain.json");
    EXPECT_EQ(options->outputPath, "out.wav");
    EXPECT_EQ(options->blockLength, 64);
    // Exact comparison works because -6.5, like 0.25 below, has an exact binary form.
    EXPECT_EQ(options->inputLevelDb, -6.5f);
    EXPECT_EQ(options->outputLevelDb, 3.0f);
    EXPECT_EQ(options->tailSeconds, 0.25);
    EXPECT_EQ(options->outputBits, 24);
    EXPECT_TRUE(options->verbose);
}

TEST(RenderOptions, BadCommandLinesAreRefusedWithTheReason)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string inError;
    };
    // The last three lists are written out: a --block without a value must come last, and the
    // other two hold two and four paths instead of three.
    const Case cases[] = {
        {withPaths({"--block", "0"}), "--block"},
        {withPaths({"--block", "64.5"}), "--block"},
        {withPaths({"--block", "9000"}), "--block"},
        {withPaths({"--block", "64x"}), "--block"},
        {withPaths({"--bits", "8"}), "--bits"},
        {withPaths({"--bits", "20"}), "--bits"},
        {withPaths({"--tail", "-1"}), "--tail"},
        {withPaths({"--input-db", "nan"}), "--input-db"},
        {withPaths({"--output-db", "loud"}), "--output-db"},
        {withPaths({"--speed", "2"}), "--speed"},
        {{"chain.json", "in.wav", "out.wav", "--block"}, "--block needs a value"},
        {{"chain.json", "in.wav"}, "expected"},
        {{"chain.json", "in.wav", "out.wav", "more.wav"}, "expected"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        // The failure message reads args[1], so each case needs at least two arguments.
        EXPECT_FALSE(parseRenderOptions(c.args, error)) << c.args[0] << " " << c.args[1];
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
    }
}
