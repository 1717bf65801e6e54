#include "Lib/FxRegistry.h"

#include <mutex>

namespace DSPLib
{
std::map<std::string, IFxFactory*>& factories()
{
    // Never destroyed: the factories live until the process ends, and keeping
    // the map reachable tells the leak checker they are meant to.
    static auto* map = new std::map<std::string, IFxFactory*>();
    return *map;
}

void initFactories()
{
    // call_once also makes a first call from two threads safe.
    static std::once_flag filled;
    std::call_once(filled, [] {
        if (factories().empty())
            registerAllEffects();
    });
}

IFxCommon* CreateFx(const std::string& fxid)
{
    initFactories();
    const auto it = factories().find(fxid);
    return it == factories().end() ? nullptr : it->second->CreateFx();
}

int SizeOfFx(const std::string& fxid)
{
    initFactories();
    const auto it = factories().find(fxid);
    return it == factories().end() ? 0 : it->second->size();
}

std::vector<std::string> GetFxIds()
{
    initFactories();
    std::vector<std::string> ids;
    ids.reserve(factories().size());
    for (const auto& entry : factories())
        ids.push_back(entry.first);
    return ids;
}
} // namespace DSPLib
