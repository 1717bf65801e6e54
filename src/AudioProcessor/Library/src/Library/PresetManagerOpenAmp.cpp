// The open amp's record: what the library lists of the amp the current
// document shows, so that "Save" writes only an amp the library lists.
#include "Library/PresetManager.h"

#include "Helper/MivoAmp2Helper.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/AppModel.h"
#include "VlmModel/ProjectModel.h"

#include <filesystem>

// A listed amp counts only while its folder exists, so an entry whose folder has gone gives an
// empty string. The error_code overload makes a missing folder answer false instead of throwing.
std::string PresetManager::listingCategory(const std::string& ampId)
{
    const LibraryGuard guard(_libraryLock);
    const std::string category = _presetList.listingCategory(ampId);
    if (category.empty())
        return {};
    const std::string folder = ampFolder(ampId);
    std::error_code missing;
    return !folder.empty() && std::filesystem::is_directory(folder, missing) ? category : std::string();
}

OpenAmp PresetManager::openAmp() const
{
    const LibraryGuard guard(_libraryLock);
    return currentAmp().openAmp();
}

// listingCategory takes _libraryLock again while it is held here, so the lock must allow re-entry
// by its owner.
bool PresetManager::openAmpIsListed()
{
    const LibraryGuard guard(_libraryLock);
    const Amp2Model& amp = currentAmp();
    return !amp.getBool("is_remote") && amp.getBool("ampListed") && !listingCategory(amp.getAmpId()).empty();
}

void PresetManager::renameOpenAmp(const std::string& name)
{
    const LibraryGuard guard(_libraryLock);
    Amp2Model& amp = currentAmp();
    // A factory or unlisted amp has only its name in the open document changed; renameAmp is kept
    // for the player's own listed amps.
    if (openAmpIsListed() && !isFactoryAmp(amp.getAmpId()))
        renameAmp(amp.getAmpId(), name);
    else
        amp.set("ampName", __VlmValue__<std::string>(name), nullptr);
}

void PresetManager::recheckOpenAmp()
{
    const LibraryGuard guard(_libraryLock);
    // Only ever clears the mark: an amp that becomes listed again isn't marked here.
    if (currentAmp().getBool("ampListed") && !openAmpIsListed())
        currentAmp().set("ampListed", __VlmValue__<bool>(false), nullptr);
}
