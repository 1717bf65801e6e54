/*
 * Writes the block catalogue as JSON, one document per effect and an index of them all. For each
 * id writeBlockDocuments creates the effect, and controlOf joins the catalogue's description with
 * what that effect answers: its current value, a knob's range and, through stopValues, the value
 * behind each stop. An id whose effect cannot be created appears in neither place.
 */
#include "Bundle/BlockDocuments.h"

#include "Bundle/BundleFiles.h"
#include "Core/FxBase.h"
#include "Lib/FxRegistry.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace bundle
{
namespace
{
// Rounding after widening to double removes the float's tail: 0.1f widens to about 0.1000000015,
// becomes 100 after scaling and rounding, and is written as 0.1.
double thousandths(float value)
{
    return std::round(static_cast<double>(value) * 1000.0) / 1000.0;
}

// A unit's letters ("Hz", "ms", "dB"), plain ASCII.
std::string asciiOf(const wchar_t* text)
{
    // The text must not be null and must end with a zero. Each character is cut to one byte, so
    // only ASCII comes through unchanged.
    std::string out;
    for (; *text != L'\0'; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Where the stops of a switch or choice of `count` positions lie: the
// effect's own list when it gives one, else index x 0.001 (how a discrete
// choice travels) when every stop reads differently, else spread over 0..1.
std::vector<float> stopValues(IFxCommon& fx, int index, size_t count)
{
    // The effect's list counts only with type 1 and exactly one value per stop; four values for
    // three words are ignored.
    const auto [type, listed] = fx.getParameterTypeAndValueList(index);
    if (type == 1 && listed.size() == count)
        return listed;
    // A set drops equal texts, so the sizes match only when each value reads differently.
    auto distinct = [&](const std::vector<float>& values) {
        std::set<std::wstring> texts;
        for (float v : values)
            texts.insert(fx.getParameterText(index, v));
        return texts.size() == values.size();
    };
    // For three stops the candidates are 0, 0.001, 0.002 and 0, 0.5, 1. A single stop gets 0,
    // which avoids dividing by zero.
    std::vector<float> byThousandths, spread;
    for (size_t i = 0; i < count; ++i)
    {
        byThousandths.push_back(static_cast<float>(i) * 0.001f);
        spread.push_back(count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f);
    }
    return distinct(byThousandths) ? byThousandths : spread;
}

Json::Value controlOf(IFxCommon& fx, int index, const ParameterInfo& param)
{
    Json::Value control;
    control["pid"] = index;
    control["name"] = param.name;
    control["kind"] = param.kind;
    control["hidden"] = param.hidden;
    if (!param.role.empty())
        control["role"] = param.role;
    // The caller passes a newly created effect, so its current value is the default. This must be
    // read before anything sets a parameter.
    control["default"] = thousandths(fx.getParameter(index));
    // Set for every control, so knobs and hidden parameters carry an empty list rather than no
    // key.
    control["choices"] = Json::Value(Json::arrayValue);
    if (param.kind == "knob" && !param.hidden)
    {
        // A knob travels 0..1 unless the effect keeps the value in its
        // physical unit (or as a code beyond 1): then its rows give the range.
        const ParameterRange range = parameterRangeOf(fx, index);
        if (range.inUnit || range.low != 0.0f || range.high != 1.0f)
        {
            // operator[] creates the member and returns a reference, so the lines below fill it in
            // place.
            Json::Value& travel = control["range"];
            travel["low"] = thousandths(range.low);
            travel["high"] = thousandths(range.high);
            travel["unit"] = asciiOf(range.unit);
            travel["travel"] = range.logTravel ? "log" : "linear";
        }
    }
    if (param.hidden || param.kind == "knob")
        return control;
    // A switch needs exactly two words; with any other number it gets Off and On. A choice keeps
    // its own words.
    std::vector<std::string> words = param.choices;
    if (param.kind == "switch" && words.size() != 2)
        words = {"Off", "On"};
    // A switch is off at 0 and on at 1 unless the data says otherwise.
    const std::vector<float> values = param.values.size() == words.size() ? param.values
                                      : param.kind == "switch"           ? std::vector<float>{0.0f, 1.0f}
                                                                          : stopValues(fx, index, words.size());
    for (size_t i = 0; i < words.size(); ++i)
    {
        Json::Value choice;
        choice["value"] = thousandths(values[i]);
        choice["text"] = words[i];
        control["choices"].append(choice);
    }
    return control;
}
} // namespace

void writeBlockDocuments(const std::filesystem::path& config, const std::map<std::string, BlockInfo>& catalog)
{
    const std::filesystem::path folder = config / "blocks";
    Json::Value index;
    index["blocks"] = Json::Value(Json::arrayValue);
    // The map is ordered by id, so the index lists the blocks in the same order on each run.
    for (const auto& [id, info] : catalog)
    {
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        if (!fx)
            continue;
        Json::Value doc;
        Json::Value& data = doc["data"];
        data["blockId"] = id;
        data["name"] = info.name;
        data["category"] = info.category;
        data["offered"] = info.offered;
        data["placeholder"] = info.placeholder;
        data["controls"] = Json::Value(Json::arrayValue);
        for (const auto& [pid, param] : info.params)
            data["controls"].append(controlOf(*fx, pid, param));
        data["face"] = Json::Value(Json::arrayValue);
        // Stores the face already worked out, so a block without one in the data still lists its
        // first visible knobs.
        for (const int pid : pedalFace(info))
            data["face"].append(pid);
        writeJson(folder / (id + ".json"), doc);

        Json::Value entry;
        entry["id"] = id;
        entry["name"] = info.name;
        entry["category"] = info.category;
        entry["offered"] = info.offered;
        entry["placeholder"] = info.placeholder;
        if (!info.sameAs.empty())
            entry["sameAs"] = info.sameAs;
        index["blocks"].append(entry);
    }
    // Written after all the block documents. A failed write throws, so an error on the way leaves
    // the index unwritten.
    writeJson(folder / "index.json", index);
}
} // namespace bundle
