/*
 * Turns the command line into a RenderOptions in one pass over the arguments. Numeric options
 * share a table that holds each one's range, whether it must be whole, and where its value goes.
 * Arguments that are no option are collected as paths and assigned by position at the end. The
 * first fault stops the parse with its reason in `error`.
 */
#include "Renderer/RenderOptions.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace
{
constexpr int kMaxBlockLength = 8192;
constexpr double kMaxTailSeconds = 600.0;
constexpr float kMaxLevelDb = 60.0f;

// The whole text as a number, in the "C" locale's form.
bool readNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // Text left over after the number, as in "12dB", leaves `end` short of the text's end. strtod
    // also accepts "inf" and "nan" and answers infinity on overflow, which isfinite turns down.
    return end == text.c_str() + text.size() && std::isfinite(value);
}
} // namespace

std::string renderUsage()
{
    // The 173 below follows from the settle constants: 5400 * 32 = 172800 frames over 1000 blocks
    // is 172.8, rounded up. It holds at every accepted rate, since 0.1 s is at most 38400 frames.
    // Change the text along with those constants.
    return "usage: mivo_render [options] <chain.json> <input.wav> <output.wav>\n"
           "  Runs the input through the engine's fixed chain (input level, noise gate,\n"
           "  the chain document's blocks, output level and the engine's -12 dB output\n"
           "  gain) at the file's sample rate, writes a stereo WAV file and prints the\n"
           "  real-time factor. A mono input feeds both channels. Silence runs first,\n"
           "  unheard, so that blocks switched on or off have finished fading and their\n"
           "  settings have finished gliding: 1000 blocks of 173 samples, the same\n"
           "  whatever --block is. The files stream through a block at a time.\n"
           "  The sample rate must lie in 8000..384000 Hz; the output, when it exists,\n"
           "  must be a regular file, and is replaced whole once the result is written.\n"
           "options:\n"
           "  --block <n>        samples per block, 1.."
           + std::to_string(kMaxBlockLength)
           + " (default 512)\n"
             "  --input-db <dB>    input level (default 0)\n"
             "  --output-db <dB>   output level (default 0)\n"
             "  --tail <seconds>   silence rendered after the input, for decays (default 0)\n"
             "  --bits <16|24|32>  output sample format; 32 is float (default 32)\n"
             "  --verbose          every engine log line on standard error\n";
}

std::optional<RenderOptions> parseRenderOptions(const std::vector<std::string>& args, std::string& error)
{
    RenderOptions options;
    struct NumberOption
    {
        double low, high;
        bool whole;
        std::function<void(double)> store;
    };
    // The setters hold `options` by reference, so the table must not outlive this call. An option
    // not given keeps the struct's default, and a repeated one overwrites its earlier value.
    const std::map<std::string, NumberOption> numbers = {
        {"--block", {1, kMaxBlockLength, true, [&](double v) { options.blockLength = static_cast<int>(v); }}},
        {"--input-db",
         {-kMaxLevelDb, kMaxLevelDb, false, [&](double v) { options.inputLevelDb = static_cast<float>(v); }}},
        {"--output-db",
         {-kMaxLevelDb, kMaxLevelDb, false, [&](double v) { options.outputLevelDb = static_cast<float>(v); }}},
        {"--tail", {0, kMaxTailSeconds, false, [&](double v) { options.tailSeconds = v; }}},
        {"--bits", {16, 32, true, [&](double v) { options.outputBits = static_cast<int>(v); }}},
    };

    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--verbose")
        {
            options.verbose = true;
            continue;
        }
        const auto option = numbers.find(arg);
        if (option != numbers.end())
        {
            if (i + 1 == args.size())
            {
                error = arg + " needs a value";
                return std::nullopt;
            }
            // The next argument is the value whatever it looks like, so "--input-db -6" works and
            // "--tail --verbose" fails as an invalid number.
            const std::string& text = args[++i];
            const NumberOption& o = option->second;
            double v = 0;
            if (!readNumber(text, v) || v < o.low || v > o.high || (o.whole && v != std::floor(v)))
            {
                error = "invalid value for " + arg + ": \"" + text + "\"";
                return std::nullopt;
            }
            o.store(v);
            continue;
        }
        if (arg.rfind("--", 0) == 0)
        {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        paths.push_back(arg);
    }
    // The table's range lets every whole number from 16 to 32 through; of these, 16, 24 and 32
    // divide by 8, while 20 leaves 4 and is refused here.
    if (options.outputBits % 8 != 0)
    {
        error = "invalid value for --bits: " + std::to_string(options.outputBits) + " (16, 24 or 32)";
        return std::nullopt;
    }
    if (paths.size() != 3)
    {
        error = "expected a chain document, an input file and an output file";
        return std::nullopt;
    }
    options.chainPath = paths[0];
    options.inputPath = paths[1];
    options.outputPath = paths[2];
    return options;
}
