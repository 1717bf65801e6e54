#pragma once

#include "PresetOpData.h"
#include "VlmRequestSession.h"

#include <cstdint>
#include <vector>

// Sends a binary preset to slot (model, type) in chunks of sliceSize bytes,
// pausing before each chunk; one acknowledgement after the last. A pause
// below 0 takes the device's preset chunk pause.
class UploadPresetSession : public VlmRequestSession
{
public:
    static constexpr uint64_t kSliceSize = 200;
    static constexpr int64_t kTimingsPause = -1;

    // preset must stay valid until the request has run.
    UploadPresetSession(int32_t model, int32_t type, const std::vector<uint8_t>& preset,
                        uint64_t sliceSize = kSliceSize, int64_t pauseMs = kTimingsPause);

    // Writes chunk `index` (then advances it) into chunk and returns its
    // length; 0 and nothing written when chunk is null or the slice would
    // start at or past the preset's end.
    int SliceNextOp(uint8_t* chunk, const std::vector<uint8_t>& bytes, int& index) const;

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    int32_t model;
    int32_t type;
    uint64_t sliceSize;
    int64_t pauseMs;
    const std::vector<uint8_t>& preset;
    int32_t chunkCount;
};

// Reads the binary preset of slot (model, type); kept only when every chunk
// came in order for this slot and the checksum matches.
class DownloadPresetSession : public VlmRequestSession
{
public:
    DownloadPresetSession(int32_t model, int32_t type) : model(model), type(type) {}

    const std::vector<uint8_t>& GetPreset() const { return preset; }

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    int32_t model;
    int32_t type;
    std::vector<uint8_t> preset;
};
