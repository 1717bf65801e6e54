/*
 * Checks how the stop values of a knob are found: a block id leads to a file name, the library
 * reads that file from the config folder, and the first control with the wanted number and a list
 * supplies the stops. Tests that add or delete files work on a temporary copy of the bundle, while
 * the others read the fixtures in place. The last test takes the same road through a chain model.
 */
#include "VlmModel/KnobStopAtLibrary.h"
#include "VlmModel/SigPathModel.h"

#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Stops = std::vector<float>;

const fs::path kFixtureBundle = MIVO_VLMMODEL_FIXTURES;

// A copy of the fixture bundle in a temporary home, so a test may change or
// delete its files.
struct TemporaryBundle
{
    // Must stay declared before root, whose initialiser asks it for the path.
    ScopedTempHome home;
    fs::path root = home.path() / "bundle";

    TemporaryBundle() { fs::copy(kFixtureBundle, root, fs::copy_options::recursive); }
    std::string configFolder() const { return (root / "HTML" / "Config").string(); }
};
} // namespace

TEST(KnobStopAt, FileTableOfTheAmpBlocks)
{
    struct Case
    {
        const char* blockId;
        const char* fileName;
    };
    const Case cases[] = {
        {"mivo.preamp", "preamp.json"},
        {"mivo.glassypoweramp", "glassypreamp.json"},
        {"mivo.bluepoweramp", "bluespoweramp.json"},
        {"mivo.bluepreamp", "bluepreamp.json"},
        {"mivo.metalpoweramp", "metalpoweramp.json"},
        {"mivo.bluespreamp", ""}, // the blues blocks' registered ids have no row
        {"mivo.bluespoweramp", ""},
        {"mivo.cab", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KnobStopAtLibrary::fileNameForBlockId(c.blockId), c.fileName) << c.blockId;
}

TEST(KnobStopAt, TheFirstMatchingControlWithAListGivesIt)
{
    KnobStopAtLibrary library((kFixtureBundle / "HTML" / "Config").string());
    EXPECT_EQ(library.stopAt("mivo.preamp", 1), (Stops{0.0f, 0.001f, 0.002f})); // a numeric pid matches too
    EXPECT_EQ(library.stopAt("mivo.preamp", 2), (Stops{0.25f, 0.5f, 0.75f}));   // the first "2" has no list
    // A query that finds no stops returns an empty list rather than raising an error.
    EXPECT_EQ(library.stopAt("mivo.preamp", 0), Stops{});
    EXPECT_EQ(library.stopAt("mivo.preamp", 3), Stops{});
    EXPECT_EQ(library.stopAt("mivo.preamp", 9), Stops{});
}

TEST(KnobStopAt, GlassyPowerAmpReadsTheGlassyPreampFileOnce)
{
    TemporaryBundle bundle;
    KnobStopAtLibrary library(bundle.configFolder());
    EXPECT_EQ(library.stopAt("mivo.glassypoweramp", 3), (Stops{0.1f, 0.9f})); // comments are allowed
    // With the file gone, the same answer below can only come from what the library kept after its
    // first read.
    fs::remove(fs::path(bundle.configFolder()) / "glassypreamp.json");
    EXPECT_EQ(library.stopAt("mivo.glassypoweramp", 3), (Stops{0.1f, 0.9f}));
}

TEST(KnobStopAt, UnreadableFilesGiveNothingAndAreTriedAgain)
{
    TemporaryBundle bundle;
    KnobStopAtLibrary library(bundle.configFolder());
    EXPECT_EQ(library.stopAt("mivo.crunchpreamp", 0), Stops{}); // does not parse
    EXPECT_EQ(library.stopAt("mivo.poweramp", 0), Stops{});     // no file
    EXPECT_EQ(library.stopAt("mivo.bluespreamp", 0), Stops{});  // no row
    // The same library has already failed on poweramp.json, so finding it now shows that failures
    // are not remembered. The new file is a copy of preamp.json and therefore gives that file's
    // stops for control 1.
    fs::copy_file(fs::path(bundle.configFolder()) / "preamp.json", fs::path(bundle.configFolder()) / "poweramp.json");
    EXPECT_EQ(library.stopAt("mivo.poweramp", 1), (Stops{0.0f, 0.001f, 0.002f}));
}

TEST(KnobStopAt, ChainModelsReadTheBundlesConfigFolder)
{
    // The path belongs to the class and is shared by its chain models, so the test changes it
    // again before it ends.
    SigPathModel::setBundleResourcePath(kFixtureBundle.string());
    SigPathModel chain;
    chain.init();
    EXPECT_EQ(chain.GetParamStopAt("mivo.preamp", 2), (Stops{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(chain.GetParamStopAt("mivo.cab", 2), Stops{});
    // Until the bundle is known nothing is read.
    SigPathModel::setBundleResourcePath("");
    // This chain answered the same query with three stops above, so a changed path also takes
    // effect on models that already exist.
    EXPECT_EQ(chain.GetParamStopAt("mivo.preamp", 2), Stops{});
}
