/*
 * Keeps the steps of a browse path as a collection of item models and converts them to and from
 * JSON. Reading empties the list, lets the collection build items through a factory defined here,
 * and adds a default item if none came out. Writing logs an empty list but still serializes it.
 */
#include "VlmModel/BrowsePathModel.h"

#include "VlmModel/SubModel.h"

#include "Log/VlmLog.h"
#include "Webview/NativeHelpers.h"

namespace
{
class BrowseItemFactory : public VlmCollection::ItemFactory
{
public:
    VlmModel* operator()(const Json::Value&) override
    {
        auto* item = new BrowseItemModel();
        item->init();
        return item;
    }
};
} // namespace

VlmDictionary BrowseItemModel::defaults()
{
    return {
        {"name", __VlmValue__<std::string>("root")},
        {"type", __VlmValue__<std::string>("FACTORY")},
        {"ampId", __VlmValue__<std::string>("")},
    };
}

BrowseItemModel::~BrowseItemModel() = default;

std::string BrowseItemModel::description() const
{
    return "BrowseItemModel";
}

Json::Value BrowseItemModel::serializeToJson() const
{
    return serializeJsonProperties({"name", "type", "ampId"});
}

BrowsePathModel::~BrowsePathModel() = default;

std::string BrowsePathModel::description() const
{
    return "BrowsePathModel";
}

BrowseItemModel* BrowsePathModel::item(int index) const
{
    return modelOfVariant<BrowseItemModel>(at(index));
}

Json::Value BrowsePathModel::serializeToJson() const
{
    if (length() == 0)
    {
        VLM_LOG(kVlmLogLog, "BrowsePath: No BrowseItem!!");
        dumpCallStack();
    }
    return VlmCollection::serializeToJson();
}

bool BrowsePathModel::deserializeJson(const Json::Value& json)
{
    while (length() > 0)
        removeAt(0);
    // The factory lives on this stack frame, so the pointer to it is cleared again below before
    // the function ends.
    BrowseItemFactory factory;
    setItemFactory(&factory);
    // A non-object skips the collection's read: the list stays empty, gets the default item, and
    // the result is false.
    const bool read = json.isObject() && VlmCollection::deserializeJson(json);
    setItemFactory(nullptr);
    if (length() == 0)
    {
        VLM_LOG(kVlmLogLog, "BrowsePath: No BrowseItem, add default one");
        auto* item = new BrowseItemModel();
        item->init();
        add(std::make_shared<VlmVariant>(static_cast<VlmModel*>(item)));
    }
    return read;
}
