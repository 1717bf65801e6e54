// The JSON form of a block: the four plain members and "params", laid out by
// block kind. Tone matching, the impulse-response loader and the cabinet/amp-
// match combination carry arrays of samples (filters, responses, spectra)
// beside their parameters.
#include "VlmModel/BlockModel.h"

#include "VlmModel/JsonValueRead.h"

#include "Log/VlmLog.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
const char* const kToneMatchingId = "mivo.toneMatching";
const char* const kIrLoaderId = "mivo.IRLoader";
const char* const kCabAmCombineId = "mivo.CabAMCombine";

// Tone-matching "params" ids that are not parameter indices.
constexpr int kMatchFilterId = 0;    // binary data 0, the matching filter
constexpr int kCommandParamId = 100; // parameter 0, the command code
constexpr int kSourceSpectrumId = 103;
constexpr int kTargetSpectrumId = 104;
constexpr int kWholeEffect = -1; // data of the whole effect rather than of one channel

// JSON has no infinities or NaN: such samples are written as 0.
Json::Value samplesAsJson(const std::vector<float>& samples)
{
    Json::Value array(Json::arrayValue);
    for (const float sample : samples)
        array.append(std::isfinite(sample) ? static_cast<double>(sample) : 0.0);
    return array;
}

Json::Value paramEntry(int id, Json::Value value)
{
    Json::Value entry(Json::objectValue);
    entry["id"] = id;
    entry["value"] = std::move(value);
    return entry;
}

Json::Value paramEntry(int id, float value)
{
    return paramEntry(id, Json::Value(finiteForJson(value)));
}

int sizeInBytes(const std::vector<float>& samples)
{
    return static_cast<int>(samples.size() * sizeof(float));
}

// One "params" element: an object with an integer "id"; false (logged) otherwise.
bool readParamId(const Json::Value& element, int& id)
{
    if (!element.isObject())
        return logWrongJsonKind(element, "params element", "an object");
    return readJsonInt(element["id"], "params id", id);
}
} // namespace

// ---- writing ----

Json::Value BlockModel::serializeToJson() const
{
    Json::Value json = serializeJsonProperties({"isActive", "selected", "id", "name"});
    Json::Value params(Json::arrayValue);
    const std::string id = getStr("id");
    if (id == kToneMatchingId)
        writeToneMatchingParams(params);
    else if (id == kIrLoaderId)
        writeIrLoaderParams(json, params);
    else
        writePlainParams(params);
    json["params"] = params;
    return json;
}

std::vector<float> BlockModel::binaryDataSamples(int dataId) const
{
    const int bytes = binaryDataSizeOfIndex(dataId, 0);
    std::vector<float> samples(bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(float) : 0);
    if (!samples.empty())
        binaryDataOfIndex(dataId, samples.data(), sizeInBytes(samples), 0);
    return samples;
}

std::vector<float> BlockModel::realtimeDataSamples(int dataId) const
{
    const int bytes = realtimeDataSizeOfIndex(dataId);
    std::vector<float> samples(bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(float) : 0);
    if (!samples.empty())
        realtimeDataOfIndex(dataId, samples.data(), sizeInBytes(samples));
    return samples;
}

void BlockModel::writePlainParams(Json::Value& params) const
{
    const int count = paramCount();
    for (int i = 0; i < count; ++i)
        params.append(paramEntry(i, paramValueForIndex(i)));
}

void BlockModel::writeToneMatchingParams(Json::Value& params) const
{
    params.append(paramEntry(kMatchFilterId, samplesAsJson(binaryDataSamples(0))));
    const int count = paramCount();
    for (int i = 0; i < count; ++i)
        params.append(paramEntry(i == 0 ? kCommandParamId : i, paramValueForIndex(i)));
    // The captured spectra, while the effect says it holds them.
    if (paramValueForIndex(1) > 0.0f && realtimeDataSizeOfIndex(0) > 0)
        params.append(paramEntry(kSourceSpectrumId, samplesAsJson(realtimeDataSamples(0))));
    if (paramValueForIndex(2) > 0.0f && realtimeDataSizeOfIndex(1) > 0)
        params.append(paramEntry(kTargetSpectrumId, samplesAsJson(realtimeDataSamples(1))));
}

void BlockModel::writeIrLoaderParams(Json::Value& json, Json::Value& params) const
{
    json["wavFileName"] = getStr("wavFileName");
    json["wavBitDepth"] = getUInt32("wavBitDepth");
    json["wavSampleRate"] = static_cast<double>(getFloat("wavSampleRate"));
    const int count = paramCount();
    for (int i = 0; i < count; ++i)
        params.append(paramEntry(i, paramValueForIndex(i)));
    // The response follows the parameters, under the first id past them.
    params.append(paramEntry(count, samplesAsJson(binaryDataSamples(0))));
}

// ---- reading ----

namespace
{
// Calls read(id, value) for every "params" element; false when an element is
// not an object with an integer "id", or when read says so.
template <typename Read>
bool forEachParamEntry(const Json::Value& params, Read read)
{
    bool allRead = true;
    for (const auto& element : params)
    {
        int id = 0;
        if (!readParamId(element, id) || !read(id, element["value"]))
            allRead = false;
    }
    return allRead;
}
} // namespace

const Json::Value* BlockModel::paramsArrayOf(const Json::Value& json)
{
    const Json::Value& params = json["params"];
    if (params.isNull() || params.isArray())
        return &params;
    logWrongJsonKind(params, "params", "an array");
    return nullptr;
}

