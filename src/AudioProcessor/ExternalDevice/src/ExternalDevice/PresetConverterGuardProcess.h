#pragma once

#include "ExternalDevice/PresetConverterGuard.h"

#include <chrono>

// The guard the connect sequence uses: each decode runs in a helper process
// (PresetDecodeHelper), so a decoder that crashes or never returns costs one
// slot, not the application. A crash, a non-zero exit, output that is not the
// three documents, or no end within the time-out count as a failed decode.
// Without the helper program it decodes in-thread, as its base does.
class PresetConverterGuardProcess : public PresetConverterGuard
{
public:
    PresetConverterGuardProcess(std::string dumpFolder, Json::Value header, std::string helperProgram,
                                std::chrono::milliseconds timeout);

    Json::Value GetPreset(vlmhw::DeviceModel& model, const vlmhw::VlmBinaryPresetConverter& converter, std::size_t type,
                          std::size_t modelIndex) const override;

private:
    const std::string helperProgram;
    const std::chrono::milliseconds timeout;
};
