#pragma once

#include "Core/IFxCommon.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DSPLib
{
// Makes effects of one class.
class IFxFactory
{
public:
    virtual IFxCommon* CreateFx() = 0;
    virtual ~IFxFactory() = default;
    virtual int size() = 0;
};

template <typename T>
class FxFactory final : public IFxFactory
{
public:
    IFxCommon* CreateFx() override { return new T(); }
    int size() override { return static_cast<int>(sizeof(T)); }
};

// Effect id to factory, in byte-wise id order. Filled once by initFactories;
// the factories live until the process ends. A function-local static, so that
// effects can be listed from other static initialisers.
std::map<std::string, IFxFactory*>& factories();

void initFactories();
// Adds the factory under fxid and takes it over. Throws std::logic_error
// naming the id when the id is already registered (the registered factory is
// kept and the given one deleted): a second class under one id would
// silently replace the first.
void registerFactory(const std::string& fxid, std::unique_ptr<IFxFactory> factory);
// A new effect of the class registered under fxid, or null for an unknown id.
IFxCommon* CreateFx(const std::string& fxid);
// Object size of the class registered under fxid, 0 for an unknown id.
int SizeOfFx(const std::string& fxid);
// Every registered id in ascending byte-wise order.
std::vector<std::string> GetFxIds();

// The registration table itself (one line per id, in registration order).
void registerAllEffects();

// An extra registration that lasts for one scope: added at construction
// (after the table, with the same refusal of a taken id), removed with its
// factory at destruction. For tests that need effects of their own.
class ScopedFxRegistration
{
public:
    ScopedFxRegistration(std::string fxid, std::unique_ptr<IFxFactory> factory);
    ~ScopedFxRegistration();
    ScopedFxRegistration(const ScopedFxRegistration&) = delete;
    ScopedFxRegistration& operator=(const ScopedFxRegistration&) = delete;

    template <typename T>
    static std::unique_ptr<ScopedFxRegistration> of(std::string fxid)
    {
        return std::make_unique<ScopedFxRegistration>(std::move(fxid), std::make_unique<FxFactory<T>>());
    }

private:
    std::string id;
};
} // namespace DSPLib
