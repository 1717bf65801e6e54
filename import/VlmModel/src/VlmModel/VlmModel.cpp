/*
 * Holds a model's values in a map and tells listeners about changes. A write through set() looks
 * up the old value, stores the new one with silentSet() and then fires the change event, first to
 * the property's own listeners and then to the any-change ones. Reads go through operator[], which
 * follows '/' paths into nested models. JSON reading picks a reader by the kind of the value
 * already stored, so init() has to fill the map first: keys it does not hold are skipped.
 */
#include "VlmModel/VlmModel.h"

#include "VlmModel/JsonValueRead.h"

#include "Log/VlmLog.h"

#include <algorithm>

// operator[] returns a reference to this object, so it has to outlive the call; a local empty
// pointer would leave the caller with a dangling reference.
const std::shared_ptr<VlmVariant> VlmValueNull;

VlmDictionary VlmModel::defaults()
{
    return {};
}

VlmModel::~VlmModel() = default;

std::string VlmModel::description() const
{
    return "VlmModel";
}

void VlmModel::init()
{
    // Replaces the whole map: properties added earlier are dropped, no event is fired and
    // registered listeners stay. defaults() is virtual, so this can't move into the constructor,
    // where the subclass's version is not yet reachable.
    m_properties = defaults();
}

void VlmModel::init(const VlmDictionary& values)
{
    init();
    // emplace() leaves an existing key alone, so the defaults win: with defaults {a: 1} and values
    // {a: 5, b: 2} the model ends up with a = 1 and b = 2. The variants are shared with the
    // caller's map, not copied.
    for (const auto& [key, value] : values)
        m_properties.emplace(key, value);
}

// ---- listeners ----

void VlmModel::on(const std::string& event, void* observer, VlmEventCallback callback)
{
    // Listeners run in order of registration. Nothing filters duplicates: an observer registered
    // twice is called twice, and one off() removes both entries.
    m_eventListeners[event].push_back({observer, std::move(callback)});
}

void VlmModel::onPropertyChange(const std::string& property, void* observer, VlmEventCallback callback)
{
    on(eventNameOfChangeProperty(property), observer, std::move(callback));
}

void VlmModel::onPropertyChange(void* observer, VlmEventCallback callback)
{
    m_anyChangeListeners.push_back({observer, std::move(callback)});
}

void VlmModel::fireAndObserveOnPropertyChange(const std::string& property, void* observer, VlmEventCallback callback,
                                              std::shared_ptr<VlmVariant> defaultValue)
{
    const auto stored = m_properties.find(property);
    // The default stands in for an absent key; a key present with an empty value sends that empty
    // pointer instead.
    auto value = stored != m_properties.end() ? stored->second : std::move(defaultValue);
    onPropertyChange(property, observer, std::move(callback));
    // Calls trigger() and not triggerPropertyChange(), so any-change listeners hear nothing, and
    // the payload has no "oldValue".
    trigger(eventNameOfChangeProperty(property), {{"newValue", value}}, nullptr);
}

namespace
{
void removeObserver(std::vector<VlmListener>& listeners, void* observer)
{
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [observer](const VlmListener& l) { return l.observer == observer; }),
                    listeners.end());
}
} // namespace

void VlmModel::offPropertyChange(void* observer)
{
    removeObserver(m_anyChangeListeners, observer);
}

void VlmModel::offPropertyChange(const std::string& property, void* observer)
{
    off(eventNameOfChangeProperty(property), observer);
}

void VlmModel::off(const std::string& event, void* observer)
{
    const auto entry = m_eventListeners.find(event);
    if (entry != m_eventListeners.end())
        removeObserver(entry->second, observer);
}

void VlmModel::offAllFrom(void* observer)
{
    for (auto& entry : m_eventListeners)
        removeObserver(entry.second, observer);
}

void VlmModel::trigger(const std::string& event, const VlmDictionary& payload, void* sender)
{
    const auto entry = m_eventListeners.find(event);
    if (entry == m_eventListeners.end())
        return;
    // A copy: listeners may register or remove listeners while being called.
    const std::vector<VlmListener> listeners = entry->second;
    // A listener removed by an earlier callback is still called in this round, so its observer has
    // to stay alive until the round ends; one added now has to wait for the next trigger.
    for (const auto& listener : listeners)
        listener.callback(event, listener.observer, payload, sender);
}

void VlmModel::triggerPropertyChange(const std::string& property, const VlmDictionary& payload, void* sender)
{
    const std::string event = eventNameOfChangeProperty(property);
    trigger(event, payload, sender);
    // Copied after the named listeners ran, so an any-change listener that one of them registers
    // is called for this very change.
    const std::vector<VlmListener> listeners = m_anyChangeListeners;
    for (const auto& listener : listeners)
        listener.callback(event, listener.observer, payload, sender);
}

