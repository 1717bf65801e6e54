#pragma once

#include "VlmBinaryPresetConverter.h"
#include "models/DeviceModel.h"

#include <json/value.h>

#include <cstddef>
#include <string>
#include <vector>

// Turns a slot's binary preset into a device preset document so that a
// damaged preset cannot stop a connection: a decode that fails leaves the
// raw bytes in a dump file and gives the application's default amp, marked
// "isCorrupted". This one decodes on the caller's thread and contains
// exceptions only; PresetConverterGuardProcess also survives a crash.
class PresetConverterGuard
{
public:
    PresetConverterGuard(std::string dumpFolder, Json::Value header);
    virtual ~PresetConverterGuard() = default;

    // {"data", "meta", "template"}; null when the download gave no bytes (or
    // when a decode failed and no default preset is to be had).
    virtual Json::Value GetPreset(vlmhw::DeviceModel& model, const vlmhw::VlmBinaryPresetConverter& converter,
                                  std::size_t type, std::size_t modelIndex) const;

    // "type<t>_model<m>.json" in the dump folder: {"preset binary": [bytes]}.
    void GenerateDumpFile(std::size_t type, std::size_t modelIndex, const std::vector<unsigned char>& preset) const;
    // The delegation's default preset with "isCorrupted"; null without a delegation.
    static Json::Value GetDefultPresetOnFailed();

    const std::string& DumpFolder() const { return dumpFolder; }
    const Json::Value& Header() const { return header; }

    // The three documents of a binary preset; the decoder's exceptions pass.
    static Json::Value Decode(const vlmhw::VlmBinaryPresetConverter& converter,
                              const std::vector<unsigned char>& bytes);

protected:
    // Dump file and default preset: what every failed decode gives.
    Json::Value Failed(std::size_t type, std::size_t modelIndex, const std::vector<unsigned char>& preset) const;

private:
    const std::string dumpFolder;
    const Json::Value header;
};
