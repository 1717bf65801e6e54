// The flag file the probe writes for the application: created, left alone
// when it already holds the state, rewritten keeping other members.
#include "RetinaFlagFile.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Checks where the flag file lies and when it is created, kept or rewritten, using real files
// below a temporary home. SetUp redirects HOME and XDG_CONFIG_HOME but does not create appFolder,
// so a test chooses whether the folder exists. write() seeds the file, updateCheckRetinaFile()
// runs, and the bytes on disk are compared. The last test runs the probe program itself and is
// built only if DENSITY_PROBE_PATH is defined.
class FlagFileTest : public ::testing::Test
{
protected:
    juce::TemporaryFile home;
    juce::File appFolder;

    void SetUp() override
    {
        home.getFile().createDirectory();
        setenv("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
        // Set explicitly, since a value inherited from the environment would take precedence over
        // HOME and lead out of the temporary folder.
        setenv("XDG_CONFIG_HOME", home.getFile().getChildFile(".config").getFullPathName().toRawUTF8(), 1);
        appFolder = home.getFile().getChildFile(".config/Velmora/MIVO_Amp2");
    }
    void TearDown() override { home.getFile().deleteRecursively(); }

    juce::File flag() const { return appFolder.getChildFile(".vlmmivoamp2_check_retina"); }
    void write(const std::string& text) const
    {
        // The folder has to exist before the file can be written; this also creates its missing
        // parents.
        appFolder.createDirectory();
        flag().replaceWithText(text);
    }
};

// Exact bytes of the styled form: three-space indent, a space on both sides of the colon, and a
// closing line break.
const char* const kStyledFalse = "{\n   \"IsRetinaDisplay\" : false\n}\n";
const char* const kStyledTrue = "{\n   \"IsRetinaDisplay\" : true\n}\n";
} // namespace

TEST_F(FlagFileTest, PathLiesInTheApplicationDataFolder)
{
    EXPECT_EQ(retinaFlagFilePath(), flag().getFullPathName().toStdString());
}

TEST_F(FlagFileTest, PathFollowsTheConfigurationFolderOfTheEnvironment)
{
    // The application looks in $XDG_CONFIG_HOME; so must the probe.
    const juce::File elsewhere = home.getFile().getChildFile("elsewhere");
    setenv("XDG_CONFIG_HOME", elsewhere.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ(retinaFlagFilePath(),
              elsewhere.getChildFile("Velmora/MIVO_Amp2/.vlmmivoamp2_check_retina").getFullPathName().toStdString());
    // The fallback is .config below HOME, which is the folder SetUp named, so the expected path is
    // flag() again.
    setenv("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: ignored
    EXPECT_EQ(retinaFlagFilePath(), flag().getFullPathName().toStdString());
}

TEST_F(FlagFileTest, MissingFileIsCreatedInStyledForm)
{
    appFolder.createDirectory();
    updateCheckRetinaFile(false);
    EXPECT_EQ(flag().loadFileAsString().toStdString(), kStyledFalse);
    // Without this the second call would rewrite an existing file instead of creating one.
    flag().deleteFile();
    updateCheckRetinaFile(true);
    EXPECT_EQ(flag().loadFileAsString().toStdString(), kStyledTrue);
}

TEST_F(FlagFileTest, FileWithTheCurrentStateIsLeftUntouched)
{
    // Each state equals what its content reads as, so no case calls for a write. Text that cannot
    // be parsed counts as false, just like an empty file.
    const struct
    {
        const char* content;
        bool state;
    } cases[] = {
        {"{\"IsRetinaDisplay\": false, \"x\": 1}", false},
        {"{\"IsRetinaDisplay\": 1}", true}, // integers read as booleans
        {"{\"IsRetinaDisplay\": 0}", false},
        {"", false}, // empty reads as false
        {"not json", false},
    };
    for (const auto& c : cases)
    {
        write(c.content);
        const auto before = flag().getLastModificationTime();
        updateCheckRetinaFile(c.state);
        // None of these contents is in styled form, so a rewrite would show in the bytes even if
        // the file time were too coarse to reveal it.
        EXPECT_EQ(flag().loadFileAsString().toStdString(), c.content);
        EXPECT_EQ(flag().getLastModificationTime(), before);
    }
}

TEST_F(FlagFileTest, OppositeStateIsRewrittenKeepingOtherMembers)
{
    write("{\"IsRetinaDisplay\": true, \"other\": \"kept\"}");
    // The state flips from true to false, which forces a rewrite; "other" survives and the whole
    // file takes the styled form.
    updateCheckRetinaFile(false);
    EXPECT_EQ(flag().loadFileAsString().toStdString(),
              "{\n   \"IsRetinaDisplay\" : false,\n   \"other\" : \"kept\"\n}\n");

    // Empty text reads as false, so asking for true does write, unlike the empty case in the
    // previous test.
    write("");
    updateCheckRetinaFile(true);
    EXPECT_EQ(flag().loadFileAsString().toStdString(), kStyledTrue);

    // An array has no members to keep, so 1 and 2 are dropped and a new object takes its place.
    write("[1, 2]"); // not an object: replaced by a readable one
    updateCheckRetinaFile(true);
    EXPECT_EQ(flag().loadFileAsString().toStdString(), kStyledTrue);
}

TEST_F(FlagFileTest, MissingFolderIsNotCreated)
{
    // The call returns normally although it could store nothing.
    updateCheckRetinaFile(true);
    EXPECT_FALSE(appFolder.exists());
}

#ifdef DENSITY_PROBE_PATH
TEST_F(FlagFileTest, ProgramWithoutDisplayRecordsFalseAndExitsZero)
{
    appFolder.createDirectory();
    // Both display variables are removed for the child process only, and the quotes keep paths
    // with spaces whole. The extra arguments must not change the outcome.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY HOME='")
                                + home.getFile().getFullPathName().toStdString() + "' XDG_CONFIG_HOME='"
                                + home.getFile().getChildFile(".config").getFullPathName().toStdString() + "' '"
                                + DENSITY_PROBE_PATH + "' some arguments 2>/dev/null";
    // system() returns the wait status, which is 0 only if the program exited normally with code
    // 0.
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(flag().loadFileAsString().toStdString(), kStyledFalse);
}
#endif
