#include "Bundle/FactoryAmps.h"

#include "Bundle/BundleFiles.h"
#include "Helper/MivoAmp2Helper.h"
#include "Lib/FxRegistry.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace bundle
{
namespace
{
// Values are rounded to thousandths, as the page writes them, so the files
// read the same on every machine.
double thousandths(float value)
{
    return std::round(static_cast<double>(value) * 1000.0) / 1000.0;
}

// Where a document keeps the tone-matching block's parameter 0.
constexpr int kToneMatchingCommandEntry = 100;

Json::Value noiseGate()
{
    Json::Value gate;
    gate["id"] = "mivo.noisegate";
    gate["name"] = "Untitled";
    gate["isActive"] = true;
    gate["selected"] = "false";
    const std::pair<int, double> values[] = {{0, 0.06}, {1, 0.16}, {2, 1.0}};
    for (const auto& [index, value] : values)
    {
        Json::Value param;
        param["id"] = index;
        param["value"] = value;
        gate["params"].append(param);
    }
    return gate;
}

Json::Value metaOf(const FactoryAmp& amp)
{
    Json::Value meta;
    meta["id"] = amp.id;
    meta["displayName"] = amp.name;
    meta["description"] = std::string("description for ") + amp.name;
    meta["version"] = "2.0";
    return meta;
}

// Which cabinet the icon shows: the first cabinet or impulse-response block.
MivoAmp2HelperType::Cab2TypeValue cabTypeOf(const FactoryAmp& amp)
{
    for (const auto& block : amp.blocks)
    {
        const std::string id = block.blockId;
        if (id == "mivo.IRLoader")
            return {1, -1};
        if (id == "mivo.cab2" || id == "mivo.cab" || id == "mivo.cab2celestion")
        {
            float value = 0.0f;
            for (const auto& [index, v] : block.values)
                if (index == 0)
                    value = v;
            return {id == "mivo.cab2celestion" ? 3 : 2, static_cast<int>(std::floor(value * 1000.0f + 0.0005f))};
        }
    }
    return {};
}
} // namespace

// Voicings. Parameter numbers are the registered effects' own; the comments
// name what each value does. Every amp has empty pedal slots (the registry's
// pass-through placeholders): one in front of the preamp, two after the
// cabinet, which the page fills with pedals; the tone-matching block ends
// the chain. Every amp has a tone stack of its
// kind between preamp and power amp (type code k stored as k / 1000), and its
// face carries what a player looks for on that amp, left to right: gain, the
// tone stack's bass, middle and treble, the power amp's presence, master.
// The cabinets' master levels (index 2) set the amps to about one level,
// each lowered from where its voicing lands so that a firm instrument stays
// clear of full scale: its own kind, and on the bass amp a bright guitar
// picked hard, whose attack the clean bass voicing passes whole.
const std::vector<FactoryAmp>& factoryAmps()
{
    static const std::vector<FactoryAmp> amps = {
        // Clean: the default amp. Bright, low-gain preamp, the tone stack as
        // it starts, a clean power amp and the 2x12 jazz cabinet, a touch of
        // room.
        {kDefaultAmpId, "'76 RC-120", "Clean", "Velmora", "knob_chrome",
         {{kPedalSlotBefore, {}},
          {"mivo.preamp", {{0, 0.25f}}},
          {"mivo.tonestack", {}},
          {"mivo.poweramp", {}},
          {"mivo.cab2", {{0, 0.004f}, {2, 0.855f}}},
          {"mivo.reverb", {}},
          {kPedalSlotAfter, {}},
          {kPedalSlotLast, {}},
          {kToneMatching, {}}},
         {{"mivo.preamp", 13}, {"mivo.tonestack", 1}, {"mivo.tonestack", 2}, {"mivo.tonestack", 3},
          {"mivo.poweramp", 13}, {"mivo.poweramp", 2}}},
        // Crunch: the crunch pair with the JCM800 tone stack into a 1x12
        // G12H-75 Creamback. Its gain knob is the normal channel's.
        {"8B0C6A52-3C1E-4D39-9A0B-2F6E1D4C7A01", "Brit Crunch", kFactoryCategoryFolder, "Velmora", "knob_gold",
         {{kPedalSlotBefore, {}},
          {"mivo.crunchpreamp", {}},
          {"mivo.tonestack", {{0, 0.004f}}},
          {"mivo.crunchpoweramp", {}},
          {"mivo.cab2celestion", {{0, 0.004f}, {2, 0.572f}}},
          {kPedalSlotAfter, {}},
          {kPedalSlotLast, {}},
          {kToneMatching, {}}},
         {{"mivo.crunchpreamp", 4}, {"mivo.tonestack", 1}, {"mivo.tonestack", 2}, {"mivo.tonestack", 3},
          {"mivo.crunchpoweramp", 10}, {"mivo.crunchpoweramp", 2}}},
        // Lead: the glassy pair with the AC30 tone stack, a 4x12 with V-30s
        // and reverb. The master stands high: the AC30 stack takes level.
        {"8B0C6A52-3C1E-4D39-9A0B-2F6E1D4C7A02", "Glass Lead", kFactoryCategoryFolder, "Cadet", "knob_black",
         {{kPedalSlotBefore, {}},
          {"mivo.glassypreamp", {}},
          {"mivo.tonestack", {{0, 0.003f}}},
          {"mivo.glassypoweramp", {{2, 0.9f}}},
          {"mivo.cab2", {{0, 0.010f}, {2, 0.708f}}},
          {"mivo.reverb", {}},
          {kPedalSlotAfter, {}},
          {kPedalSlotLast, {}},
          {kToneMatching, {}}},
         {{"mivo.glassypreamp", 4}, {"mivo.tonestack", 1}, {"mivo.tonestack", 2}, {"mivo.tonestack", 3},
          {"mivo.glassypoweramp", 6}, {"mivo.glassypoweramp", 2}}},
        // High gain: the metal pair with the Rectifier tone stack into a
        // 1x12 Vintage 30. The face's presence is the power amp's; the
        // preamp's own presence stays in its editor.
        {"8B0C6A52-3C1E-4D39-9A0B-2F6E1D4C7A03", "Iron Gain", kFactoryCategoryFolder, "Ironside", "knob_black",
         {{kPedalSlotBefore, {}},
          {"mivo.metalpreamp", {}},
          {"mivo.tonestack", {{0, 0.007f}}},
          {"mivo.metalpoweramp", {}},
          {"mivo.cab2celestion", {{0, 0.013f}, {2, 0.627f}}},
          {kPedalSlotAfter, {}},
          {kPedalSlotLast, {}},
          {kToneMatching, {}}},
         {{"mivo.metalpreamp", 2}, {"mivo.tonestack", 1}, {"mivo.tonestack", 2}, {"mivo.tonestack", 3},
          {"mivo.metalpoweramp", 7}, {"mivo.metalpoweramp", 3}}},
        // Bass: the bass pair with the '59 Bassman tone stack into the 8x10
        // bass cabinet; the preamp level makes up what the stack takes.
        {"8B0C6A52-3C1E-4D39-9A0B-2F6E1D4C7A04", "Deep Bass", kFactoryCategoryFolder, "Velmora", "knob_chrome",
         {{kPedalSlotBefore, {}},
          {"mivo.basspreamp", {{9, 0.78f}}},
          {"mivo.tonestack", {{0, 0.002f}}},
          {"mivo.basspoweramp", {}},
          {"mivo.cab2", {{0, 0.020f}, {2, 0.710f}}},
          {kPedalSlotAfter, {}},
          {kPedalSlotLast, {}},
          {kToneMatching, {}}},
         {{"mivo.basspreamp", 8}, {"mivo.tonestack", 1}, {"mivo.tonestack", 2}, {"mivo.tonestack", 3},
          {"mivo.basspoweramp", 8}, {"mivo.basspoweramp", 2}}},
    };
    return amps;
}

bool isPedalSlot(const std::string& blockId)
{
    return blockId == kPedalSlotBefore || blockId == kPedalSlotAfter || blockId == kPedalSlotLast;
}

Json::Value blockEntry(const BlockSetting& setting, const std::string& name)
{
    std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(setting.blockId));
    if (!fx)
        throw std::runtime_error(std::string("not a registered block: ") + setting.blockId);
    Json::Value entry;
    entry["id"] = setting.blockId;
    entry["name"] = name;
    entry["isActive"] = true;
    entry["selected"] = "false";
    entry["params"] = Json::Value(Json::arrayValue);
    const int count = fx->getNumParameters();
    for (const auto& [index, value] : setting.values)
        if (index < 0 || index >= count)
            throw std::runtime_error(std::string("no such parameter of ") + setting.blockId);
    for (int index = 0; index < count; ++index)
    {
        float value = fx->getParameter(index);
        for (const auto& [i, v] : setting.values)
            if (i == index)
                value = v;
        Json::Value param;
        param["id"] = index == 0 && setting.blockId == std::string(kToneMatching) ? kToneMatchingCommandEntry : index;
        param["value"] = thousandths(value);
        entry["params"].append(param);
    }
    return entry;
}