bool BlockModel::deserializeJson(const Json::Value& json)
{
    if (!isJsonObjectOrNull(json, "block"))
        return false;
    const Json::Value* params = paramsArrayOf(json);
    if (!params)
    {
        readPlainPropertiesFromJson(json);
        return false;
    }
    const Json::Value& id = json["id"];
    const std::string kind = id.isString() ? id.asString() : std::string();
    bool paramsRead = true;
    if (kind == kToneMatchingId)
        paramsRead = readToneMatchingJson(*params);
    else if (kind == kIrLoaderId)
        paramsRead = readIrLoaderJson(json, *params);
    else if (kind == kCabAmCombineId)
        paramsRead = readCabAmCombineJson(*params);
    else
        paramsRead = readPlainParamsJson(*params);
    const bool propertiesRead = readPlainPropertiesFromJson(json);
    return paramsRead && propertiesRead;
}

bool BlockModel::readPlainPropertiesFromJson(const Json::Value& json)
{
    return deserializePropertiesFromJson({"isActive", "selected", "id", "name"}, json);
}

bool BlockModel::applyParam(int index, const Json::Value& value)
{
    float parameter = 0.0f;
    if (!readJsonFloat(value, "params value", parameter))
        return false;
    setParamValueTo(parameter, index, nullptr);
    return true;
}

bool BlockModel::applySamples(const Json::Value& value, const char* what, int dataId, int channel)
{
    // Anything but an array is not data and is passed over.
    if (!value.isArray())
        return true;
    std::vector<float> samples;
    if (!readJsonFloatArray(value, what, samples))
        return false;
    const int bytes = sizeInBytes(samples);
    if (channel < 0)
        setBinaryDataOfIndex(dataId, samples.data(), bytes);
    else
        setBinaryDataOfIndex(dataId, samples.data(), bytes, channel);
    return true;
}

bool BlockModel::readPlainParamsJson(const Json::Value& params)
{
    bool allRead = true;
    for (const auto& element : params)
    {
        // Entries without both members are passed over.
        if (element.isObject() && (!element.isMember("id") || !element.isMember("value")))
            continue;
        int index = 0;
        if (!readParamId(element, index) || !applyParam(index, element["value"]))
            allRead = false;
    }
    return allRead;
}

bool BlockModel::readToneMatchingJson(const Json::Value& params)
{
    // Parameter 0 is a command to the effect: it runs last, on the state the
    // other entries have set up (0 when the document carries none).
    float command = 0.0f;
    const bool allRead = forEachParamEntry(params, [&](int id, const Json::Value& value) {
        switch (id)
        {
        case kMatchFilterId: return applySamples(value, "match filter", 0, 0);
        case kCommandParamId: return readJsonFloat(value, "params value", command);
        case 101: // not read back
        case 102: return true;
        case kSourceSpectrumId: return applySamples(value, "source spectrum", 1, kWholeEffect);
        case kTargetSpectrumId: return applySamples(value, "target spectrum", 2, kWholeEffect);
        default: return applyParam(id, value);
        }
    });
    setParamValueTo(command, 0, nullptr);
    return allRead;
}

bool BlockModel::readIrLoaderJson(const Json::Value& json, const Json::Value& params)
{
    bool allRead = true;
    float rate = -1.0f; // no rate known
    std::string fileName;
    unsigned int bitDepth = 0;
    if (!json["wavSampleRate"].isNull() && !readJsonFloat(json["wavSampleRate"], "wavSampleRate", rate))
        allRead = false;
    if (!json["wavFileName"].isNull() && !readJsonText(json["wavFileName"], "wavFileName", fileName))
        allRead = false;
    if (!readJsonUInt(json["wavBitDepth"], "wavBitDepth", bitDepth))
        allRead = false;
    set("wavFileName", __VlmValue__<std::string>(fileName), nullptr);
    set("wavSampleRate", __VlmValue__<float>(rate), nullptr);
    set("wavBitDepth", __VlmValue__<unsigned int>(bitDepth), nullptr);

    // The response is the entry with the largest id (the first of equal ones),
    // written at that position; a document without entries has none.
    int responseId = -1;
    if (!forEachParamEntry(params, [&](int id, const Json::Value&) {
            responseId = std::max(responseId, id);
            return true;
        }))
        return false;
    if (responseId >= 0 && static_cast<Json::ArrayIndex>(responseId) < params.size())
    {
        const Json::Value& response = params[static_cast<Json::ArrayIndex>(responseId)]["value"];
        if (!applySamples(response, "impulse response", 0, 0))
            allRead = false;
        else if (response.isArray())
            VLM_LOG(kVlmLogLog, "success to set impulse value to DSP");
    }
    if (!forEachParamEntry(params,
                           [&](int id, const Json::Value& value) { return id == responseId || applyParam(id, value); }))
        allRead = false;
    // Parameter 8 carries the file's rate for the response resampling.
    if (paramCount() == 8 || paramValueForIndex(8) < 0.0f)
        setParamValueTo(rate, 8, nullptr);
    return allRead;
}

bool BlockModel::readCabAmCombineJson(const Json::Value& params)
{
    return forEachParamEntry(params, [this](int id, const Json::Value& value) {
        return value.isArray() ? applySamples(value, "cabinet response", 0, 0) : applyParam(id, value);
    });
}