// ---- properties ----

const std::shared_ptr<VlmVariant>& VlmModel::operator[](const std::string& key) const
{
    // For "a/b/c" this model looks up "a" and hands "b/c" to the model stored there. "a/" splits
    // into the one piece "a" and reads the same as "a".
    const std::vector<std::string> pieces = splitOfString(key, '/');
    // An empty key or an empty first piece names nothing.
    if (pieces.empty() || pieces.front().empty())
        return VlmValueNull;
    // Creates an empty entry for an absent key, so it counts as a property.
    const std::shared_ptr<VlmVariant>& first = m_properties[pieces.front()];
    // The reference points into the map: inserting other keys leaves it valid, a later set() of
    // this key changes what it shows, and it can't be relied on after init().
    if (pieces.size() == 1)
        return first;
    if (!first || first->type() != VlmVariant::Model || !static_cast<VlmModel*>(*first))
        return VlmValueNull;
    const VlmModel* child = static_cast<VlmModel*>(*first);
    // Joining the tail keeps empty pieces: "a//b" passes "/b" on, whose first piece is empty, so
    // the child answers VlmValueNull.
    return (*child)[stringJoinedByArray({pieces.begin() + 1, pieces.end()}, "/")];
}

std::shared_ptr<VlmVariant> VlmModel::get(const std::string& key) const
{
    return (*this)[key];
}

void VlmModel::set(const std::string& key, std::shared_ptr<VlmVariant> value, void* sender)
{
    const auto stored = m_properties.find(key);
    std::shared_ptr<VlmVariant> old = stored != m_properties.end() ? stored->second : nullptr;
    _innerSet(key, std::move(old), std::move(value), sender);
}

void VlmModel::set(const VlmDictionary& values, void* sender)
{
    // Stores and fires one key at a time in key order, so a listener of an early key still reads
    // the old values of later ones.
    for (const auto& [key, value] : values)
        set(key, value, sender);
}

void VlmModel::_innerSet(const std::string& key, std::shared_ptr<VlmVariant> oldValue,
                         std::shared_ptr<VlmVariant> newValue, void* sender)
{
    // Stored before the event, so listeners that read the model see the new value. The pointer is
    // copied here because the payload takes it over below.
    silentSet(key, newValue);
    // The payload keeps the old value alive until every listener has run.
    triggerPropertyChange(key, {{"oldValue", std::move(oldValue)}, {"newValue", std::move(newValue)}}, sender);
}

void VlmModel::silentSet(const std::string& key, std::shared_ptr<VlmVariant> value)
{
    m_properties[key] = std::move(value);
}

bool VlmModel::hasProperty(const std::string& key) const
{
    if (m_properties.count(key) != 0)
        return true;
    VLM_LOG(kVlmLogError, "VlmModel::hasProperty, property not exist: %s", key.c_str());
    return false;
}

namespace
{
// The slot of one kind of a property's value; the zero value when the value
// is empty (an entry made by get() of an absent key).
template <typename T>
T typedRead(const VlmModel& model, const std::string& key)
{
    // Asked first because get() would enter the absent key.
    if (!model.hasProperty(key))
        return T{};
    const auto value = model.get(key);
    // The conversion reads the slot of T whatever the tag says: getFloat() of a property holding
    // the int 3 gives 0.0, not 3.0.
    return value ? static_cast<T>(*value) : T{};
}
} // namespace

std::string VlmModel::getStr(const std::string& key) const
{
    return typedRead<std::string>(*this, key);
}

int VlmModel::getInt(const std::string& key) const
{
    return typedRead<int>(*this, key);
}

unsigned int VlmModel::getUInt32(const std::string& key) const
{
    return typedRead<unsigned int>(*this, key);
}

float VlmModel::getFloat(const std::string& key) const
{
    return typedRead<float>(*this, key);
}

bool VlmModel::getBool(const std::string& key) const
{
    return typedRead<bool>(*this, key);
}

// ---- JSON ----

Json::Value VlmModel::serializeToJson() const
{
    return Json::Value(Json::objectValue);
}

