/*
 * Seeds the documents folder in two independent steps, each guarded by a look at its own target.
 * The amps and block presets come first, because the impulse-response check leaves the function
 * early once that library looks seeded.
 */
#include "Helper/FactoryContentInstall.h"

#include "Helper/MivoAmp2Helper.h"

#include <juce_core/juce_core.h>

namespace vlm
{
namespace
{
// Files directly inside the folder, hidden ones included.
int topLevelFileCount(const std::string& folder)
{
    return juce::File(juce::String::fromUTF8(folder.c_str())).getNumberOfChildFiles(juce::File::findFiles, "*");
}
} // namespace

void installFactoryContentIfMissing()
{
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    // One missing folder runs the copy for both; passing false leaves amp and preset folders
    // already there alone.
    if (!ProductHelper::fileExistsAtPath(helper.docGlobalPresets())
        || !ProductHelper::fileExistsAtPath(helper.docModulePresets()))
        helper.setupBundleToDoc(false);

    const std::string irLibrary = helper.docIRWavLibs();
    constexpr int kSeededFileCount = 2;
    if (ProductHelper::fileExistsAtPath(irLibrary) && topLevelFileCount(irLibrary) >= kSeededFileCount)
        return;
    ProductHelper::createDirectoryAtPath(irLibrary);
    helper.setupFactoryIrFiles(false);
}
} // namespace vlm
