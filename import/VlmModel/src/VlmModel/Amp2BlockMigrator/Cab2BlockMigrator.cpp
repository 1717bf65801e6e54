/*
 * Rewrites the first old cabinet block in place under its new id, leaving its other members alone.
 * The old parameters are copied aside, translated one by one to the new numbering, and then joined
 * by fixed values for the settings the old block did not have. Without such a block the document
 * stays as it was.
 */
#include "VlmModel/Amp2BlockMigrator/BlockMigratorHelper.h"
#include "VlmModel/Amp2BlockMigrator/BlockMigrators.h"
#include "VlmModel/Amp2BlockMigrator/MicrophonePositionLaw.h"

#include "VlmModel/BlockModel.h"

#include "Log/VlmLog.h"

#include <cfloat>
#include <cmath>

namespace MivoAmp2
{
namespace
{
// Microphone 1's type: the old choice between two microphones.
double microphoneTypeOf(const Json::Value& oldChoice)
{
    // Tests for zero: choice 0 gives 0.001 and choice 1 gives 0.004. A missing value reads as 0.
    return std::fabs(oldChoice.asFloat()) < FLT_MIN ? 0.001 : 0.004;
}
} // namespace

bool Cab2BlockMigrator::Migrate(const std::string&, Json::Value& document) const
{
    const BlockMigratorHelper helper;
    Json::Value* block = helper.GetBlock(document, BlockModel::BLOCK_NAME_TABLE.at(BlockModel::CAB));
    if (!block)
        return false;
    VLM_LOG(kVlmLogLog, "cab = %s", block->toStyledString().c_str());

    (*block)["id"] = BlockModel::BLOCK_NAME_TABLE.at(BlockModel::CAB2);
    // Must be a copy, since the next statement empties the "params" it is read from.
    const Json::Value old = (*block)["params"];
    Json::Value& params = (*block)["params"] = Json::Value(Json::arrayValue);
    VLM_LOG(kVlmLogLog, "tmp = %s", old.toStyledString().c_str());

    // Worked out before the loop because the position depends on old parameters 3 and 4 together,
    // whatever their order in the list.
    const MicrophoneOnePosition position =
        microphoneOnePositionOf(helper.GetParamValueById(old, 3).asFloat(), helper.GetParamValueById(old, 4).asFloat());

    int dropped = 0;
    for (Json::Value::ArrayIndex i = 0; i < old.size(); ++i)
    {
        const Json::Value& element = old[i];
        // Entries that are not objects or have no "id" get -1 and are counted as dropped.
        const int id = element.isObject() && element.isMember("id") ? element["id"].asInt() : -1;
        const Json::Value& value = element.isObject() ? element["value"] : Json::Value::nullSingleton();
        switch (id)
        {
        case 0: params.append(paramElement(0, value)); break;
        case 1: params.append(paramElement(4, microphoneTypeOf(value))); break;
        // Maps -1 to 1 onto 0 to 1: -1 becomes 0 and 0 becomes 0.5.
        case 2: params.append(paramElement(2, value.asDouble() * 0.5 + 0.5)); break;
        case 3: params.append(paramElement(7, jsonDoubleOf(position.parameter7))); break;
        case 4: params.append(paramElement(8, 0.5)); break;
        // Old parameter 5 only decides whether 9 is written; its own value is not used.
        case 5: params.append(paramElement(9, jsonDoubleOf(position.parameter9))); break;
        // The old block had no other parameters; the new numbering has no
        // place for them.
        default: ++dropped; break;
        }
    }
    if (dropped > 0)
        VLM_LOG(kVlmLogLog, "cab: %d parameters without a place in mivo.cab2 dropped", dropped);

    // Closed back off, unmuted, microphone 1 at level 0.75; microphone 2 off.
    params.append(paramElement(1, 0));
    params.append(paramElement(3, 0));
    params.append(paramElement(5, 0.75));
    params.append(paramElement(6, 0));
    const double microphoneTwo[] = {0.0, 0.75, 0.0, 0.8, 0.5, 0.1};
    for (int i = 0; i < 6; ++i)
        params.append(paramElement(10 + i, microphoneTwo[i]));

    VLM_LOG(kVlmLogLog, "cab = %s", block->toStyledString().c_str());
    return true;
}
} // namespace MivoAmp2