Json::Value chainDocument(const FactoryAmp& amp)
{
    Json::Value chain;
    chain["blocks"]["items"] = Json::Value(Json::arrayValue);
    for (const auto& block : amp.blocks)
        chain["blocks"]["items"].append(blockEntry(block, "Untitled"));
    chain["noisegate"] = noiseGate();
    Json::Value data;
    data["sigPath"] = chain;
    return data;
}

Json::Value panelTemplate(const FactoryAmp& amp)
{
    const std::string look = std::string(amp.name);
    Json::Value panel;
    panel["templateId"] = look;
    panel["panel"] = "panel_" + std::string(amp.knobStyle) + ".png";
    panel["corner"] = "corner_round";
    panel["cover"] = "cover_" + std::string(amp.brand) + ".png";
    panel["case_material"] = "case_" + stableUuid(look).substr(0, 8) + ".png";
    panel["handler"] = "handle_leather";
    panel["brand"] = amp.brand;
    panel["elements"]["items"] = Json::Value(Json::arrayValue);
    int slot = 0;
    for (const auto& knob : amp.knobs)
    {
        Json::Value control;
        control["type"] = "knob";
        control["paramID"] = std::to_string(knob.parameter);
        control["indexID"] = knob.blockId;
        control["res"] = amp.knobStyle;
        control["position"]["x"] = 32 + 41 * slot++;
        control["position"]["y"] = 75;
        panel["elements"]["items"].append(control);
    }
    return panel;
}

