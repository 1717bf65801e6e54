/*
 * Turns a folder of JSON files into block descriptions and joins them with the effect registry.
 * readBlockData takes the files in a fixed order, lets readEntry and readParameter check each
 * entry, and keeps the first accepted one for an id. blockCatalog then walks the registered ids
 * and completes the data with the registry's parameter names, while checkBlockData compares the
 * same two sources and reports the differences as text. Parsed data is not kept between calls, so
 * both read the folder anew.
 */
#include "Bundle/BlockCatalog.h"

#include "Lib/FxRegistry.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace bundle
{
namespace
{
// Matched exactly, letter case included. readEntry accepts a category outside this list, so it
// still reaches the catalogue; checkBlockData reports it.
constexpr const char* kCategories[] = {
    "drive", "fuzz", "boost", "distortion-designer", "dynamics", "gate", "eq", "wah", "pitch", "chorus",
    "flanger-phaser", "tremolo-rotary", "modulation-designer", "delay", "delay-designer", "reverb", "amp",
    "cabinet", "utility"};
// Stricter than the categories: an unknown role makes readParameter fail, and the whole entry is
// dropped with it.
constexpr const char* kRoles[] = {"gain", "level", "presence", "master"};

// Looks only at the folder itself, not at its subfolders. The order decides which entry wins in
// readBlockData: "_a.json", "b.json" and "c.json" come back as b, c, _a.
std::vector<std::filesystem::path> dataFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range, so the result is
    // an empty list and not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Sorted, with the gap-filling "_" files last.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        // If just one name starts with "_", a goes first exactly when b is that one; otherwise the
        // names decide. Directory order is unspecified, so the sort is what makes the winner of a
        // duplicate repeatable.
        const bool fillA = a.filename().string().starts_with("_"), fillB = b.filename().string().starts_with("_");
        return fillA != fillB ? fillB : a.filename() < b.filename();
    });
    return files;
}

bool parseFile(const std::filesystem::path& file, Json::Value& out, std::string& errors)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        errors = "cannot be read";
        return false;
    }
    Json::CharReaderBuilder builder;
    return Json::parseFromStream(builder, in, &out, &errors);
}

// Stops at the first fault and returns false. `problem` is then the end of a sentence that
// readEntry begins with the id and the parameter's index.
bool readParameter(const Json::Value& value, ParameterInfo& param, std::string& problem)
{
    if (!value.isObject())
    {
        problem = "is not an object";
        return false;
    }
    param.described = true;
    // asBool throws on a string, so the type is tested first: anything but a JSON boolean counts
    // as not hidden.
    param.hidden = value.get("hidden", false).isBool() && value.get("hidden", false).asBool();
    // A hidden parameter needs no name, and its other keys are not read: it keeps the kind "knob"
    // and has no role.
    if (param.hidden)
        return true;
    if (!value["name"].isString())
    {
        problem = "has neither a name nor \"hidden\"";
        return false;
    }
    param.name = value["name"].asString();
    if (value.isMember("kind"))
        param.kind = value["kind"].asString();
    if (param.kind != "knob" && param.kind != "switch" && param.kind != "choice")
    {
        problem = "has the unknown kind \"" + param.kind + "\"";
        return false;
    }
    if (value.isMember("role"))
    {
        param.role = value["role"].asString();
        if (std::find(std::begin(kRoles), std::end(kRoles), param.role) == std::end(kRoles))
        {
            problem = "has the unknown role \"" + param.role + "\"";
            return false;
        }
    }
    // A missing key reads as null, and looping over null does nothing, so both lists may stay
    // empty.
    for (const auto& choice : value["choices"])
        param.choices.push_back(choice.asString());
    for (const auto& stop : value["values"])
        param.values.push_back(stop.asFloat());
    // Values are optional, but must pair up with the stops when given: a switch needs two even
    // without words, a choice of three words needs three.
    if (!param.values.empty() && param.values.size() != (param.kind == "switch" ? 2u : param.choices.size()))
    {
        problem = "has not one value per stop";
        return false;
    }
    if (param.kind == "choice" && param.choices.size() < 2)
    {
        problem = "is a choice without its words";
        return false;
    }
    return true;
}

