/*
 * Answers the page's questions about the current amp and changes its name, panel and knobs.
 * Parameters come from c.params and answers go to c.result. The display name and the panel
 * template come from the connected device's preset list when deviceEntryOf finds an entry there,
 * else from the document or the library. Changes to panel elements go through elementsOf, and the
 * cabinet picture is chosen from JSON files in the bundle.
 */
#include "AudioProcessorManager/AudioProcessorManagerNativeCommandHandler.h"
#include "AudioProcessorManager/CommandParams.h"
#include "AudioProcessorManager/DevicePresetUpload.h"

#include "DeviceContext.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/DocumentText.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/SigPathModel.h"
#include "VlmModel/VlmCollection.h"
#include "Webview/NativeHelpers.h"

#include <cmath>

using vlm::ampcommands::asText;
using vlm::ampcommands::indexParam;
using vlm::ampcommands::member;
using vlm::ampcommands::textParam;

namespace
{
// Null when the panel has no "elements" or they are not a collection. The pointer owns nothing and
// the local variant is released on return, so use it only while the panel keeps its elements.
VlmCollection* elementsOf(PanelModel& panel)
{
    const std::shared_ptr<VlmVariant> value = panel.get("elements");
    return value ? dynamic_cast<VlmCollection*>(static_cast<VlmModel*>(*value)) : nullptr;
}

// The device preset entry of the current device amp; null when the amp is
// not a device amp or no device is connected.
Json::Value deviceEntryOf(const Amp2Model& amp)
{
    // Tested first, so an amp that is not on the device never causes a device call.
    if (!amp.getBool("is_remote"))
        return Json::Value();
    const auto device = vlm::ampcommands::connectedDevice();
    if (device == nullptr)
        return Json::Value();
    const std::vector<Json::Value> list = device->GetPresetList();
    // The slot is checked against the list before use: with four presets, slot 3 gives the last
    // entry, while 4 or a negative slot gives null.
    const int slot = device->ToSlotIndex(amp.getInt("type"), amp.getInt("model"));
    return slot >= 0 && slot < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(slot)] : Json::Value();
}

// A file that can't be read or parsed gives null, which the callers test for before they look
// inside.
Json::Value readBundleJson(const std::string& relativePath)
{
    Json::Value parsed;
    if (!parseDocumentFile(ProductHelper::pathConcat(getBundlePath(), relativePath), parsed))
        return Json::Value();
    return parsed;
}
} // namespace

void AudioProcessorManagerNativeCommandHandler::currentAmpIsCustom(NativeContext& c)
{
    *c.result = currentAmp().isCustom();
}

void AudioProcessorManagerNativeCommandHandler::currentAmpIsDownloaded(NativeContext& c)
{
    *c.result = currentAmp().isDownloaded();
}

void AudioProcessorManagerNativeCommandHandler::categoryOfCurrentAmp(NativeContext& c)
{
    *c.result = currentAmp().getStr("ampCategory");
}

void AudioProcessorManagerNativeCommandHandler::displayNameOfCurrentAmp(NativeContext& c)
{
    const Json::Value entry = deviceEntryOf(currentAmp());
    // The device's entry wins over the document's name. "meta" is tested for being an object
    // because JsonCpp refuses a lookup by key in a value of another type, such as a string.
    if (entry.isObject())
        *c.result = asText(entry["meta"].isObject() ? entry["meta"]["displayName"] : Json::Value());
    else
        *c.result = currentAmp().getStr("ampName");
    VLM_LOG(kVlmLogLog, "result = %s", c.result->toStyledString().c_str());
}

void AudioProcessorManagerNativeCommandHandler::setNameOfCurrentAmp(NativeContext& c)
{
    // This flag is the page's parameter, not the amp's own "is_remote" property. When it is set,
    // nothing is renamed.
    if (vlm::ampcommands::boolParam(*c.params, "is_remote"))
        return;
    currentAmp().saveName(textParam(*c.params, "name"));
}

void AudioProcessorManagerNativeCommandHandler::panelOfAmp(NativeContext& c)
{
    // The entry belongs to the current amp: when there is one, its template is the answer whatever
    // "id" was asked for. "id" counts only for the library lookup below.
    const Json::Value entry = deviceEntryOf(currentAmp());
    if (entry.isObject())
    {
        *c.result = entry["template"];
        return;
    }
    *c.result = library().getAmpData(textParam(*c.params, "id"))["template"];
}

void AudioProcessorManagerNativeCommandHandler::panelOfCurrentAmp(NativeContext& c)
{
    *c.result = currentPanel().serializeToJson();
}

