// Run under ThreadSanitizer: a device worker files amps that arrive from
// outside while the message thread reorders, lists and deletes amps of the
// same library. Any data race is reported by the sanitizer and fails the
// program; afterwards the list and the folders on disk must agree.
#include "AmpLibraryServiceFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace library_concurrency_test
{
namespace fs = std::filesystem;

constexpr int kSavesPerThread = 40;

class LibraryConcurrencyTest : public AmpLibraryServiceFixture
{
};

TEST_F(LibraryConcurrencyTest, DeviceSavesAndPageEditsShareTheList)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A", chainOf({}));
    addAmp("Clean", "Clean", kAmpB, "Amp B", chainOf({}));

    std::thread device([this] {
        for (int i = 0; i < kSavesPerThread; ++i)
        {
            SaveDataInfo info;
            info.data = chainOf({});
            info.meta["displayName"] = "From device " + std::to_string(i);
            info.custom = true;
            info.category = "custom";
            info.position = i % 3 == 0 ? 0 : -1;
            EXPECT_FALSE(manager.saveAsWithData(info).empty()) << i;
        }
    });
    std::set<std::string> deleted;
    for (int i = 0; i < kSavesPerThread; ++i)
    {
        manager.changeOrder("Clean", 0, 1);
        const std::string first = manager.getAmpIdWithPos("custom", 0);
        if (i % 4 == 0 && !first.empty() && manager.deleteAmp(first))
            deleted.insert(first);
        EXPECT_TRUE(manager.getCustomAmpsListWithOrder().isArray());
        manager.getAmpData(kAmpA);
    }
    device.join();

    const std::vector<std::string> listed = manager.getPresetList().ampsOfCategory("custom");
    EXPECT_EQ(listed.size() + deleted.size(), static_cast<std::size_t>(kSavesPerThread));
    for (const std::string& id : listed)
        EXPECT_TRUE(fs::exists(library() / "Custom" / id / "data.json")) << id;
    for (const std::string& id : deleted)
        EXPECT_FALSE(fs::exists(library() / "Custom" / id)) << id;
}
} // namespace library_concurrency_test