// One bad parameter or face index rejects the whole entry. `info` may be partly filled by then, so
// it is usable only after true.
bool readEntry(const Json::Value& entry, BlockInfo& info, std::string& problem)
{
    if (!entry.isObject() || !entry["id"].isString())
    {
        problem = "an entry without an \"id\"";
        return false;
    }
    info.id = entry["id"].asString();
    // Missing keys read as null, which converts to an empty string or to false. They are therefore
    // optional here; checkBlockData reports an empty name or category.
    info.name = entry["name"].asString();
    info.category = entry["category"].asString();
    info.offered = entry["offered"].asBool();
    info.placeholder = entry["placeholder"].asBool();
    info.note = entry["note"].asString();
    info.sameAs = entry["sameAs"].asString();
    info.described = true;
    // The order given is kept. Whether the indices exist is left to checkBlockData, since the
    // effect is not known here.
    for (const auto& index : entry["face"])
    {
        if (!index.isInt())
        {
            problem = info.id + ": \"face\" holds something other than parameter indices";
            return false;
        }
        info.face.push_back(index.asInt());
    }
    // A missing "params" is null, which has no member names, so the loop below does not run.
    const Json::Value& params = entry["params"];
    if (!params.isNull() && !params.isObject())
    {
        problem = info.id + ": \"params\" is not an object";
        return false;
    }
    for (const auto& key : params.getMemberNames())
    {
        // JSON keys are text, so the index is parsed from it: "12" gives 12, while "-1" and "1a"
        // are refused. containsOnly also holds for an empty string, hence the second test.
        const juce::String text(key);
        if (!text.containsOnly("0123456789") || text.isEmpty())
        {
            problem = info.id + ": parameter \"" + key + "\" is not an index";
            return false;
        }
        ParameterInfo param;
        std::string why;
        if (!readParameter(params[key], param, why))
        {
            problem = info.id + ": parameter " + key + " " + why;
            return false;
        }
        info.params[text.getIntValue()] = param;
    }
    return true;
}

// True for names that tell a player nothing: "", "3", "Parameter 3" and "parameter3" match, "Drive
// 2" does not.
bool isBareOrNumbered(const std::string& name)
{
    static const std::regex numbered(R"(^\s*(Parameter\s*)?\d+\s*$)", std::regex::icase);
    return juce::String(name).trim().isEmpty() || std::regex_match(name, numbered);
}

// An effect that cannot be created counts as having no parameters, so checkBlockData reports each
// index described for it as not existing.
int parameterCount(const std::string& id)
{
    std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
    return fx ? fx->getNumParameters() : 0;
}
} // namespace

bool isKnownCategory(const std::string& category)
{
    return std::find(std::begin(kCategories), std::end(kCategories), category) != std::end(kCategories);
}

// A face from the data is returned as it is, even when longer than kPedalFaceKnobs. Otherwise the
// map's ascending order picks the knobs: with 0 hidden, 2 a switch and 1, 3, 4, 5 knobs, the face
// is 1, 3, 4.
std::vector<int> pedalFace(const BlockInfo& info)
{
    if (!info.face.empty())
        return info.face;
    std::vector<int> face;
    for (const auto& [index, param] : info.params)
        if (!param.hidden && param.kind == "knob" && face.size() < kPedalFaceKnobs)
            face.push_back(index);
    return face;
}

// Appends to `problems` without clearing it. A file that does not parse is skipped whole, a faulty
// entry alone.
std::map<std::string, BlockInfo> readBlockData(const std::filesystem::path& folder, std::vector<std::string>& problems)
{
    std::map<std::string, BlockInfo> blocks;
    for (const auto& file : dataFiles(folder))
    {
        const std::string fileName = file.filename().string();
        const bool fillsGaps = fileName.starts_with("_");
        Json::Value entries;
        std::string errors;
        if (!parseFile(file, entries, errors) || !entries.isArray())
        {
            problems.push_back(fileName + ": not a JSON array of entries " + errors);
            continue;
        }
        for (const auto& entry : entries)
        {
            BlockInfo info;
            std::string problem;
            if (!readEntry(entry, info, problem))
            {
                problems.push_back(fileName + ": " + problem);
                continue;
            }
            info.source = fileName;
            // The first entry stays. Since the "_" files come last, their repeats are expected and
            // pass silently; a repeat in another file is reported, even within one file.
            if (blocks.count(info.id))
            {
                if (!fillsGaps)
                    problems.push_back(fileName + ": " + info.id + " is given twice (also in " +
                                       blocks[info.id].source + ")");
                continue;
            }
            blocks[info.id] = info;
        }
    }
    return blocks;
}

