#pragma once

#include <array>
#include <string>

class BlockModel;
class SigPathModel;

// Handing a wave to the chain's "mivo.IRLoader" block, and on to a
// connected device.
namespace vlm::irloader
{
inline constexpr const char* kBlockId = "mivo.IRLoader";
inline constexpr int kSamples = 2048;
inline constexpr int kBytes = kSamples * static_cast<int>(sizeof(float));
// The block's parameter holding the response's own sample rate, in Hz.
inline constexpr int kResponseRateParameter = 8;
inline constexpr const char* kUntitled = "Untitled";

// The first 2048 samples of a wave's first channel, silent past its end.
struct Wave
{
    std::array<float, kSamples> samples{};
    float sampleRate = 0.0f;
    unsigned int bitDepth = 0;
};

// False when the file cannot be read as a wave.
bool readWave(const std::string& path, Wave& wave);

// The chain's impulse-response block, null when it has none.
BlockModel* irLoaderBlock(SigPathModel& chain);

// Loads a user's wave: the block's name becomes "Untitled", its wave
// properties the file's, its response rate parameter the wave's rate (set on
// the engine block, so no model event), then the samples. False only when
// the file cannot be read; without a block nothing changes and the answer
// is true.
bool loadWaveFileIntoBlock(SigPathModel& chain, const std::string& path);

// Gives the block the samples and, when it takes them, the device.
void handSamplesToBlock(BlockModel& block, Wave& wave);

// True when the block plays the wave file at `path`: its samples and rate
// (a file of the same name may hold another response since it was loaded).
bool blockPlaysWaveFile(const BlockModel& block, const std::string& path);
} // namespace vlm::irloader
