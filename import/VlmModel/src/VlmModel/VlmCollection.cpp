/*
 * Keeps an ordered list of shared variants and fires an event after each change made through its
 * methods, so that listeners can mirror the list. Reading JSON needs an item factory set
 * beforehand; each model it makes is filled from its element and then added through the same path
 * as any other item.
 */
#include "VlmModel/VlmCollection.h"

#include "VlmModel/JsonValueRead.h"

#include "Log/VlmLog.h"

#include <algorithm>

VlmDictionary VlmCollection::defaults()
{
    return {};
}

std::string VlmCollection::description() const
{
    return "VlmCollection";
}

int VlmCollection::length() const
{
    return static_cast<int>(m_items.size());
}

std::vector<std::shared_ptr<VlmVariant>>& VlmCollection::toArray()
{
    return m_items;
}

const std::vector<std::shared_ptr<VlmVariant>>& VlmCollection::toArray() const
{
    return m_items;
}

std::shared_ptr<VlmVariant> VlmCollection::at(int index) const
{
    if (!validIndex(index))
    {
        VLM_LOG(kVlmLogError, "index fail");
        return nullptr;
    }
    return m_items[static_cast<std::size_t>(index)];
}

std::shared_ptr<VlmVariant> VlmCollection::objectAtIndexedSubscript(int index) const
{
    return at(index);
}

int VlmCollection::indexOf(const std::shared_ptr<VlmVariant>& item) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    return found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
}

void VlmCollection::add(std::shared_ptr<VlmVariant> item)
{
    add(std::move(item), length());
}

void VlmCollection::add(std::shared_ptr<VlmVariant> item, int index)
{
    // Tested before the range, so a duplicate with a bad index returns without a log entry.
    if (indexOf(item) >= 0)
        return;
    // The index may equal the length, which appends: with three items 0 to 3 are accepted here,
    // but only 0 to 2 in removeAt.
    if (index < 0 || index > length())
    {
        VLM_LOG(kVlmLogError, "index fail");
        return;
    }
    m_items.insert(m_items.begin() + index, item);
    trigger("add", {{"item", std::move(item)}, {"index", __VlmValue__<int>(index)}}, nullptr);
}

void VlmCollection::removeAt(int index)
{
    if (!validIndex(index))
    {
        VLM_LOG(kVlmLogError, "index fail");
        return;
    }
    // The payload holds the removed item until every listener has returned.
    std::shared_ptr<VlmVariant> item = m_items[static_cast<std::size_t>(index)];
    // Erased before the event, so listeners see the shortened list together with the old position:
    // removing index 1 from a, b, c reports b at 1 while the list is a, c.
    m_items.erase(m_items.begin() + index);
    trigger("remove", {{"item", std::move(item)}, {"index", __VlmValue__<int>(index)}}, nullptr);
}

void VlmCollection::remove(const std::shared_ptr<VlmVariant>& item)
{
    const int index = indexOf(item);
    if (index >= 0)
        removeAt(index);
}

void VlmCollection::exchange(int index1, int index2)
{
    if (!validIndex(index1) || !validIndex(index2))
    {
        VLM_LOG(kVlmLogError, "index fail");
        return;
    }
    std::swap(m_items[static_cast<std::size_t>(index1)], m_items[static_cast<std::size_t>(index2)]);
    trigger("exchange", {{"index1", __VlmValue__<int>(index1)}, {"index2", __VlmValue__<int>(index2)}}, nullptr);
}

void VlmCollection::reset(const std::vector<std::shared_ptr<VlmVariant>>& items)
{
    // Takes the items as they are, with no duplicate check, and fires one event instead of a
    // "remove" and "add" per item.
    m_items = items;
    trigger("reset", {}, nullptr);
}

Json::Value VlmCollection::serializeToJson() const
{
    Json::Value items(Json::arrayValue);
    for (const auto& item : m_items)
    {
        // Empty items, and below those of a type not listed, are left out, so the array can be
        // shorter than length().
        if (!item)
            continue;
        switch (item->type())
        {
        case VlmVariant::Float: items.append(static_cast<double>(static_cast<float>(*item))); break;
        case VlmVariant::String: items.append(static_cast<std::string>(*item)); break;
        case VlmVariant::Bool: items.append(static_cast<bool>(*item)); break;
        case VlmVariant::Int: items.append(static_cast<int>(*item)); break;
        case VlmVariant::UInt: items.append(static_cast<unsigned int>(*item)); break;
        case VlmVariant::Model:
            if (const VlmModel* model = static_cast<VlmModel*>(*item))
                items.append(model->serializeToJson());
            break;
        default: break;
        }
    }
    Json::Value json(Json::objectValue);
    json["items"] = items;
    return json;
}

bool VlmCollection::deserializeJson(const Json::Value& json)
{
    if (!isJsonObjectOrNull(json, "collection"))
        return false;
    const Json::Value& elements = json["items"];
    if (elements.isNull())
        return true;
    if (!elements.isArray())
        return logWrongJsonKind(elements, "items", "an array");
    if (!m_itemFactory)
    {
        VLM_LOG(kVlmLogError, "VlmCollection::deserializeJson without item factory");
        // Without a factory an empty array still counts as read; only real elements make it fail.
        return elements.empty();
    }
    bool allRead = true;
    for (Json::ArrayIndex i = 0; i < elements.size(); ++i)
    {
        // Owns the model until the variant takes over, so an exception from deserializeJson does
        // not leak it.
        std::unique_ptr<VlmModel> model((*m_itemFactory)(elements[i]));
        if (!model)
            continue;
        // A failure is remembered but the model is still added, and the remaining elements are
        // read as well.
        if (!model->deserializeJson(elements[i]))
            allRead = false;
        auto item = std::make_shared<VlmVariant>(model.get());
        // Released only once the variant exists, since make_shared can throw. The add comes last,
        // so "add" listeners receive a model that has already been read.
        model.release();
        add(std::move(item));
    }
    return allRead;
}