Json::Value VlmModel::serializeJsonProperties(const std::vector<std::string>& keys) const
{
    Json::Value json(Json::objectValue);
    for (const auto& key : keys)
    {
        // A key may be a path; the result is then filed under the full text, so "a/b" becomes one
        // member named "a/b", not a nested object.
        const auto value = get(key);
        if (!value)
        {
            VLM_LOG(kVlmLogError, "unknown prop = %s", key.c_str());
            continue;
        }
        switch (value->type())
        {
        case VlmVariant::Float: json[key] = finiteForJson(static_cast<float>(*value)); break;
        case VlmVariant::String: json[key] = static_cast<std::string>(*value); break;
        case VlmVariant::Bool: json[key] = static_cast<bool>(*value); break;
        case VlmVariant::Int: json[key] = static_cast<int>(*value); break;
        case VlmVariant::UInt: json[key] = static_cast<unsigned int>(*value); break;
        case VlmVariant::Model:
        {
            const VlmModel* child = static_cast<VlmModel*>(*value);
            json[key] = child ? child->serializeToJson() : Json::Value(Json::nullValue);
            break;
        }
        default: VLM_LOG(kVlmLogError, "unknown type"); break;
        }
    }
    return json;
}

bool VlmModel::deserializeJson(const Json::Value& json)
{
    // Has to come before getMemberNames(), which JsonCpp permits on an object or null but not on
    // other kinds.
    if (!isJsonObjectOrNull(json, description().c_str()))
        return false;
    return deserializePropertiesFromJson(json.getMemberNames(), json);
}

bool VlmModel::deserializePropertiesFromJson(const std::vector<std::string>& keys, const Json::Value& json)
{
    if (!isJsonObjectOrNull(json, description().c_str()))
        return false;
    // One unreadable member does not stop the loop: the remaining keys are still read and the
    // failure shows in the result.
    bool allRead = true;
    for (const auto& key : keys)
    {
        // Members that are no property of this model are logged and skipped without making the
        // result false.
        if (!hasProperty(key))
            continue;
        // A copy of the pointer, not a reference: a successful read replaces the map entry through
        // set(), and the variant passed below as *stored must outlive that.
        const std::shared_ptr<VlmVariant> stored = (*this)[key];
        if (!stored)
        {
            VLM_LOG(kVlmLogError, "unknown property = %s", key.c_str());
            continue;
        }
        if (!readPropertyFromJson(key, *stored, json[key]))
            allRead = false;
    }
    return allRead;
}

namespace
{
// Reads one member with a checked reader and sets the property from it.
template <typename T>
bool readAndSet(VlmModel& model, const std::string& key, const Json::Value& member,
                bool (*read)(const Json::Value&, const std::string&, T&))
{
    T value{};
    if (!read(member, key, value))
        return false;
    model.set(key, __VlmValue__<T>(value), nullptr);
    return true;
}
} // namespace

bool VlmModel::readPropertyFromJson(const std::string& key, const VlmVariant& stored, const Json::Value& member)
{
    // Each kind reads as its JSON conversion; a member of a kind that cannot
    // be converted is logged and leaves the property as it is.
    switch (stored.type())
    {
    case VlmVariant::Float: return readAndSet<float>(*this, key, member, readJsonFloat);
    case VlmVariant::String:
        // Numbers are taken as their text; a missing member keeps the text.
        return member.isNull() || readAndSet<std::string>(*this, key, member, readJsonText);
    case VlmVariant::Bool: return readAndSet<bool>(*this, key, member, readJsonBool);
    case VlmVariant::Int: return readAndSet<int>(*this, key, member, readJsonInt);
    case VlmVariant::UInt: return readAndSet<unsigned int>(*this, key, member, readJsonUInt);
    case VlmVariant::Model:
    {
        // Read in place: the property itself is not set, so this model fires
        // no event for it.
        VlmModel* child = static_cast<VlmModel*>(stored);
        return child ? child->deserializeJson(member) : true;
    }
    default: VLM_LOG(kVlmLogError, "unknown type"); return true;
    }
}

// ---- free functions ----

std::string eventNameOfChangeProperty(const std::string& property)
{
    return "change:" + property;
}

std::shared_ptr<VlmVariant> VlmDictionaryGet(const VlmDictionary& map, const std::string& key)
{
    const auto entry = map.find(key);
    return entry != map.end() ? entry->second : VlmValueNull;
}

std::vector<std::string> splitOfString(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    // Traced with "/a//b/": the pieces are "", "a", "", "b"; after the last separator start equals
    // the size, so no empty piece is added.
    while (start < text.size())
    {
        const auto end = text.find(separator, start);
        if (end == std::string::npos)
        {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string stringJoinedByArray(const std::vector<std::string>& pieces, const std::string& separator)
{
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        if (i > 0)
            joined += separator;
        joined += pieces[i];
    }
    return joined;
}

std::vector<std::string> allKeysOfMap(const VlmDictionary& map)
{
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}
