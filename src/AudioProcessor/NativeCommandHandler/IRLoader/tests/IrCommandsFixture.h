/*
 * Gives the IRLoader command tests a known starting state and short ways to call commands. SetUp
 * refills the impulse-response library from the test bundle, reloads the processor's view of it,
 * opens the editor and builds a chain with one IRLoader block. Tests then write waves with
 * source(), send commands through ir(), and look at the block, the library folder or the scripts
 * sent to the page. The library folder and the processor's library manager are shared state, so
 * files must be in place before the manager loads them.
 */
#pragma once

#include "EditorFixture.h"
#include "Helper/MivoAmp2Helper.h"
#include "Library/IrFileLibMgr.h"
#include "NativeCommandHandler/PageScript.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The test program's home and bundle (IrCommandsTestHome.cpp): a default
// wave, a cabinet list and a factory library of one response, "f1.wav".
const std::filesystem::path& irCommandsTestHome();

namespace ir_commands_fixture
{
namespace fs = std::filesystem;

// A one-channel wave of `frames` samples (i + 1) / 4096.
inline void writeWave(const fs::path& path, int frames, double rate = 48000.0, int bits = 24)
{
    fs::create_directories(path.parent_path());
    juce::File file(path.string());
    // JUCE's file stream appends to a file that exists, so without the delete a rewritten wave
    // would follow the old bytes. Tests rely on this when they replace a library wave in place.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer takes over the raw stream, and its destruction at the end of the function
    // completes and closes the file.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, 1, bits, {}, 0));
    juce::AudioBuffer<float> samples(1, frames);
    // The ramp makes waves of equal format differ by length alone: 300 frames end at 300 / 4096,
    // about 0.073, and 2048 frames end at 0.5. More than 4096 frames would pass full scale.
    for (int i = 0; i < frames; ++i)
        samples.setSample(0, i, static_cast<float>(i + 1) / 4096.0f);
    writer->writeFromAudioSampleBuffer(samples, 0, frames);
}

inline Json::Value parse(const std::string& text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}
} // namespace ir_commands_fixture

// The editor on a fresh impulse-response library seeded from the bundle, a
// picked folder of source waves, and a chain holding an "mivo.IRLoader".
struct IrCommandsFixture : EditorFixture
{
    std::filesystem::path library = MivoAmp2HelperInstance().docIRWavLibs();
    std::filesystem::path sources = irCommandsTestHome() / "sources";

    void SetUp() override
    {
        // Order matters: empty the folder, seed it from the bundle, then let the manager read it.
        // Otherwise entries added by an earlier test would still be listed.
        std::filesystem::remove_all(library);
        MivoAmp2HelperInstance().setupFactoryIrFiles(false);
        processor.getIrFileLibMgr().loadInitDataFromFileSystem();
        std::filesystem::remove_all(sources);
        std::filesystem::create_directories(sources);
        EditorFixture::SetUp();
        // Marks the source folder as picked by the user, which lets commands read the waves there.
        // A wave outside it is reported as missing.
        editor->pathPolicy().recordPick(sources.string());
        setChain({"mivo.IRLoader"});
    }
    void TearDown() override
    {
        // The library is left as it is here, because the next SetUp wipes it.
        EditorFixture::TearDown();
        std::filesystem::remove_all(sources);
    }

    void setChain(const std::vector<std::string>& ids)
    {
        Json::Value chain(Json::objectValue);
        chain["blocks"]["items"] = Json::Value(Json::arrayValue);
        for (const std::string& id : ids)
        {
            Json::Value item(Json::objectValue);
            item["id"] = id;
            item["name"] = id;
            item["isActive"] = true;
            item["selected"] = "false";
            item["params"] = Json::Value(Json::arrayValue);
            chain["blocks"]["items"].append(item);
        }
        chain["noisegate"] = NoiseGateModel::CreateDefaultParameter();
        processor.getSigPathModel().deserializeJson(chain);
    }
    BlockModel* irBlock() { return processor.getSigPathModel().block("mivo.IRLoader"); }
    std::vector<float> blockSamples()
    {
        // The size is in bytes: 8192 bytes give 2048 floats.
        std::vector<float> samples(static_cast<std::size_t>(irBlock()->binaryDataSizeOfIndex(0)) / sizeof(float));
        irBlock()->binaryDataOfIndex(0, samples.data(), static_cast<int>(samples.size() * sizeof(float)));
        return samples;
    }
    Json::Value ir(const std::string& command, const Json::Value& params = Json::Value())
    {
        return call("IRLoader." + command, params);
    }
    // A wave in the picked source folder.
    std::string source(const std::string& name, int frames = 300, double rate = 48000.0)
    {
        // A second call with the same name replaces the first wave.
        ir_commands_fixture::writeWave(sources / name, frames, rate);
        return (sources / name).string();
    }
    // The scripts that carry `text`, once `count` of them arrived.
    std::vector<std::string> scriptsWith(const std::string& text, std::size_t count = 1)
    {
        return page->waitForScripts(text, count);
    }
};
