/*
 * Reads a wave file into a fixed 2048-sample buffer, copies its name, rate and depth onto the
 * chain's block, then gives the block the samples and, once it has taken them, sends them to a
 * connected device. The properties must be set before the samples are handed over, because the
 * device upload reads them back from the block and not from the wave. A device failure is only
 * logged and does not change the caller's answer. The comparison with a file works the other way
 * round: it reads the file again and checks it against what the block holds.
 */
#include "IRLoader/IrBlockLoad.h"

#include "DeviceIdTables.h"
#include "DspArrayRequests.h"
#include "Engine/IBlock.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace vlm::irloader
{
namespace
{
// The device's array chunks are paced 50 ms apart.
constexpr long long kUploadPauseMs = 50;

// Sends the samples first and their facts second, and stops at the first failure, so a device
// never gets the name and rate of a response it did not take.
void uploadToDevice(const BlockModel& block, const Wave& wave)
{
    const std::shared_ptr<DeviceContext> device = VlmDeviceManager::GetDeviceContext();
    if (!VlmDeviceManager::IsDeviceConnecting(device))
        return;
    const std::string id = block.getStr("id");
    const auto& table = vlmhw::GetFxStringToIdTable();
    const auto found = table.find(id);
    if (found == table.end())
    {
        VLM_LOG(kVlmLogError, "UploadParameterForIR, unknown fx id = %s", id.c_str());
        return;
    }
    // The session takes a vector, so all 2048 samples are copied, including the zeros that pad a
    // short wave.
    const std::vector<float> samples(wave.samples.begin(), wave.samples.end());
    UploadDspArrayParameterSession upload(static_cast<int32_t>(found->second), 0, samples, kUploadPauseMs);
    if (!device->Perform(upload))
    {
        VLM_LOG(kVlmLogError, "UploadParameterForIR error, UploadDspArrayParameterSession failed, error: %d",
                static_cast<int>(upload.GetResultCode()));
        return;
    }
    SetIRMiscData misc(block.getStr("wavFileName"), block.getFloat("wavSampleRate"),
                       static_cast<int32_t>(block.getUInt32("wavBitDepth")));
    if (!device->Perform(misc))
        VLM_LOG(kVlmLogError, "UploadParameterForIR error, SetIRMiscData failed, error: %d",
                static_cast<int>(misc.GetResultCode()));
}
} // namespace

bool readWave(const std::string& path, Wave& wave)
{
    // No length is passed along with the pointer, so the array must stay large enough for all the
    // helper writes.
    return MivoAmp2HelperInstance().loadWavFile(path, wave.sampleRate, wave.bitDepth, wave.samples.data());
}

BlockModel* irLoaderBlock(SigPathModel& chain)
{
    return chain.block(kBlockId);
}

void handSamplesToBlock(BlockModel& block, Wave& wave)
{
    // A block that refuses the samples ends the work here, which keeps the device from playing a
    // response the block does not hold.
    if (!block.setBinaryDataOfIndex(0, wave.samples.data(), kBytes, 0))
        return;
    VLM_LOG(kVlmLogLog, "success to set impulse value to DSP, binaryDataSzie= %d", kBytes);
    uploadToDevice(block, wave);
}

bool blockPlaysWaveFile(const BlockModel& block, const std::string& path)
{
    // Far below a 24-bit step: a response read back from a stored amp is the file's.
    constexpr float kSameSample = 1.0e-6f;
    Wave wave;
    std::array<float, kSamples> playing{};
    // The order matters: readWave fills the rate compared after it, and the size is checked before
    // the block's samples are copied into the fixed array.
    if (path.empty() || !readWave(path, wave) || block.getFloat("wavSampleRate") != wave.sampleRate
        || block.binaryDataSizeOfIndex(0, 0) != kBytes || !block.binaryDataOfIndex(0, playing.data(), kBytes, 0))
        return false;
    for (int i = 0; i < kSamples; ++i)
        if (std::abs(playing[i] - wave.samples[i]) > kSameSample)
            return false;
    return true;
}

bool loadWaveFileIntoBlock(SigPathModel& chain, const std::string& path)
{
    Wave wave;
    // Reading comes before any change to the block, so a file that fails leaves the name,
    // properties and samples as they were.
    if (!readWave(path, wave))
        return false;
    BlockModel* block = irLoaderBlock(chain);
    if (block == nullptr)
    {
        VLM_LOG(kVlmLogLog, "fail to set impulse value to DSP!");
        return true;
    }
    // Only the last part of the path is kept: "/waves/room.wav" is stored as "room.wav".
    const std::string fileName = juce::File(juce::String::fromUTF8(path.c_str())).getFileName().toStdString();
    block->set("name", __VlmValue__<std::string>(kUntitled), nullptr);
    block->set("wavFileName", __VlmValue__<std::string>(fileName), nullptr);
    block->set("wavSampleRate", __VlmValue__<float>(wave.sampleRate), nullptr);
    block->set("wavBitDepth", __VlmValue__<unsigned int>(wave.bitDepth), nullptr);
    if (vlm::mivo::IBlock* core = block->core())
        core->setParam(kResponseRateParameter, wave.sampleRate);
    handSamplesToBlock(*block, wave);
    return true;
}
} // namespace vlm::irloader
