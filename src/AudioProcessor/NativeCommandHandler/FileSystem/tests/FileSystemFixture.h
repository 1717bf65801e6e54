/*
 * Gives the file command tests an editor that starts on emptied folders, with helpers to send
 * commands and to prepare and read files. A test writes its input with writeText or writeWave,
 * builds parameters with path, sends them with fs and checks the disk with readText.
 */
#pragma once

#include "EditorFixture.h"
#include "ProgramTempHome.h"
#include "Helper/MivoAmp2Helper.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <filesystem>
#include <fstream>
#include <string>


// The editor with fresh product documents and a folder outside every root
// of the outside-path policy.
struct FileSystemFixture : EditorFixture
{
    std::filesystem::path docs = MivoAmp2HelperInstance().docPath();
    std::filesystem::path outside = programTempHome() / "outside";

    void SetUp() override
    {
        // Both folders are emptied before the base class starts the editor, so files of an earlier
        // test are gone by then. TearDown runs in the opposite order and deletes after the base
        // has finished.
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        std::filesystem::remove_all(outside);
        std::filesystem::create_directories(outside);
        EditorFixture::SetUp();
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        std::filesystem::remove_all(outside);
        std::filesystem::remove_all(docs);
    }

    Json::Value fs(const std::string& command, const Json::Value& params = Json::Value())
    {
        return call("FileSystem." + command, params);
    }
    static Json::Value path(const std::filesystem::path& file, const char* key = "filePath")
    {
        Json::Value params(Json::objectValue);
        params[key] = file.string();
        return params;
    }
    static void writeText(const std::filesystem::path& file, const std::string& text)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string readText(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A silent mono wave.
    static void writeWave(const std::filesystem::path& file, juce::int64 frames, double rate, int bits)
    {
        std::filesystem::create_directories(file.parent_path());
        juce::File target(file.string());
        // A juce::FileOutputStream appends to an existing file, so an old wave has to go first.
        target.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(target), rate, 1, bits, {}, 0));
        // A failure here leaves this helper only; the calling test carries on.
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> block(1, 4096);
        block.clear();
        // The last block is cut to what is left: 139200 frames are 33 blocks of 4096 and one of
        // 4032.
        for (juce::int64 done = 0; done < frames; done += 4096)
            writer->writeFromAudioSampleBuffer(block, 0, static_cast<int>(std::min<juce::int64>(4096, frames - done)));
    }
};
