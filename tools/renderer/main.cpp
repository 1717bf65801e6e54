// mivo_render: a WAV file through the engine's fixed chain with the signal
// path of a chain document; writes the result as a WAV file and prints the
// real-time factor. A maintainer's tool for listening to blocks and comparing
// them; see renderUsage() for the command line.
#include "Engine/SupportedSampleRates.h"
#include "Renderer/ChainRenderer.h"
#include "Renderer/JsonFile.h"
#include "Renderer/RenderLogger.h"
#include "Renderer/RenderOptions.h"
#include "Renderer/WavFile.h"

#include <cmath>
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
    AudioClip input;
    std::string error;
    if (!readWavFile(options.inputPath, input, error))
        return fail(error);
    if (input.samples.getNumChannels() > 2)
        return fail("the input has " + std::to_string(input.samples.getNumChannels())
                    + " channels; the engine takes one or two");
    Json::Value document;
    if (!readJsonFile(options.chainPath, document, error))
        return fail(error);

    if (!vlm::mivo::isSupportedSampleRate(input.sampleRate))
        return fail("the input's sample rate of " + juce::String(input.sampleRate).toStdString() + " Hz is outside the "
                    + std::to_string(vlm::mivo::kLowestSampleRate) + " to "
                    + std::to_string(vlm::mivo::kHighestSampleRate) + " Hz the engine runs at: " + options.inputPath);
    const int rate = static_cast<int>(std::lround(input.sampleRate));
    ChainRenderer renderer(rate, options.blockLength);
    if (!renderer.loadChain(document, error))
        return fail(error);
    renderer.setLevels(options.inputLevelDb, options.outputLevelDb);
    renderer.settle(settleFrames(input.sampleRate, options.blockLength));
    const int tailFrames = static_cast<int>(std::lround(options.tailSeconds * input.sampleRate));
    RenderResult result = renderer.render(input.samples, tailFrames);
    const double factor = realTimeFactor(result, input.sampleRate);
    const double audioSeconds = result.output.getNumSamples() / input.sampleRate;

    AudioClip output;
    output.samples = std::move(result.output);
    output.sampleRate = input.sampleRate;
    if (!writeWavFile(options.outputPath, output, options.outputBits, error))
        return fail(error);
    std::printf("rendered %.3f s of audio at %d Hz in blocks of %d in %.4f s: real-time factor %.1f\n", audioSeconds,
                rate, options.blockLength, result.processingSeconds, factor);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::cerr << "mivo_render: " << error << "\n\n" << renderUsage();
        return 2;
    }
    return render(*options);
}
