// The settings file: read once, written whole and atomically, through a link,
// never over something that is no settings file; an unreadable one is kept.
#include "App/ApplicationFiles.h"
#include "App/SettingsStore.h"
#include "App/WindowSettings.h"
#include "Files/DamagedFile.h"
#include "NamedPipe.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

const char* const kValidSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="windowX" val="120"/>
  <VALUE name="filterState" val="e30A"/>
</PROPERTIES>
)";

struct SettingsStoreTest : ::testing::Test
{
    ScopedTempHome home;
    fs::path file() const { return vlm::app::settingsOptions().getDefaultFile().getFullPathName().toStdString(); }

    // Nothing but the expected entries in a folder: no temporary file is left.
    static void expectNoTemporaryFiles(const fs::path& folder)
    {
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
};
} // namespace

TEST_F(SettingsStoreTest, SavesWholeAndReadsBack)
{
    {
        vlm::app::SettingsStore store(vlm::app::settingsOptions());
        EXPECT_FALSE(store.wasUnreadable());
        EXPECT_FALSE(store.writeProblem());
        store.settings().setValue("windowX", 33);
        auto xml = std::make_unique<juce::XmlElement>("DEVICESETUP");
        xml->setAttribute("deviceType", "ALSA");
        store.settings().setValue("audioSetup", xml.get());
        std::string error;
        ASSERT_TRUE(store.save(error)) << error;
    }
    expectNoTemporaryFiles(file().parent_path());
    vlm::app::SettingsStore again(vlm::app::settingsOptions());
    EXPECT_FALSE(again.wasUnreadable());
    EXPECT_EQ(again.settings().getIntValue("windowX"), 33);
    const auto setup = again.settings().getXmlValue("audioSetup");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->getStringAttribute("deviceType"), "ALSA");
}

// A settings file that is a link stays one: the file it leads to is replaced.
TEST_F(SettingsStoreTest, ALinkedSettingsFileIsWrittenThroughAndStaysALink)
{
    const fs::path target = home.path() / "dotfiles" / "mivo.settings";
    writeText(target, kValidSettings);
    fs::create_directories(file().parent_path());
    fs::create_symlink(target, file());

    vlm::app::SettingsStore store(vlm::app::settingsOptions());
    EXPECT_EQ(store.settings().getIntValue("windowX"), 120);
    store.settings().setValue("windowX", 7);
    std::string error;
    ASSERT_TRUE(store.save(error)) << error;
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(fs::read_symlink(file()), target);
    EXPECT_NE(contentOf(target).find("val=\"7\""), std::string::npos) << contentOf(target);
    expectNoTemporaryFiles(target.parent_path());
    expectNoTemporaryFiles(file().parent_path());
}

// A file cut short (no closing tag) reads as no settings; the file as it was
// can be kept before the next save replaces it.
TEST_F(SettingsStoreTest, AnUnreadableFileIsSaidAndCanBeKeptBeforeItIsReplaced)
{
    std::string cut = kValidSettings;
    cut.erase(cut.find("</PROPERTIES>"));
    writeText(file(), cut);
    vlm::app::SettingsStore store(vlm::app::settingsOptions());
    EXPECT_TRUE(store.wasUnreadable());
    const juce::File copy = store.keepCopyOfOriginal(juce::File(juce::String((home.path() / "kept").string())));
    ASSERT_TRUE(copy.existsAsFile());
    EXPECT_EQ(contentOf(copy.getFullPathName().toStdString()), cut);
    std::string error;
    ASSERT_TRUE(store.save(error)) << error;
    EXPECT_EQ(contentOf(copy.getFullPathName().toStdString()), cut);
}

TEST_F(SettingsStoreTest, AFilterStateThatIsNotBase64IsUnreadable)
{
    juce::PropertySet settings;
    EXPECT_FALSE(vlm::app::savedProcessorStateIsUnreadable(settings));
    settings.setValue("filterState", "e30A");
    EXPECT_FALSE(vlm::app::savedProcessorStateIsUnreadable(settings));
    settings.setValue("filterState", "e30\nA");
    EXPECT_TRUE(vlm::app::savedProcessorStateIsUnreadable(settings));
}

// Where nothing can be saved, it is said before the save, and the save leaves
// what is there untouched.
TEST_F(SettingsStoreTest, PathsThatCannotHoldTheSettingsAreSaidAndLeftAlone)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* inProblem;
    };
    const Case cases[] = {
        {"a folder at the settings path", [](const fs::path& f) { fs::create_directories(f); }, "is a folder"},
        {"a file in place of the company folder", [](const fs::path& f) { writeText(f.parent_path(), "not a folder"); },
         "is a file, not a folder"},
    };
    for (const Case& c : cases)
    {
        ScopedTempHome caseHome;
        const fs::path settingsFile = file();
        c.make(settingsFile);
        const auto before = fs::status(settingsFile.parent_path()).type();
        vlm::app::SettingsStore store(vlm::app::settingsOptions());
        const auto problem = store.writeProblem();
        ASSERT_TRUE(problem) << c.name;
        EXPECT_NE(problem->find(c.inProblem), std::string::npos) << *problem;
        std::string error;
        EXPECT_FALSE(store.save(error)) << c.name;
        EXPECT_NE(error.find(c.inProblem), std::string::npos) << error;
        EXPECT_EQ(fs::status(settingsFile.parent_path()).type(), before) << c.name;
    }
}

// A named pipe in the file's place is never opened: the start goes on with
// empty settings, says so, and saves nothing over it.
TEST_F(SettingsStoreTest, APipeInTheFilesPlaceDoesNotHoldTheStart)
{
    ASSERT_TRUE(namedpipe::make(file()));
    std::unique_ptr<vlm::app::SettingsStore> store;
    EXPECT_TRUE(namedpipe::returnsUnheld(
        file(), [&] { store = std::make_unique<vlm::app::SettingsStore>(vlm::app::settingsOptions()); }));
    EXPECT_TRUE(store->wasUnreadable());
    EXPECT_EQ(store->settings().getAllProperties().size(), 0);
    const auto problem = store->writeProblem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("is not a regular file"), std::string::npos) << *problem;
    EXPECT_TRUE(fs::is_fifo(file()));
}

// What keeps the settings from being saved reaches the page, as a damaged
// settings document does, not standard error alone.
TEST_F(SettingsStoreTest, AProblemWithTheSettingsFileIsToldToThePage)
{
    (void)vlm::files::takeDocumentResetNotices();
    ASSERT_TRUE(namedpipe::make(file()));
    vlm::app::SettingsStore store(vlm::app::settingsOptions());
    const auto problem = store.writeProblem();
    ASSERT_TRUE(problem);
    vlm::app::reportSettingsProblem(*problem + "; settings and the current chain will not be saved");
    EXPECT_EQ(vlm::files::takeDocumentResetNotices(),
              std::vector<std::string>{"The settings file " + file().string()
                                       + " is not a regular file; settings and the current chain will not be saved."});
    EXPECT_TRUE(vlm::files::takeDocumentResetNotices().empty()) << "told once";
}

TEST_F(SettingsStoreTest, AReadOnlyFolderIsSaid)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    writeText(file(), kValidSettings);
    fs::permissions(file().parent_path(), fs::perms::owner_write, fs::perm_options::remove);
    vlm::app::SettingsStore store(vlm::app::settingsOptions());
    const auto problem = store.writeProblem();
    fs::permissions(file().parent_path(), fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("read-only"), std::string::npos) << *problem;
}
