/*
 * Turns a family name into a JUCE font of a given height, through a cache that holds one table of
 * typefaces for each bundle path. The first request for a bundle reads its folder under the lock,
 * and later ones get the same table. fontFor searches that table after the lock is released, which
 * works because a std::map does not move its entries and a loaded table is not changed again.
 */
#include "Helper/BrandFonts.h"

#include <map>
#include <mutex>

namespace
{
struct LoadedFolder
{
    std::map<juce::String, juce::Typeface::Ptr> byFamily;
};

// Each bundle's fonts are read once per process; icons are drawn from any thread.
const LoadedFolder& fontsOf(const std::string& bundle)
{
    static std::mutex mutex;
    static std::map<std::string, LoadedFolder> folders;
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = folders.find(bundle);
    if (found != folders.end())
        return found->second;
    // The entry is made before the folder is read, so a bundle without fonts is remembered as
    // empty and not searched again.
    LoadedFolder& loaded = folders[bundle];
    const juce::File folder = juce::File(juce::String::fromUTF8(bundle.c_str())).getChildFile("BrandFonts");
    auto files = folder.findChildFiles(juce::File::findFiles, false, "*.ttf;*.otf");
    files.sort(); // the first file of a family wins, whatever order the folder lists
    for (const auto& file : files)
    {
        juce::MemoryBlock data;
        if (!file.loadFileAsData(data))
            continue;
        auto typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
        if (typeface != nullptr && !loaded.byFamily.count(typeface->getName()))
            loaded.byFamily[typeface->getName()] = typeface;
    }
    return loaded;
}
} // namespace

juce::Font BrandFonts::fontFor(const std::string& bundle, const std::string& family, float height, bool bold)
{
    const auto& fonts = fontsOf(bundle).byFamily;
    const auto found = fonts.find(juce::String::fromUTF8(family.c_str()));
    juce::Font font = found != fonts.end() ? juce::Font(found->second)
                                           : juce::Font(juce::Font::getDefaultSansSerifFontName(), height,
                                                        juce::Font::plain);
    // A font made from a typeface alone does not carry the requested height.
    font = font.withHeight(height);
    return bold ? font.boldened() : font;
}
