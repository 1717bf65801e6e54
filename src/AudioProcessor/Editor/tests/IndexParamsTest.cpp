// Every command that takes an index, a position, a slot or a category number
// reads it one way (vlm::commands::indexParam): a missing key, null, a
// fraction, a text, a boolean or an array is no index, never index 0, and the
// command refuses it and changes nothing. 2.0 is the index 2.
#include "EditorFixture.h"

#include "Helper/MivoAmp2Helper.h"
#include "Library/PresetList.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/AppModel.h"
#include "VlmModel/ProjectModel.h"
#include "VlmModel/SigPathModel.h"

#include <filesystem>
#include <functional>
#include <set>

namespace index_params_test
{
namespace fs = std::filesystem;

using IndexParams = EditorFixture;

// What the commands below could change: the current amp (its chain with the
// knobs and the noise gate, its panel), the amp library's lists and the saved
// snapshots.
struct State
{
    Json::Value amp;
    Json::Value amps;
    std::set<std::string> snapshots;

    bool operator==(const State& other) const
    {
        return amp == other.amp && amps == other.amps && snapshots == other.snapshots;
    }
};

TEST_F(IndexParams, EveryCommandRefusesWhatIsNoIndexAndChangesNothing)
{
#ifndef MIVO_RESOURCES_DIR
    GTEST_SKIP() << "needs the factory content, generated only in the full build";
#endif
    SigPathModel& chain = processor.getSigPathModel();
    ASSERT_GE(chain.blockCount(), 2);
    const std::string block = chain.nthBlock(0)->getStr("id");
    PresetList& library = processor.getPresetManager().getPresetList();
    const Json::Value amps = library.getAmpsList();
    std::string category;
    for (const Json::Value& id : amps)
        if (category.empty() && library.ampsOfCategory(library.getAmpCategory(id.asString())).size() >= 2)
            category = library.getAmpCategory(id.asString());
    ASSERT_FALSE(category.empty());
    const std::string amp = library.getAmpIdWithPos(category, 1);
    const fs::path snaps = fs::path(MivoAmp2HelperInstance().docPath()) / "snap";
    const auto state = [&] {
        State now{processor.GetAppModel().project()->amp2()->serializeToJson(), library.getAmpsList(), {}};
        std::error_code absent;
        for (const fs::directory_entry& entry : fs::directory_iterator(snaps, absent))
            now.snapshots.insert(entry.path().filename().string());
        return now;
    };

    struct Command
    {
        const char* name;
        const char* key;          // the index's key
        Json::Value others;       // the command's other parameters
        Json::Value refused;      // the answer to what is no index
        bool optional = false;    // a missing key or null has a meaning of its own
    };
    const auto with = [](std::initializer_list<std::pair<const char*, Json::Value>> members) {
        Json::Value params(Json::objectValue);
        for (const auto& [key, value] : members)
            params[key] = value;
        return params;
    };
    Json::Value notLoaded(Json::objectValue);
    notLoaded["result"] = false;
    const Command commands[] = {
        {"Fx.SetParameter", "index", with({{"id", block}, {"value", 0.123}}), false},
        {"Fx.GetParameter", "index", with({{"id", block}}), Json::Value()},
        {"Fx.GetParameterText", "index", with({{"id", block}}), Json::Value()},
        {"Fx.GetRealtimeFloatDataOfIndex", "index", with({{"id", block}}), Json::Value()},
        {"Fx.GetRealtimeData", "index", with({{"id", block}}), Json::Value()},
        {"Fx.GetBinaryData", "index", with({{"id", block}}), Json::Value()},
        {"Fx.Id", "index", with({}), Json::Value()},
        {"NoiseGate.SetParameter", "id", with({{"value", 0.123}}), Json::Value()},
        {"SigPath.GetFxOnPath", "index", with({}), Json::Value()},
        {"SigPath.ExchangeFx", "index1", with({{"index2", 1}}), Json::Value()},
        {"SigPath.ExchangeFx", "index2", with({{"index1", 1}}), Json::Value()},
        {"FileSystem.SaveQuickSnap", "index", with({}), false},
        {"FileSystem.LoadQuickSnap", "index", with({}), notLoaded},
        {"AudioProcessorManager.GetAmpIdWithPos", "pos", with({{"category", category}}), ""},
        {"AudioProcessorManager.ChangeAmpOrder", "from", with({{"category", category}, {"to", 1}}), false},
        {"AudioProcessorManager.ChangeAmpOrder", "to", with({{"category", category}, {"from", 1}}), false},
        {"AudioProcessorManager.CopyPreset", "toPos", with({{"id", amp}, {"toCategory", category}}), false},
        {"AudioProcessorManager.MovePreset", "toPos", with({{"id", amp}, {"toCategory", category}}), false, true},
        {"AudioProcessorManager.SetKnobsOfCurrentAmp", "index", with({{"id", "res"}, {"value", "x"}}), Json::Value(),
         true},
        {"IRLoader.GetIRFileListByCategory", "index", with({}), Json::Value()},
        {"IRLoader.CheckIrFileFormatByCategory", "category_idx", with({}), Json::Value()},
    };
    const Json::Value noIndex[] = {Json::Value(), Json::Value(1.9), Json::Value(0.5), Json::Value("1"),
                                   Json::Value(true), Json::Value(Json::arrayValue), Json::Value(1e10)};
    const State before = state();
    for (const Command& c : commands)
    {
        std::vector<Json::Value> sent;
        if (!c.optional)
            sent.push_back(c.others); // the key left out
        for (const Json::Value& value : noIndex)
            if (!c.optional || !value.isNull())
            {
                sent.push_back(c.others);
                sent.back()[c.key] = value;
            }
        for (const Json::Value& params : sent)
        {
            EXPECT_EQ(call(c.name, params), c.refused) << c.name << " " << params;
            EXPECT_TRUE(state() == before) << c.name << " " << params;
        }
    }

    // A whole number written as 2.0 is the index 2.
    EXPECT_EQ(call("Fx.Id", with({{"index", 1.0}})), chain.nthBlock(1)->getStr("id"));
    EXPECT_EQ(call("AudioProcessorManager.GetAmpIdWithPos", with({{"category", category}, {"pos", 1.0}})),
              library.getAmpIdWithPos(category, 1));
}
} // namespace index_params_test
