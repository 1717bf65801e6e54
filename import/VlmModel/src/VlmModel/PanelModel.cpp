/*
 * Holds a panel's appearance texts and its list of controls, and converts both to and from JSON. A
 * read fills a fresh collection through a temporary factory, then puts it in place of the old one,
 * even when some control could not be read.
 */
#include "VlmModel/PanelModel.h"

#include "VlmModel/ControlModel.h"
#include "VlmModel/JsonValueRead.h"
#include "VlmModel/VlmCollection.h"

namespace
{
// In key order, as the panel reads them.
const std::vector<std::string> kAppearanceKeys = {"brand",   "case_material", "corner",    "cover",
                                                  "handler", "panel",         "templateId"};

class ControlFactory : public VlmCollection::ItemFactory
{
public:
    VlmModel* operator()(const Json::Value&) override
    {
        auto* control = new ControlModel();
        control->init();
        return control;
    }
};
} // namespace

VlmDictionary PanelModel::defaults()
{
    VlmDictionary values;
    for (const auto& key : kAppearanceKeys)
        values[key] = __VlmValue__<std::string>("");
    values["elements"] = __VlmValue__<VlmCollection>();
    return values;
}

std::string PanelModel::description() const
{
    return "PanelModel";
}

Json::Value PanelModel::serializeToJson() const
{
    return serializeJsonProperties(
        {"templateId", "panel", "corner", "cover", "case_material", "handler", "brand", "elements"});
}

bool PanelModel::deserializeJson(const Json::Value& json)
{
    if (!isJsonObjectOrNull(json, "controlPanel"))
        return false;
    auto elements = __VlmValue__<VlmCollection>();
    auto* controls = static_cast<VlmCollection*>(static_cast<VlmModel*>(*elements));
    ControlFactory factory;
    controls->setItemFactory(&factory);
    const bool controlsRead = controls->deserializeJson(json["elements"]);
    // The factory is a local and the collection lives on, so the pointer must be cleared before
    // this method returns.
    controls->setItemFactory(nullptr);
    // The previous list goes as a whole; its listeners are not carried over.
    set("elements", elements, nullptr);
    // Read into its own variable first: joined directly with &&, a failed control would keep the
    // appearance settings from being read.
    const bool settingsRead = deserializePropertiesFromJson(kAppearanceKeys, json);
    return controlsRead && settingsRead;
}
