#pragma once

#include "VlmModel/VlmCollection.h"

// One step of the page's browse path: "name", "type" and "ampId", all texts.
class BrowseItemModel : public VlmModel
{
public:
    VlmDictionary defaults() override;
    ~BrowseItemModel() override;
    std::string description() const override;
    Json::Value serializeToJson() const override;
};

// The page's browse path, root first. Never read back empty: an empty list
// gets one default item.
class BrowsePathModel : public VlmCollection
{
public:
    ~BrowsePathModel() override;
    std::string description() const override;
    // The item at the index; null (logged "index fail") outside the list.
    BrowseItemModel* item(int index) const;
    Json::Value serializeToJson() const override;
    // Replaces every item with those of json["items"].
    bool deserializeJson(const Json::Value& json) override;
};