void writeFactoryAmps(const std::filesystem::path& html)
{
    const std::filesystem::path root = html / "FactoryDefaultAmps";
    // Categories in name order, as the library writes them.
    Json::Value clean, factory, custom;
    clean["category"] = "Clean";
    clean["category_path"] = "Clean";
    factory["category"] = "Factory";
    factory["category_path"] = kFactoryCategoryFolder;
    custom["category"] = "custom";
    custom["category_path"] = "custom";
    for (Json::Value* category : {&clean, &factory, &custom})
        (*category)["amps"] = Json::Value(Json::arrayValue);
    for (const auto& amp : factoryAmps())
    {
        const std::filesystem::path folder = root / amp.categoryFolder / amp.id;
        writeJson(folder / "data.json", chainDocument(amp));
        writeJson(folder / "meta.json", metaOf(amp));
        writeJson(folder / "template.json", panelTemplate(amp));
        Json::Value& category = std::string(amp.categoryFolder) == "Clean" ? clean : factory;
        Json::Value entry;
        entry["id"] = amp.id;
        entry["display_order"] = category["amps"].size();
        category["amps"].append(entry);
    }
    std::filesystem::create_directories(root / "custom");
    Json::Value categories(Json::arrayValue);
    categories.append(clean);
    categories.append(factory);
    categories.append(custom);
    writeJson(root / "cate.json", categories);
}

void writeAmpIcons(const std::filesystem::path& resources)
{
    const MivoAmp2Helper helper;
    for (const auto& amp : factoryAmps())
    {
        juce::MemoryOutputStream png;
        if (!helper.createAmpIconStreamFromTemplateJson(panelTemplate(amp), amp.name, cabTypeOf(amp), png))
            throw std::runtime_error(std::string("no icon for ") + amp.name);
        writeBytes(resources / "HTML" / "FactoryDefaultAmps" / amp.categoryFolder / amp.id / "icon.png",
                   png.getData(), png.getDataSize());
    }
}

void writeLocalPresets(const std::filesystem::path& html, const std::vector<float>& firstResponse,
                       const std::string& firstResponseName)
{
    const std::filesystem::path root = html / "FactoryDefaultLocalPresets";
    // Each amp's blocks as voiced there (the tone-matching block has no
    // voicing), named after the amp in plain file-name characters.
    for (const auto& amp : factoryAmps())
    {
        std::string presetName;
        for (const char* c = amp.name; *c != '\0'; ++c)
            if (*c != '\'')
                presetName += *c;
        for (const auto& block : amp.blocks)
            if (!isPedalSlot(block.blockId) && block.blockId != std::string(kToneMatching))
                writeJson(root / block.blockId / (presetName + ".json"), blockEntry(block, presetName));
    }

    // The impulse-response loader with the first factory response.
    BlockSetting loader{"mivo.IRLoader", {{7, 1.0f}, {8, 48000.0f}}};
    Json::Value entry = blockEntry(loader, firstResponseName);
    Json::Value params(Json::arrayValue);
    for (const auto& param : entry["params"])
        if (param["id"].asInt() != 9)
            params.append(param);
    entry["params"] = params;
    Json::Value samples(Json::arrayValue);
    for (float s : firstResponse)
        samples.append(static_cast<double>(s));
    Json::Value response;
    response["id"] = 9;
    response["value"] = samples;
    entry["params"].append(response);
    entry["wavFileName"] = firstResponseName;
    entry["wavSampleRate"] = 48000.0;
    entry["wavBitDepth"] = 24;
    writeJson(root / "mivo.IRLoader" / (firstResponseName + ".json"), entry);
}

void writeDefaultAppModel(const std::filesystem::path& config)
{
    const FactoryAmp& amp = factoryAmps().front();
    Json::Value state;
    state["bottomBar"]["inputLevelLock"] = false;
    state["bottomBar"]["inputLevel"]["level"] = 0.7;
    state["bottomBar"]["outputLevel"]["level"] = 0.7;
    Json::Value item;
    item["name"] = "Clean";
    item["type"] = "category";
    item["ampId"] = "";
    state["browsePath"]["items"].append(item);
    state["project"]["amp2"] = chainDocument(amp);
    state["project"]["panel"] = panelTemplate(amp);
    state["project"]["ampName"] = amp.name;
    state["project"]["ampVersion"] = "2.0";
    writeJson(config / "defaultAppModel.json", state);
}
} // namespace bundle
