#pragma once

#include "VlmModel/VlmVariant.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A property map: named values in byte-wise key order. Also the payload of
// every event.
using VlmDictionary = std::map<std::string, std::shared_ptr<VlmVariant>>;

// Called with the event name, the observer given at registration, the payload
// and the sender. The framework passes the sender through untouched (the
// application points it at a byte of echo-suppression flags, or null).
using VlmEventCallback =
    std::function<void(const std::string& event, void* observer, const VlmDictionary& payload, void* sender)>;

struct VlmListener
{
    void* observer;
    VlmEventCallback callback;
};

// The shared "no value", returned where a path cannot be followed.
extern const std::shared_ptr<VlmVariant> VlmValueNull;

// Base of every document and user-interface state model: named properties,
// every change published as the event "change:<name>", '/'-separated paths
// into nested models, and JSON reading and writing of the declared
// properties.
//
// Creators construct a model and call init() before use; subclasses that
// override init() call the base first. The framework takes no lock: a model
// is used by one thread at a time, and listeners run synchronously on the
// thread that made the change.
class VlmModel
{
public:
    VlmModel() = default;
    VlmModel(const VlmModel&) = default;
    VlmModel& operator=(const VlmModel&) = default;

    // The declared properties with their default values.
    virtual VlmDictionary defaults() = 0;
    virtual ~VlmModel() = 0;
    virtual std::string description() const = 0;
    // Makes defaults() the property set.
    virtual void init();

    virtual void on(const std::string& event, void* observer, VlmEventCallback callback);
    virtual void onPropertyChange(const std::string& property, void* observer, VlmEventCallback callback);
    // Any-change listener: called for every property change of this model.
    virtual void onPropertyChange(void* observer, VlmEventCallback callback);
    // Registers, then fires the current value (or the default when the
    // property is absent) to every listener of that change event.
    virtual void fireAndObserveOnPropertyChange(const std::string& property, void* observer, VlmEventCallback callback,
                                                std::shared_ptr<VlmVariant> defaultValue);
    virtual void offPropertyChange(void* observer);
    virtual void offPropertyChange(const std::string& property, void* observer);
    virtual void off(const std::string& event, void* observer);
    // Removes the observer from every named event; any-change listeners stay.
    virtual void offAllFrom(void* observer);
    virtual void trigger(const std::string& event, const VlmDictionary& payload, void* sender);
    virtual void triggerPropertyChange(const std::string& property, const VlmDictionary& payload, void* sender);

    // The value at a key or a '/'-separated path. A one-piece key that is
    // absent is entered with an empty value.
    virtual std::shared_ptr<VlmVariant> get(const std::string& key) const;
    // Stores under the literal key (no path resolution) and fires the change
    // event, also when the value equals the old one.
    virtual void set(const std::string& key, std::shared_ptr<VlmVariant> value, void* sender = nullptr);
    virtual void set(const VlmDictionary& values, void* sender = nullptr);
    virtual const std::shared_ptr<VlmVariant>& operator[](const std::string& key) const;

    // Reads every member of a JSON object that is a declared property. False
    // when the value is not an object or a member could not be read as its
    // property's kind (logged; that property keeps its value).
    virtual bool deserializeJson(const Json::Value& json);
    virtual bool deserializePropertiesFromJson(const std::vector<std::string>& keys, const Json::Value& json);
    virtual Json::Value serializeToJson() const;
    // The store-and-notify step of set().
    virtual void _innerSet(const std::string& key, std::shared_ptr<VlmVariant> oldValue,
                           std::shared_ptr<VlmVariant> newValue, void* sender);

    // True when the key itself is a property (no path resolution); logs an
    // error otherwise.
    bool hasProperty(const std::string& key) const;
    // Stores without firing anything.
    void silentSet(const std::string& key, std::shared_ptr<VlmVariant> value);
    // Typed reads of a literal key: the slot of their kind, or the zero value
    // when the property is absent or holds no value.
    std::string getStr(const std::string& key) const;
    int getInt(const std::string& key) const;
    unsigned int getUInt32(const std::string& key) const;
    float getFloat(const std::string& key) const;
    bool getBool(const std::string& key) const;
    Json::Value serializeJsonProperties(const std::vector<std::string>& keys) const;
    // init(), then adds each given entry whose key is not yet a property.
    void init(const VlmDictionary& values);

protected:
    // The stored entries, for subclasses that enumerate their own properties.
    const VlmDictionary& properties() const { return m_properties; }

private:
    bool readPropertyFromJson(const std::string& key, const VlmVariant& stored, const Json::Value& member);

    std::vector<VlmListener> m_anyChangeListeners;
    std::map<std::string, std::vector<VlmListener>> m_eventListeners;
    // get() and operator[] enter absent keys, and are const for readers.
    mutable VlmDictionary m_properties;
};

// "change:" followed by the property name.
std::string eventNameOfChangeProperty(const std::string& property);
// A copy of the entry under the key, or VlmValueNull when absent.
std::shared_ptr<VlmVariant> VlmDictionaryGet(const VlmDictionary& map, const std::string& key);

// A payload entry read through the conversion operator of T; T's zero value
// when the entry is absent or empty.
template <typename T>
T dict_value(const VlmDictionary& map, const std::string& key)
{
    const auto value = VlmDictionaryGet(map, key);
    return value ? static_cast<T>(*value) : T{};
}

// A new shared variant holding the value, e.g. __VlmValue__<int>(3).
template <typename T>
std::shared_ptr<VlmVariant> __VlmValue__(T value)
{
    return std::make_shared<VlmVariant>(value);
}

// A new initialised model of class T wrapped in a new variant that owns it,
// e.g. __VlmValue__<VlmCollection>().
template <typename T>
std::shared_ptr<VlmVariant> __VlmValue__()
{
    auto model = std::make_unique<T>();
    model->init();
    auto value = std::make_shared<VlmVariant>(static_cast<VlmModel*>(model.get()));
    model.release();
    return value;
}

// The pieces between separators: an empty text gives none, a trailing
// separator adds no empty piece, a leading or doubled one gives an empty piece.
std::vector<std::string> splitOfString(const std::string& text, char separator);
std::string stringJoinedByArray(const std::vector<std::string>& pieces, const std::string& separator);
std::vector<std::string> allKeysOfMap(const VlmDictionary& map);
