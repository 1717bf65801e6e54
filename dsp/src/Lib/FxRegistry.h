#pragma once

#include "Core/IFxCommon.h"

#include <map>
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
// A new effect of the class registered under fxid, or null for an unknown id.
IFxCommon* CreateFx(const std::string& fxid);
// Object size of the class registered under fxid, 0 for an unknown id.
int SizeOfFx(const std::string& fxid);
// Every registered id in ascending byte-wise order.
std::vector<std::string> GetFxIds();

// The registration table itself (one line per id, in registration order).
void registerAllEffects();
} // namespace DSPLib
