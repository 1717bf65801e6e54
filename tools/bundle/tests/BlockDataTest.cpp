// The block data (names, categories, offered pedals) against the registry,
// and the documents the page reads that the generator makes of it.
#include "BuiltBlockDocuments.h"
#include "Bundle/BlockCatalog.h"
#include "Bundle/BlockDocuments.h"
#include "Lib/FxRegistry.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <typeinfo>

namespace block_data_test
{
namespace fs = std::filesystem;
using namespace bundle;

const fs::path kBlockData = MIVO_BLOCK_DATA_DIR;
const fs::path kResources = MIVO_RESOURCES_DIR;

Json::Value parse(const fs::path& file)
{
    return built_block_documents::parseJsonFile(file);
}

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Every registered id is in the checked-in data once, with a display name,
// a category, and a name (or "hidden") for every parameter.
TEST(BlockData, EveryRegisteredBlockIsNamedCategorisedAndEveryParameterCovered)
{
    DSPLib::initFactories();
    const std::vector<std::string> problems = checkBlockData(kBlockData);
    std::ostringstream shown;
    for (size_t i = 0; i < problems.size() && i < 40; ++i)
        shown << "  " << problems[i] << "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems in " << kBlockData << ", the first:\n"
                                  << shown.str();
}

// A player picks a pedal by its name alone: no two offered blocks share a
// name (case aside), and no name is another's with only a version numeral
// ("II", "III") after it, which tells nothing of what differs.
TEST(BlockData, OfferedNamesAreDistinctByMoreThanAVersionNumeral)
{
    std::vector<std::string> problems;
    std::map<std::string, std::string> byName; // lower-case name -> id
    for (const auto& [id, info] : readBlockData(kBlockData, problems))
        if (info.offered && !info.placeholder)
        {
            std::string name = info.name;
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            const auto [at, added] = byName.emplace(name, id);
            EXPECT_TRUE(added) << id << " and " << at->second << " are both named " << info.name;
        }
    for (const auto& [name, id] : byName)
        for (const char* numeral : {" ii", " iii"})
        {
            const std::string suffix(numeral);
            const std::string base = name.size() > suffix.size() ? name.substr(0, name.size() - suffix.size()) : "";
            if (name.ends_with(suffix))
            {
                EXPECT_FALSE(byName.count(base)) << id << " differs from " << byName[base] << " only by its numeral";
            }
        }
    // The data was read: some 280 pedals are offered, each sound once.
    EXPECT_GT(byName.size(), 250u);
}

// A sound is offered once: ids that create the same effect class are
// offered under one of them only, and the others name it as "sameAs" and
// carry its name, so that an amp stored with a second id shows the pedal a
// player knows.
TEST(BlockData, EachEffectIsOfferedUnderOneIdAndItsOtherIdsCarryItsName)
{
    DSPLib::initFactories();
    std::vector<std::string> problems;
    const auto data = readBlockData(kBlockData, problems);
    std::map<std::string, std::vector<std::string>> idsOfClass;
    for (const auto& id : DSPLib::GetFxIds())
    {
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        ASSERT_TRUE(fx && data.count(id)) << id;
        idsOfClass[typeid(*fx).name()].push_back(id);
    }
    size_t secondIds = 0;
    for (const auto& [effect, ids] : idsOfClass)
    {
        std::vector<std::string> offered;
        std::copy_if(ids.begin(), ids.end(), std::back_inserter(offered), [&data](const std::string& id) {
            return data.at(id).offered && !data.at(id).placeholder;
        });
        EXPECT_LE(offered.size(), 1u) << "one sound offered as " << ::testing::PrintToString(offered);
        if (offered.size() != 1)
            continue;
        for (const auto& id : ids)
            if (id != offered[0])
            {
                EXPECT_EQ(data.at(id).sameAs, offered[0]) << id;
                EXPECT_EQ(data.at(id).name, data.at(offered[0]).name) << id << " plays as " << offered[0];
                ++secondIds;
            }
    }
    EXPECT_GE(secondIds, 58u);
}

// The pedal designers' modules that play as a block of their own are
// offered under their designer's category and name; the two that take
// another module's signals (the tone stage: a delay engine's dry and echo
// pair; the side-chain mixer: the side chain) are not, nor the modular
// pedals' power stage, which plays as the distortion designer's and is
// offered as that one.
TEST(BlockData, ThePedalDesignersModulesAreOfferedUnderTheirDesigner)
{
    std::vector<std::string> problems;
    const auto data = readBlockData(kBlockData, problems);
    const struct
    {
        const char* idPrefix;
        const char* category;
        const char* namePrefix;
    } designers[] = {
        {"ZR.", "distortion-designer", "Distortion Designer: "},
        {"MivoDelay.", "delay-designer", "Delay Designer: "},
        {"MivoPedal.", "delay-designer", "Delay Designer: "},
        {"MivoMod1.", "modulation-designer", "Modulation Designer: "},
        {"MivoMod2.", "modulation-designer", "Modulation Designer: "},
    };
    const std::set<std::string> partsOnly = {"MivoDelay.ToneStage", "MivoPedal.SideChainMixer"};
    const std::map<std::string, std::string> playsAs = {{"MivoPedal.Power", "ZR.Power"}};
    size_t modules = 0;
    for (const auto& [id, info] : data)
        for (const auto& designer : designers)
            if (id.starts_with(designer.idPrefix))
            {
                ++modules;
                const auto twin = playsAs.find(id);
                if (twin != playsAs.end())
                {
                    EXPECT_FALSE(info.offered) << id;
                    EXPECT_EQ(info.sameAs, twin->second) << id;
                    EXPECT_EQ(info.category, data.at(twin->second).category) << id;
                    continue;
                }
                EXPECT_EQ(info.category, designer.category) << id;
                EXPECT_TRUE(info.name.starts_with(designer.namePrefix)) << id << ": " << info.name;
                EXPECT_EQ(info.offered, !partsOnly.count(id)) << id;
            }
    EXPECT_EQ(modules, 24u);
}

// The reader against a small folder: a second entry of an id in a regular
// file is reported, a "_" file only fills gaps, numbered names, unknown
// categories and kinds, missing and unknown parameters, face entries that
// are no visible knob or switch and a second id named unlike its twin are all reported.
TEST(BlockData, TheCheckReportsWhatThePageCouldNotShow)
{
    DSPLib::initFactories();
    ScopedTempHome home;
    const fs::path folder = home.path() / "blocks";
    write(folder / "a.json", R"([
      {"id": "ORBA.TS9", "name": "TS9", "category": "drive", "offered": true, "face": [0, 5],
       "params": {"0": {"name": "Drive"}, "1": {"name": "Parameter 2"}, "2": {"name": "3"}}},
      {"id": "TRV.TS9", "name": "Other", "category": "drive", "offered": false, "sameAs": "ORBA.TS9",
       "params": {"0": {"name": "Drive"}, "1": {"name": "Tone"}, "2": {"name": "Level"}}},
      {"id": "ORBA.Delay", "name": "Delay", "category": "echo", "offered": true,
       "params": {"0": {"name": "Time", "kind": "dial"}, "9": {"name": "Nine"}}},
      {"id": "ORBA.Fuzz", "name": "Fuzz", "category": "fuzz", "offered": true,
       "params": {"0": {"name": "Volume", "role": "level"}, "1": {"name": "Fuzz", "role": "level"}}},
      {"id": "ORBA.Octaver", "name": "Octaver", "category": "pitch", "offered": true,
       "params": {"0": {"name": "Rate", "role": "speed"}}}
    ])");
    write(folder / "b.json", R"([{"id": "ORBA.TS9", "name": "Again", "category": "drive", "params": {}},
                                 {"id": "NoSuchBlock", "name": "None", "category": "drive", "params": {}}])");
    write(folder / "_fill.json", R"([{"id": "ORBA.TS9", "name": "Filler", "category": "drive", "params": {}},
                                     {"id": "Dummy", "name": "Pass", "category": "utility", "placeholder": true,
                                      "params": {}}])");
    write(folder / "broken.json", "{ not json");

    std::vector<std::string> readProblems;
    const auto data = readBlockData(folder, readProblems);
    ASSERT_TRUE(data.count("ORBA.TS9"));
    EXPECT_EQ(data.at("ORBA.TS9").name, "TS9");
    EXPECT_EQ(data.at("Dummy").name, "Pass");

    const std::vector<std::string> problems = checkBlockData(folder);
    auto reported = [&problems](const std::string& text) {
        for (const auto& p : problems)
            if (p.find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(reported("broken.json"));
    EXPECT_TRUE(reported("b.json: ORBA.TS9 is given twice"));
    EXPECT_FALSE(reported("_fill.json: ORBA.TS9"));
    EXPECT_TRUE(reported("NoSuchBlock is not a registered id"));
    EXPECT_TRUE(reported("ORBA.TS9: parameter 1 has no name"));
    EXPECT_TRUE(reported("ORBA.TS9: parameter 2 has no name"));
    EXPECT_FALSE(reported("ORBA.TS9: parameter 0"));
    EXPECT_TRUE(reported("ORBA.TS9: face entry 5 is no visible knob or switch"));
    EXPECT_TRUE(reported("TRV.TS9: \"sameAs\""));
    EXPECT_FALSE(reported("face entry 0"));
    EXPECT_TRUE(reported("ORBA.Delay"));                   // the unknown kind drops the entry
    EXPECT_TRUE(reported("ORBA.Fuzz: the role \"level\" is given twice"));
    EXPECT_TRUE(reported("ORBA.Octaver: parameter 0 has the unknown role \"speed\""));
    EXPECT_TRUE(reported("Dummy: parameter 0 has no entry"));
    EXPECT_TRUE(reported("AC Boost: no entry"));
}

// Each registered id has its document with every parameter as a control and
// the index lists every id; an id the data misses keeps the registry's own
// parameter names, so nothing is lost while the data is incomplete.
TEST(BlockData, EveryRegisteredIdHasItsDocumentAndIsInTheIndex)
{
    DSPLib::initFactories();
    const fs::path blocks = kResources / "HTML/Config/blocks";
    const Json::Value index = parse(blocks / "index.json");
    std::set<std::string> listed;
    for (const auto& entry : index["blocks"])
    {
        listed.insert(entry["id"].asString());
        EXPECT_FALSE(entry["name"].asString().empty()) << entry["id"];
    }
    for (const auto& id : DSPLib::GetFxIds())
    {
        EXPECT_TRUE(listed.count(id)) << id;
        const Json::Value doc = parse(blocks / (id + ".json"));
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        ASSERT_TRUE(fx) << id;
        ASSERT_EQ(doc["data"]["controls"].size(), static_cast<unsigned>(fx->getNumParameters())) << id;
        for (int i = 0; i < fx->getNumParameters(); ++i)
        {
            const Json::Value& control = doc["data"]["controls"][i];
            EXPECT_EQ(control["pid"].asInt(), i) << id;
            if (!control["hidden"].asBool())
            {
                EXPECT_FALSE(control["name"].asString().empty()) << id << " " << i;
            }
        }
        // The pedal's face in the chain: up to three of its visible knobs and switches.
        const Json::Value& face = doc["data"]["face"];
        EXPECT_TRUE(face.isArray() && face.size() <= kPedalFaceKnobs) << id;
        for (const auto& pid : face)
        {
            const Json::Value& control = doc["data"]["controls"][pid.asInt()];
            const std::string kind = control["kind"].asString();
            EXPECT_TRUE(!control["hidden"].asBool() && (kind == "knob" || kind == "switch")) << id << " " << pid;
        }
    }
}

// Every model of the preamp and power-amp families names the controls the
// factory faces carry by their role, so a face knob follows a model swap to
// the control that does its job (the blues power amp's bright shelf stands
// where the others' presence does).
TEST(BlockData, EveryAmpModelGivesItsFaceControlsTheirRoles)
{
    const fs::path blocks = kResources / "HTML/Config/blocks";
    const std::map<std::string, std::vector<std::string>> kFamilies = {
        {"gain level", {"mivo.preamp", "mivo.crunchpreamp", "mivo.glassypreamp", "mivo.metalpreamp",
                        "mivo.basspreamp", "mivo.bluespreamp"}},
        {"master presence", {"mivo.poweramp", "mivo.crunchpoweramp", "mivo.glassypoweramp", "mivo.metalpoweramp",
                             "mivo.basspoweramp", "mivo.bluespoweramp"}},
    };
    for (const auto& [roles, ids] : kFamilies)
        for (const auto& id : ids)
        {
            const Json::Value doc = parse(blocks / (id + ".json"));
            std::multiset<std::string> given;
            for (const auto& control : doc["data"]["controls"])
                if (control.isMember("role"))
                {
                    EXPECT_FALSE(control["hidden"].asBool()) << id << " " << control["pid"];
                    given.insert(control["role"].asString());
                }
            std::string joined;
            for (const auto& role : given)
                joined += (joined.empty() ? "" : " ") + role;
            EXPECT_EQ(joined, roles) << id;
        }
}

// A switch's and a choice's stops are values that read differently in the
// block, in the order of their words.
TEST(BlockData, SwitchAndChoiceStopsReadAsDifferentSettings)
{
    DSPLib::initFactories();
    ScopedTempHome home;
    const fs::path folder = home.path() / "blocks";
    write(folder / "a.json", R"([{"id": "ORBA.Delay", "name": "Delay", "category": "delay", "offered": true,
       "params": {"0": {"name": "Time"}, "1": {"name": "Feedback"}, "2": {"name": "Level"}, "3": {"name": "Tone"},
                  "4": {"name": "Sync", "kind": "choice", "choices": ["Tempo", "Free"]}}}])");
    std::map<std::string, BlockInfo> catalog = blockCatalog(folder);
    writeBlockDocuments(home.path() / "Config", catalog);
    const Json::Value doc = parse(home.path() / "Config/blocks/ORBA.Delay.json");
    const Json::Value& sync = doc["data"]["controls"][4];
    EXPECT_EQ(sync["kind"].asString(), "choice");
    ASSERT_EQ(sync["choices"].size(), 2u);
    EXPECT_EQ(sync["choices"][0]["text"].asString(), "Tempo");
    std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx("ORBA.Delay"));
    EXPECT_NE(fx->getParameterText(4, sync["choices"][0]["value"].asFloat()),
              fx->getParameterText(4, sync["choices"][1]["value"].asFloat()));
    // Missing from the data: the registry's own names under the id.
    const Json::Value other = parse(home.path() / "Config/blocks/ORBA.TS9.json");
    EXPECT_EQ(other["data"]["name"].asString(), "ORBA.TS9");
    EXPECT_EQ(other["data"]["controls"].size(), 3u);
}
} // namespace block_data_test
