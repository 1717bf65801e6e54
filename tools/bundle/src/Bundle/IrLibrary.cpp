/*
 * Picks up to eight cabinet responses from the cabinet database and writes them as a folder of
 * waves with JSON lists beside them. factoryResponses copies the samples out under cleaned file
 * names, and writeIrLibrary sends them through writeWave and enters the same names in the list.
 * Waves are built in memory, so nothing reaches the file before the header is complete.
 */
#include "Bundle/IrLibrary.h"

#include "Bundle/BundleFiles.h"
#include "ampLib/CabDatabase.h"
#include "mivoAmp/CabListOnUI.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace bundle
{
namespace
{
constexpr int kMaxNameLength = 20;
constexpr int kResponseCount = 8;

// Letters, digits, space, "-", "_" and "." only, cut to fit with ".wav".
std::string waveNameOf(const std::string& name)
{
    std::string stem;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_')
            stem += c;
    // Sixteen characters are left for the stem: a cleaned name of 23 loses its last 7, and ".wav"
    // brings it to 20.
    stem.resize(std::min<size_t>(stem.size(), kMaxNameLength - 4));
    return stem + ".wav";
}
} // namespace

std::vector<FactoryResponse> factoryResponses()
{
    // The samples are taken at 48 kHz because writeIrLibrary stamps 48000 on the waves; the two
    // rates must change together, or the responses come out stretched in time.
    const int rateIndex = CabDatabase::rateIndexOf(48000.0f);
    const CabDatabaseRow* rows = CabDatabase::mainForRateIndex(rateIndex);
    if (rows == nullptr)
        throw std::runtime_error("no cabinet responses at 48 kHz");
    std::vector<FactoryResponse> responses;
    // Main-collection cabinets of the cabinet list, in list order, skipping "Bypass".
    for (int row = 1; row < kCabListCount && static_cast<int>(responses.size()) < kResponseCount; ++row)
    {
        const CabListRow& cab = CabListOnUI[row];
        // A skipped row takes none of the eight places, so the loop runs on down the list; ending
        // with fewer is no error.
        if (cab.kind != 0 || cab.source != 0 || rows[cab.type].response == nullptr)
            continue;
        const CabDatabaseRow& response = rows[cab.type];
        responses.push_back({waveNameOf(cab.name),
                             std::vector<float>(response.response, response.response + response.length)});
    }
    return responses;
}

void writeWave(const std::filesystem::path& file, const std::vector<float>& samples, double rate, int bits)
{
    std::filesystem::create_directories(file.parent_path());
    // The writer owns the stream and completes the header when it goes.
    juce::MemoryBlock bytes;
    // A plain pointer, because the writer takes over the stream only when it is created; on
    // failure the stream is still ours to delete.
    auto* memory = new juce::MemoryOutputStream(bytes, false);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(memory, rate, 1, bits, {}, 0));
    if (!writer)
    {
        delete memory;
        throw std::runtime_error("cannot write " + file.string());
    }
    // A response may peak above full scale; the wave keeps its shape.
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    // A peak of 1.98 gives a scale of 0.5, while 0.99 or less leaves the samples as they are.
    // Silence and an empty list give 1, with no division by zero.
    const float scale = peak > 0.99f ? 0.99f / peak : 1.0f;
    juce::AudioBuffer<float> buffer(1, static_cast<int>(samples.size()));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample(0, i, samples[static_cast<size_t>(i)] * scale);
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    // Has to come before the bytes are read: closing puts the final lengths into the header and
    // trims the block to what was written.
    writer.reset();
    writeBytes(file, bytes.getData(), bytes.getSize());
}

void writeIrLibrary(const std::filesystem::path& html, const std::vector<FactoryResponse>& responses)
{
    const std::filesystem::path root = html / "FactoryDefaultIRLib";
    Json::Value categories;
    const char* names[][2] = {{"Factory", "factory"}, {"Custom", "custom"}};
    for (int i = 0; i < 2; ++i)
    {
        Json::Value category;
        category["category_name"] = names[i][0];
        category["category_folder"] = names[i][1];
        category["display_order"] = i;
        categories["IrFileCategory"].append(category);
    }
    writeJson(root / "IrCategory.json", categories);
    writeText(root / "version.id", "1\n");

    Json::Value factory;
    // Set as an array up front so that an empty list is written as [] and not as null.
    factory["IRFile"] = Json::Value(Json::arrayValue);
    for (const auto& response : responses)
    {
        writeWave(root / "factory" / response.fileName, response.samples, 48000.0, 24);
        Json::Value entry;
        entry["ir_name"] = response.fileName;
        entry["ir_uuid"] = stableUuid("factory/" + response.fileName);
        entry["display_order"] = factory["IRFile"].size();
        factory["IRFile"].append(entry);
    }
    writeJson(root / "factory" / "IRList.json", factory);
    Json::Value custom;
    custom["IRFile"] = Json::Value(Json::arrayValue);
    writeJson(root / "custom" / "IRList.json", custom);
}
} // namespace bundle