// Stores one panel property as text. The key "elements" is special: the collection itself is not
// replaced, but each of its elements gets the value as its "res".
void AudioProcessorManagerNativeCommandHandler::setPanelOfCurrentAmp(NativeContext& c)
{
    const std::string key = textParam(*c.params, "id");
    const std::string value = asText(member(*c.params, "value"));
    if (key != "elements")
    {
        currentPanel().set(key, __VlmValue__<std::string>(value), nullptr);
        return;
    }
    if (VlmCollection* elements = elementsOf(currentPanel()))
        for (const std::shared_ptr<VlmVariant>& item : elements->toArray())
            if (auto* element = static_cast<VlmModel*>(*item))
                element->set("res", __VlmValue__<std::string>(value), nullptr);
}

// Sets one property on a single panel element or on all of them. Values are stored as text in both
// cases, but only the single-element path cuts fractions off.
void AudioProcessorManagerNativeCommandHandler::setKnobsOfCurrentAmp(NativeContext& c)
{
    VlmCollection* elements = elementsOf(currentPanel());
    if (elements == nullptr)
        return;
    const std::string key = textParam(*c.params, "id");
    const Json::Value& value = member(*c.params, "value");
    // Without an "index" every element takes the value.
    if (member(*c.params, "index").isNull())
    {
        const std::string text = asText(value);
        for (const std::shared_ptr<VlmVariant>& item : elements->toArray())
            if (auto* element = static_cast<VlmModel*>(*item))
                element->set(key, __VlmValue__<std::string>(text), nullptr);
        return;
    }
    // An "index" that is present but unusable changes nothing; it does not fall back to all
    // elements.
    const std::optional<int> index = indexParam(*c.params, "index");
    if (!index)
        return;
    const std::shared_ptr<VlmVariant> item = elements->at(*index);
    auto* element = item ? static_cast<VlmModel*>(*item) : nullptr;
    if (element == nullptr)
        return;
    // 7.9 is stored as "7" and -2.5 as "-2". A value that is neither a number nor a string leaves
    // the element as it was.
    if (value.isNumeric())
    {
        // The page's knob positions are whole numbers: a fraction is cut off.
        const double whole = std::trunc(value.asDouble());
        // NaN and infinity have no whole number to convert to, so they are skipped.
        if (std::isfinite(whole))
            element->set(key, __VlmValue__<std::string>(std::to_string(static_cast<long long>(whole))), nullptr);
    }
    else if (value.isString())
        element->set(key, __VlmValue__<std::string>(value.asString()), nullptr);
}

// The picture of an IR loader block comes before that of a cabinet block. If the loader's file
// can't be read, the search goes on with the cabinet list.
void AudioProcessorManagerNativeCommandHandler::currentCabImage(NativeContext& c)
{
    SigPathModel& chain = *currentAmp().sigPath();
    if (chain.block("mivo.IRLoader") != nullptr)
    {
        const Json::Value loader = readBundleJson("HTML/Config/IRLoader.json");
        if (!loader.isNull())
        {
            VLM_LOG(kVlmLogLog, "get current cab type: IRLoader");
            *c.result = asText(loader["data"].isObject() ? loader["data"]["cabImage"] : Json::Value());
            return;
        }
    }
    int type = 0;
    if (BlockModel* cab = chain.block("mivo.cab2"))
    {
        // The parameter holds the index in thousandths: 0.003 becomes 3. Rounding is needed
        // because the float product may fall just below 3, and the cast alone would then give 2.
        const float scaled = std::round(cab->paramValueForIndex(0) * 1000.0f);
        // The bound keeps the conversion to int defined; NaN, infinity and values of a million or
        // more give type 0.
        type = std::isfinite(scaled) && std::fabs(scaled) < 1.0e6f ? static_cast<int>(scaled) : 0;
    }
    else
        VLM_LOG(kVlmLogLog, "Fail to get cab block model");

    const Json::Value cabs = readBundleJson("HTML/Config/cab.json");
    if (cabs.isNull())
    {
        *c.result = "";
        return;
    }
    Json::Value choices;
    // Each level is tested before the next lookup, so a file of another shape leaves choices null
    // and count 0.
    if (cabs["data"].isObject() && cabs["data"]["controls"].isArray() && cabs["data"]["controls"][0].isObject())
        choices = cabs["data"]["controls"][0]["choices"];
    const int count = choices.isArray() ? static_cast<int>(choices.size()) : 0;
    // An index outside the list shows the first picture: with 12 choices, type 12 becomes 0.
    if (type < 0 || type >= count)
        type = 0;
    VLM_LOG(kVlmLogLog, "get current cab type = %d", type);
    // With an empty list the shared null value stands in, and the answer is the text of null.
    const Json::Value& choice = count > 0 ? choices[type] : Json::Value::nullSingleton();
    *c.result = asText(choice.isObject() ? choice["url"] : Json::Value());
}
