// mivo_render: a WAV file through the engine's fixed chain with the signal
// path of a chain document; writes the result as a WAV file and prints the
// real-time factor. A maintainer's tool for listening to blocks and comparing
// them; see renderUsage() for the command line.
#include "Engine/SupportedSampleRates.h"
#include "Renderer/ChainRenderer.h"
#include "Renderer/InterruptCleanup.h"
#include "Renderer/JsonFile.h"
#include "Renderer/RenderLogger.h"
#include "Renderer/RenderOptions.h"
#include "Renderer/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{
int fail(const std::string& message)
{
    std::cerr << "mivo_render: " << message << '\n';
    return 1;
}

int render(const RenderOptions& options)
{
    const RenderLogger logger(options.verbose);
    WavReader input;
    std::string error;
    if (!input.open(options.inputPath, error))
        return fail(error);
    Json::Value document;
    if (!readJsonFile(options.chainPath, document, error))
        return fail(error);

    if (!vlm::mivo::isSupportedSampleRate(input.sampleRate()))
        return fail("the input's sample rate of " + juce::String(input.sampleRate()).toStdString()
                    + " Hz is outside the " + std::to_string(vlm::mivo::kLowestSampleRate) + " to "
                    + std::to_string(vlm::mivo::kHighestSampleRate) + " Hz the engine runs at: " + options.inputPath);
    const int rate = static_cast<int>(std::lround(input.sampleRate()));
    ChainRenderer renderer(rate, options.blockLength);
    if (!renderer.loadChain(document, error))
        return fail(error);
    renderer.setLevels(options.inputLevelDb, options.outputLevelDb);
    const int64_t tailFrames = std::llround(options.tailSeconds * input.sampleRate());
    const int64_t frames = input.frames() + tailFrames;
    // Refused before anything is written: the sizes of its header could not count it.
    if (!wavDataFits(frames, 2, options.outputBits))
        return fail("the output would hold " + std::to_string(frames) + " stereo frames of "
                    + std::to_string(options.outputBits) + " bits, more than the 4 GiB a WAV file counts: "
                    + "shorten the input or the tail, or write fewer bits");
    WavWriter output;
    if (!output.open(options.outputPath, input.sampleRate(), 2, options.outputBits, error))
        return fail(error);
    renderer.settle();
    const double settleSeconds = renderer.processingSeconds();

    // Read a block, run it, write it: the memory is that of one block
    // whatever the file's length.
    juce::AudioBuffer<float> block(input.channels(), options.blockLength);
    for (int64_t start = 0; start < frames; start += options.blockLength)
    {
        const int available = static_cast<int>(std::clamp<int64_t>(input.frames() - start, 0, options.blockLength));
        if (available > 0 && !input.readNext(block, available, error))
            return fail(error);
        const float* const* out =
            renderer.processBlock(available > 0 ? block.getArrayOfReadPointers() : nullptr, input.channels(), available);
        if (!output.write(out, static_cast<int>(std::min<int64_t>(options.blockLength, frames - start))))
            return fail("cannot write " + options.outputPath);
    }
    if (!output.commit(error))
        return fail(error);
    const double audioSeconds = static_cast<double>(frames) / input.sampleRate();
    const double engineSeconds = renderer.processingSeconds() - settleSeconds;
    std::printf("rendered %.3f s of audio at %d Hz in blocks of %d in %.4f s: real-time factor %.1f\n", audioSeconds,
                rate, options.blockLength, engineSeconds, realTimeFactor(audioSeconds, engineSeconds));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // An interrupted render leaves no temporary output behind.
    renderer::installInterruptCleanup();
    std::string error;
    const auto options = parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::cerr << "mivo_render: " << error << "\n\n" << renderUsage();
        return 2;
    }
    return render(*options);
}