std::map<std::string, BlockInfo> blockCatalog(const std::filesystem::path& folder)
{
    // Collected because readBlockData needs the list, then dropped: a faulty entry simply falls
    // back to the registry's names here.
    std::vector<std::string> problems;
    std::map<std::string, BlockInfo> data = readBlockData(folder, problems);
    std::map<std::string, BlockInfo> catalog;
    for (const auto& id : DSPLib::GetFxIds())
    {
        BlockInfo info;
        if (auto found = data.find(id); found != data.end())
            info = found->second;
        info.id = id;
        if (info.name.empty())
            info.name = id;
        // Created only to ask for its parameter count and names. Parameters added from it keep the
        // defaults of ParameterInfo: visible knobs, not described.
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        // Parameters the data does not name keep the registry's own name.
        for (int index = 0; fx && index < fx->getNumParameters(); ++index)
            if (!info.params.count(index))
                info.params[index].name = juce::String(fx->getParameterName(index).c_str()).toStdString();
        // Drops indices the effect does not have, so later code can ask the effect about each one
        // left: with four parameters, entries 4 and 5 go. Without an effect all are dropped. erase
        // returns the next iterator, so the loop must not advance by itself.
        for (auto it = info.params.begin(); it != info.params.end();)
            it = fx && it->first < fx->getNumParameters() ? std::next(it) : info.params.erase(it);
        catalog[id] = info;
    }
    return catalog;
}

// The list starts with the reading problems, then the unregistered ids, then the findings per id
// in registry order. A rejected entry can show up twice, once for its fault and once as "no
// entry".
std::vector<std::string> checkBlockData(const std::filesystem::path& folder)
{
    std::vector<std::string> problems;
    const std::map<std::string, BlockInfo> data = readBlockData(folder, problems);
    const std::vector<std::string> ids = DSPLib::GetFxIds();
    const std::set<std::string> registered(ids.begin(), ids.end());
    for (const auto& [id, info] : data)
        if (!registered.count(id))
            problems.push_back(info.source + ": " + id + " is not a registered id");
    for (const auto& id : ids)
    {
        const auto found = data.find(id);
        if (found == data.end())
        {
            problems.push_back(id + ": no entry");
            continue;
        }
        const BlockInfo& info = found->second;
        if (isBareOrNumbered(info.name))
            problems.push_back(id + ": no display name");
        if (!isKnownCategory(info.category))
            problems.push_back(id + ": unknown category \"" + info.category + "\"");
        if (info.placeholder && info.offered)
            problems.push_back(id + ": a placeholder is offered");
        const int count = parameterCount(id);
        for (int index = 0; index < count; ++index)
        {
            const auto param = info.params.find(index);
            if (param == info.params.end())
                problems.push_back(id + ": parameter " + std::to_string(index) + " has no entry");
            else if (!param->second.hidden && isBareOrNumbered(param->second.name))
                problems.push_back(id + ": parameter " + std::to_string(index) + " has no name");
        }
        std::set<std::string> roles;
        // insert returns false in `second` for a role already in the set, which is how a repeat is
        // found. Parameters without a role are left out, as many may have none.
        for (const auto& [index, param] : info.params)
        {
            if (index >= count)
                problems.push_back(id + ": parameter " + std::to_string(index) + " does not exist");
            if (!param.role.empty() && !roles.insert(param.role).second)
                problems.push_back(id + ": the role \"" + param.role + "\" is given twice");
        }
        if (!info.sameAs.empty())
        {
            // The block itself must not be offered, and its twin must have an entry, be offered
            // and carry the same name. The test against end() has to come before the twin is read.
            const auto twin = data.find(info.sameAs);
            if (info.offered || twin == data.end() || !twin->second.offered || twin->second.name != info.name)
                problems.push_back(id + ": \"sameAs\" names no offered id of the same name, or it is offered itself");
        }
        // pedalFace does not shorten a face from the data, so the limit is checked here.
        if (info.face.size() > kPedalFaceKnobs)
            problems.push_back(id + ": the face shows more than " + std::to_string(kPedalFaceKnobs) + " controls");
        for (const int index : info.face)
        {
            // A choice is refused too: only knobs and switches may stand on the face.
            const auto param = info.params.find(index);
            if (param == info.params.end() || param->second.hidden
                || (param->second.kind != "knob" && param->second.kind != "switch"))
                problems.push_back(id + ": face entry " + std::to_string(index) + " is no visible knob or switch");
        }
    }
    return problems;
}
} // namespace bundle
