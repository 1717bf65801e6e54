#pragma once

#include <json/json.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The factory amps: a table of voicings, each a chain of registered blocks,
// written as amp pack folders with the category file, plus the factory local
// presets and the default application state.
namespace bundle
{
struct BlockSetting
{
    const char* blockId;
    std::vector<std::pair<int, float>> values; // parameter index, normalised value
};

struct KnobSetting
{
    const char* blockId;
    int parameter;
};

struct FactoryAmp
{
    const char* id;
    const char* name;
    const char* categoryFolder;
    const char* brand;
    const char* knobStyle;
    std::vector<BlockSetting> blocks;
    std::vector<KnobSetting> knobs; // six, left to right
};

inline constexpr const char* kFactoryCategoryFolder = "F07AFD06-F511-11E7-8C3F-9A214CF0";
inline constexpr const char* kDefaultAmpId = "5FD68088-39A3-4A76-A422-F3EA6D8ED68A";
// The empty pedal slots: pass-through placeholders in front of the preamp
// and after the cabinet.
inline constexpr const char* kPedalSlotBefore = "mivo.predistortion";
inline constexpr const char* kPedalSlotAfter = "mivo.postdistortion";
inline constexpr const char* kPedalSlotLast = "mivo.filter";
// Every chain ends with the tone-matching block, holding no filter (it passes
// the sound unchanged until a match is applied).
inline constexpr const char* kToneMatching = "mivo.toneMatching";

const std::vector<FactoryAmp>& factoryAmps();
bool isPedalSlot(const std::string& blockId);

// The block entry of a chain document: every parameter of the registered
// effect at its initial value, then the setting's values. The tone-matching
// block's command (parameter 0) goes under id 100, where documents keep it:
// id 0 is its filter, which a factory amp does not hold.
Json::Value blockEntry(const BlockSetting& setting, const std::string& name);
Json::Value chainDocument(const FactoryAmp& amp);
Json::Value panelTemplate(const FactoryAmp& amp);

// The amp pack folders (without icons) and "cate.json" under HTML/FactoryDefaultAmps.
void writeFactoryAmps(const std::filesystem::path& html);
// Icons, drawn by the amp icon renderer from the finished bundle at `resources`.
void writeAmpIcons(const std::filesystem::path& resources);
void writeLocalPresets(const std::filesystem::path& html, const std::vector<float>& firstResponse,
                       const std::string& firstResponseName);
void writeDefaultAppModel(const std::filesystem::path& config);
} // namespace bundle
