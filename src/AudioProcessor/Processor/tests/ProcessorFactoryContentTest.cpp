// The processor seeds the user's library from the bundle when it starts.
#include "Engine/IAudioProcessorManager.h"
#include "Helper/MivoAmp2Helper.h"
#include "Processor/VlmAudioProcessor.h"
#include "ProcessorTestHome.h"
#include "Webview/NativeHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
// An ofstream does not create folders, so the parents are made first. The temporary stream closes
// at the end of its statement, so the file is complete on return.
void write(const fs::path& path, const char* text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
} // namespace

TEST(ProcessorFactoryContent, TheFirstProcessorCopiesTheFactoryContentOnlyWhileItsEngineIsMade)
{
    const fs::path bundle = processorTestHome() / "factory-bundle";
    // One small file for each library folder checked below, plus the category list of the impulse
    // responses.
    write(bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / "AMP-1" / "data.json", "{}");
    write(bundle / "HTML" / "FactoryDefaultLocalPresets" / "mivo.eq" / "Flat.json", "{}");
    write(bundle / "HTML" / "FactoryDefaultIRLib" / "IrCategory.json", "[]");
    write(bundle / "HTML" / "FactoryDefaultIRLib" / "version.id", "1");
    const fs::path docs = MivoAmp2HelperInstance().docPath();
    // Cleared so that the files found later can only be copies made by this processor.
    fs::remove_all(docs / "GlobalPresets");
    fs::remove_all(docs / "ModulePresets");
    fs::remove_all(docs / "ImpulseResponseLib");

    setenv(kBundlePathVariable, bundle.c_str(), 1);
    {
        // Constructed and destroyed at once: nothing is called on it, so construction alone has to
        // do the copying.
        VlmAudioProcessor processor;
    }
    unsetenv(kBundlePathVariable);
    EXPECT_TRUE(fs::exists(docs / "GlobalPresets" / "Clean" / "AMP-1" / "data.json"));
    EXPECT_TRUE(fs::exists(docs / "ModulePresets" / "mivo.eq" / "Flat.json"));
    EXPECT_TRUE(fs::exists(docs / "ImpulseResponseLib" / "version.id"));

    // An engine made without a processor copies nothing.
    fs::remove_all(docs / "GlobalPresets");
    // The bundle is offered again, so a missing GlobalPresets shows that the engine does not copy,
    // not that there was nothing to copy from.
    setenv(kBundlePathVariable, bundle.c_str(), 1);
    const auto engine = vlm::mivo::IAudioProcessorManager::create();
    unsetenv(kBundlePathVariable);
    EXPECT_FALSE(fs::exists(docs / "GlobalPresets"));
}
