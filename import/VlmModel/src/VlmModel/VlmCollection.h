#pragma once

#include "VlmModel/VlmModel.h"

#include <memory>
#include <vector>

// The framework's ordered list model. Insertions, removals, swaps and
// replacements are published as the events "add", "remove", "exchange" and
// "reset" (null sender; any-change listeners are not called). Item identity
// is the identity of the shared variant: two items holding equal values are
// different items.
class VlmCollection : public VlmModel
{
public:
    // Makes the model for one JSON element while the collection reads JSON:
    // a new, initialised model owned by the caller, or null to skip the
    // element. Owners implement it beside their own deserializeJson.
    class ItemFactory
    {
    public:
        virtual ~ItemFactory() = default;
        virtual VlmModel* operator()(const Json::Value& element) = 0;
    };

    VlmDictionary defaults() override;
    ~VlmCollection() override = default;
    std::string description() const override;

    int length() const;
    // Direct access for iteration; changes made through it fire nothing.
    std::vector<std::shared_ptr<VlmVariant>>& toArray();
    const std::vector<std::shared_ptr<VlmVariant>>& toArray() const;
    // The item, or an empty pointer (logged "index fail") outside 0..length-1.
    std::shared_ptr<VlmVariant> at(int index) const;
    std::shared_ptr<VlmVariant> objectAtIndexedSubscript(int index) const;
    // Position of the item (by variant identity); -1 when absent.
    int indexOf(const std::shared_ptr<VlmVariant>& item) const;

    void add(std::shared_ptr<VlmVariant> item);
    // Inserts before `index` and fires "add"; an item already in the list is
    // left where it is and fires nothing.
    void add(std::shared_ptr<VlmVariant> item, int index);
    void removeAt(int index);
    void remove(const std::shared_ptr<VlmVariant>& item);
    // Swaps two items and fires "exchange", also when both are the same.
    void exchange(int index1, int index2);
    void reset(const std::vector<std::shared_ptr<VlmVariant>>& items);

    // The factory used by the next deserializeJson; not owned.
    void setItemFactory(ItemFactory* factory) { m_itemFactory = factory; }

    // {"items": [...]}
    Json::Value serializeToJson() const override;
    // Appends one model per element of json["items"]; items already in the
    // list stay. False when the document is malformed or an element could
    // not be read (the elements read so far stay in the list).
    bool deserializeJson(const Json::Value& json) override;

private:
    bool validIndex(int index) const { return index >= 0 && index < length(); }

    std::vector<std::shared_ptr<VlmVariant>> m_items;
    ItemFactory* m_itemFactory = nullptr;
};
