#include "VlmModel/Amp2BlockMigrator/CabAMCombineMigrationHelper.h"

#include "VlmModel/Amp2BlockMigrator/BlockMigratorHelper.h"
#include "VlmModel/Amp2BlockMigrator/MicrophonePositionLaw.h"

#include "VlmModel/BlockModel.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace MivoAmp2
{
namespace
{
const char* const kCombinedBlockId = "mivo.CabAMCombine";

// The combined block's parameters, read as the JSON library reads floats
// (absent reads as 0).
class CombinedParams
{
public:
    explicit CombinedParams(const Json::Value& params) : m_params(params) {}

    Json::Value value(int id) const { return BlockMigratorHelper().GetParamValueById(m_params, id); }
    float at(int id) const { return value(id).asFloat(); }

private:
    const Json::Value& m_params;
};

// [{"id": 0, "value": values[0]}, ...], each float stored as a JSON double.
Json::Value numberedParams(const std::vector<float>& values)
{
    Json::Value params(Json::arrayValue);
    for (std::size_t id = 0; id < values.size(); ++id)
        params.append(paramElement(static_cast<int>(id), jsonDoubleOf(values[id])));
    return params;
}

Json::Value irLoaderParams(const CombinedParams& old)
{
    std::vector<float> values;
    for (int id = 12; id <= 18; ++id)
        values.push_back(old.at(id));
    values.push_back(1.0f);  // the full response length
    values.push_back(-1.0f); // no sample rate given
    return numberedParams(values);
}

Json::Value cabinetParams(const CombinedParams& old)
{
    const MicrophoneOnePosition position = microphoneOnePositionOf(old.at(3), old.at(4));
    const float microphoneType = std::fabs(old.at(1)) < FLT_MIN ? 0.001f : 0.004f;
    // Ids 0 to 15 are the cabinet's own (microphone 2 off and muted); 16 to
    // 21 carry the old tone-matching settings, which the cabinet ignores.
    // clang-format off
    return numberedParams({
        old.at(0), 0.0f, old.at(2) * 0.5f + 0.5f, 0.0f,                    // 0 to 3
        microphoneType, 0.75f, 0.0f, position.parameter7, 0.5f, position.parameter9, // 4 to 9
        0.0f, 0.75f, 1.0f, 0.8f, 0.5f, 0.1f,                                // 10 to 15
        old.at(6), old.at(7), old.at(8), old.at(9), old.at(10), -1.0f});    // 16 to 21
    // clang-format on
}

// Null when the combined block holds no filter.
Json::Value toneMatchingParams(const CombinedParams& old, bool irLoaderRoad)
{
    const Json::Value fir = old.value(100);
    if (fir.empty())
        return Json::Value();
    const std::vector<int> sources =
        irLoaderRoad ? std::vector<int>{1, 2, 3, 6, 7, 8, 9, 10} : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};

    Json::Value params(Json::arrayValue);
    params.append(paramElement(0, fir));
    for (std::size_t i = 0; i < sources.size(); ++i)
        params.append(paramElement(static_cast<int>(i) + 1, jsonDoubleOf(old.at(sources[i]))));
    params.append(paramElement(9, -1)); // no rate given for the filter
    // The command "apply the filter" (400 / 1000); documents keep parameter
    // 0's command under id 100 because id 0 holds the coefficients.
    params.append(paramElement(100, jsonDoubleOf(0.4f)));
    return params;
}
} // namespace

Json::Value CabAMCombineMigrationHelper::CreateDefaulfBlockItem(const std::string& blockId, const Json::Value& params)
{
    Json::Value item(Json::objectValue);
    item["id"] = blockId;
    item["isActive"] = true;
    item["name"] = "Untitled";
    item["params"] = params;
    return item;
}

Json::Value CabAMCombineMigrationHelper::operator()(const Json::Value& document) const
{
    Json::Value items = document["sigPath"]["blocks"]["items"];
    if (items.isNull())
        items = Json::Value(Json::arrayValue);

    const Json::Value& reading = items; // reads "id" without creating it
    const Json::Value* combined = nullptr;
    for (Json::Value::ArrayIndex i = 0; i < reading.size() && !combined; ++i)
        if (reading[i]["id"] == kCombinedBlockId)
            combined = &reading[i];
    if (!combined)
        return Json::Value();

    const CombinedParams old((*combined)["params"]);
    const bool irLoaderRoad = old.value(11).asInt() != 0;
    const Json::Value cabinetEntry =
        irLoaderRoad
            ? CreateDefaulfBlockItem(BlockModel::BLOCK_NAME_TABLE.at(BlockModel::IR_LOADER), irLoaderParams(old))
            : CreateDefaulfBlockItem(BlockModel::BLOCK_NAME_TABLE.at(BlockModel::CAB2), cabinetParams(old));
    const Json::Value matchEntry = CreateDefaulfBlockItem(BlockModel::BLOCK_NAME_TABLE.at(BlockModel::TONE_MATCHING),
                                                          toneMatchingParams(old, irLoaderRoad));

    // Every combined block takes the one cabinet entry built from the first.
    for (Json::Value::ArrayIndex i = 0; i < items.size(); ++i)
        if (reading[i]["id"] == kCombinedBlockId)
            items[i] = cabinetEntry;
    items.append(matchEntry);

    Json::Value migrated = document;
    migrated["sigPath"]["blocks"]["items"] = items;
    return migrated;
}
} // namespace MivoAmp2
