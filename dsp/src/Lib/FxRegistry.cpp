#include "Lib/FxRegistry.h"

#include <mutex>
#include <stdexcept>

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

void registerFactory(const std::string& fxid, std::unique_ptr<IFxFactory> factory)
{
    auto& map = factories();
    if (map.find(fxid) != map.end())
        throw std::logic_error("effect id \"" + fxid + "\" is already registered");
    map[fxid] = factory.release();
}

ScopedFxRegistration::ScopedFxRegistration(std::string fxid, std::unique_ptr<IFxFactory> factory) : id(std::move(fxid))
{
    initFactories(); // the table first, so that it cannot be skipped or collide later
    registerFactory(id, std::move(factory));
}

ScopedFxRegistration::~ScopedFxRegistration()
{
    auto& map = factories();
    const auto it = map.find(id);
    if (it == map.end())
        return;
    delete it->second;
    map.erase(it);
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
