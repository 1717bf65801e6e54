// The processor starts with the default amp, loaded through the amp library
// service from the factory content the build generates.
#include "Processor/VlmAudioProcessor.h"
#include "ProcessorTestHome.h"

#include "Helper/MivoAmp2Helper.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/SigPathModel.h"
#include "Webview/NativeHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace processor_default_amp_test
{
namespace fs = std::filesystem;

// Leaves the bundle variable as it found it.
class BundleAt
{
public:
    explicit BundleAt(const fs::path& folder) { setenv(kBundlePathVariable, folder.c_str(), 1); }
    ~BundleAt() { unsetenv(kBundlePathVariable); }
    BundleAt(const BundleAt&) = delete;
    BundleAt& operator=(const BundleAt&) = delete;
};

TEST(ProcessorDefaultAmp, AFreshStartLoadsTheDefaultAmpFromTheFactoryContent)
{
#ifndef MIVO_RESOURCES_DIR
    // Without MIVO_RESOURCES_DIR there is no folder to point the bundle at, so the test reports
    // itself as skipped instead of passing unchecked.
    GTEST_SKIP() << "the factory content is generated only in the full build";
#else
    const fs::path docs = MivoAmp2HelperInstance().docPath();
    // Processors in this program share one home. Clearing the three folders means a cate.json
    // found at the end was put there after this point; remove_all accepts a folder that does not
    // exist.
    for (const char* folder : {"GlobalPresets", "ModulePresets", "ImpulseResponseLib"})
        fs::remove_all(docs / folder);
    // Set before the processor is constructed, because the checks look at what construction alone
    // has loaded. Declared first, it also outlives the processor.
    const BundleAt bundle(MIVO_RESOURCES_DIR);
    VlmAudioProcessor processor;

    EXPECT_EQ(processor.getAmpId(), MivoAmp2HelperInstance().idDefaultAmp());
    EXPECT_EQ(processor.getCategoryPath(processor.getAmpId()), "Clean");
    EXPECT_GT(processor.getSigPathModel().blockCount(), 0);
    EXPECT_TRUE(processor.getPresetManager().hasInited());
    // Compares addresses: the preset manager has to work on the processor's own model, not on an
    // equal copy.
    EXPECT_EQ(processor.getPresetManager().getAppModel(), &processor.GetAppModel());
    EXPECT_TRUE(fs::exists(docs / "GlobalPresets" / "cate.json"));
#endif
}

TEST(ProcessorDefaultAmp, WithoutFactoryContentTheChainStartsEmpty)
{
    const fs::path docs = MivoAmp2HelperInstance().docPath();
    for (const char* folder : {"GlobalPresets", "ModulePresets", "ImpulseResponseLib"})
        fs::remove_all(docs / folder);
    // The variable names a folder this test never creates, so there is no content to load and the
    // chain stays at zero blocks.
    const BundleAt bundle(processorTestHome() / "no-bundle");
    VlmAudioProcessor processor;
    EXPECT_EQ(processor.getSigPathModel().blockCount(), 0);
    EXPECT_FALSE(processor.getPresetManager().hasInited());
}
} // namespace processor_default_amp_test
