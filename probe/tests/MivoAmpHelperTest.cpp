// The probe's file utilities and amp-library lookups, on a temporary home.
#include "IdentifierChecks.h"
#include "MivoAmpHelper.h"
#include "PathJoinCases.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <regex>
#include <unistd.h>

namespace
{
// Exercises the helper's path, file, folder and amp lookups against real files in a throwaway
// home. SetUp points HOME and XDG_DOCUMENTS_DIR into a new folder before a test body asks the
// helper for a path, so the document and amp folders resolve below it. Tests build their input
// with path() and makeAmp(), call the helper and read the result back from disk. TearDown removes
// the tree, while the two variables stay set until the next SetUp overwrites them.
class HelperTest : public ::testing::Test
{
protected:
    // Only reserves a name; nothing exists there until SetUp makes it a folder. A filled folder
    // needs the recursive delete in TearDown.
    juce::TemporaryFile tmp;
    juce::File root;

    void SetUp() override
    {
        root = tmp.getFile();
        root.createDirectory();
        // The final 1 overwrites a value that is already set; with 0 the helper would work in the
        // home of whoever runs the tests.
        setenv("HOME", root.getFullPathName().toRawUTF8(), 1);
        setenv("XDG_DOCUMENTS_DIR", root.getChildFile("Documents").getFullPathName().toRawUTF8(), 1);
        root.getChildFile("Documents").createDirectory();
    }
    void TearDown() override { root.deleteRecursively(); }

    std::string path(const char* relative) const { return root.getChildFile(relative).getFullPathName().toStdString(); }

    // Writes an amp folder with a meta.json and, if a tag is given, an empty file of that name.
    // displayName is the number 7, not a string; the lookup test relies on that. The folder comes
    // from the helper, so this must run after SetUp.
    void makeAmp(const char* folder, const char* id, const char* tag = nullptr)
    {
        const juce::File amp = juce::File(MivoAmpHelper::folderOfMivoAmps()).getChildFile(folder);
        amp.createDirectory();
        amp.getChildFile("meta.json").replaceWithText(juce::String("{\"id\": \"") + id + "\", \"displayName\": 7}");
        if (tag != nullptr)
            amp.getChildFile(tag).create();
    }
};
} // namespace

TEST_F(HelperTest, PathsJoinWithExactlyOneSlash)
{
    EXPECT_EQ(MivoAmpHelper::pathConcat("/a", "b"), "/a/b");
    EXPECT_EQ(MivoAmpHelper::pathConcat("/a/", "b"), "/a/b");
    // An empty path gains a slash too, and so becomes the root folder.
    std::string empty;
    MivoAmpHelper::appendBackslashToPath(empty);
    EXPECT_EQ(empty, "/");
    EXPECT_EQ(MivoAmpHelper::jsonPathOfMivoLocalPreset("mivo.eq", "bright"),
              MivoAmpHelper::docPath() + "/ModulePresets/mivo.eq/bright.json");
    EXPECT_EQ(MivoAmpHelper::defaultProjectPath("x"), MivoAmpHelper::docPath() + "/appModel_x.json");
}

TEST(ProbeHelperPaths, JoinsFollowTheApplicationsCases)
{
    expectSharedPathJoins<MivoAmpHelper>();
}

TEST_F(HelperTest, NothingIsWrittenOrDeletedAtTheTopLevel)
{
    // "" joined with a name lands in "/"; the test may run as root.
    const std::string topLevel = "/mivo-probe-guard-" + std::to_string(::getpid());
    // The process id in the name keeps parallel runs apart. Each of the four creating calls gets
    // the same path, so the one existence check below covers them all.
    EXPECT_FALSE(MivoAmpHelper::writeDataToFile(std::string("x"), topLevel));
    MivoAmpHelper::createFileAtPath(topLevel);
    MivoAmpHelper::writeJsonToFile(Json::Value(1), topLevel);
    MivoAmpHelper::createDirectoryAtPath(topLevel);
    EXPECT_FALSE(juce::File(topLevel).exists());
    // Clears up if a call did create something; it must follow the check, or the check could not
    // fail.
    juce::File(topLevel).deleteRecursively();
    MivoAmpHelper::removeItemAtPath("/");
    EXPECT_TRUE(juce::File("/tmp").isDirectory());
}

TEST_F(HelperTest, WritesReplaceTheWholeFileAtOnce)
{
    const std::string file = path("doc.json");
    Json::Value value;
    value["a"] = 1;
    MivoAmpHelper::writeJsonToFile(value, file);
    EXPECT_EQ(MivoAmpHelper::dataWithContentsOfFile(file), value.toStyledString());
    EXPECT_TRUE(MivoAmpHelper::writeDataToFile(std::string("b"), file));
    EXPECT_EQ(MivoAmpHelper::dataWithContentsOfFile(file), "b");
    // Documents is a folder and is not counted, so doc.json must be the only file left after three
    // writes.
    EXPECT_EQ(root.getNumberOfChildFiles(juce::File::findFiles, "*"), 1) << "no temporary file is left";
}

TEST_F(HelperTest, TextWriteStopsAtZeroByteAndNeedsAnExistingFolder)
{
    const std::string file = path("out.txt");
    // The explicit length 5 carries the zero byte into the string; without it the constructor
    // would stop at "ab" and the cut would go untested.
    EXPECT_TRUE(MivoAmpHelper::writeDataToFile(std::string("ab\0cd", 5), file));
    EXPECT_EQ(MivoAmpHelper::dataWithContentsOfFile(file), "ab");
    EXPECT_FALSE(MivoAmpHelper::writeDataToFile(std::string("x"), path("missing/out.txt")));
    EXPECT_FALSE(root.getChildFile("missing").exists());
    const unsigned char bytes[3] = {0, 1, 2};
    // The overload with pointer and length keeps zero bytes: {0, 1, 2} gives a file of 3 bytes,
    // where the text form would stop at the first.
    EXPECT_TRUE(MivoAmpHelper::writeDataToFile(bytes, 3, file));
    EXPECT_EQ(root.getChildFile("out.txt").getSize(), 3);
    // A null pointer with length 0 counts as a successful write.
    EXPECT_TRUE(MivoAmpHelper::writeDataToFile(nullptr, 0, file));
}

TEST_F(HelperTest, FileOperations)
{
    const std::string file = path("f.txt");
    MivoAmpHelper::writeDataToFile(std::string("old content"), file);
    // Creating over an existing file discards its content: "old content" becomes a single line
    // break.
    MivoAmpHelper::createFileAtPath(file);
    EXPECT_EQ(MivoAmpHelper::dataWithContentsOfFile(file), "\n");

    root.getChildFile("dir").createDirectory();
    // Copying applies to files; for a folder the call leaves no target behind.
    MivoAmpHelper::copyItemAtPath(path("dir"), path("dircopy"));
    EXPECT_FALSE(MivoAmpHelper::fileExistsAtPath(path("dircopy")));
    MivoAmpHelper::copyItemAtPath(file, path("copy.txt"));
    EXPECT_EQ(MivoAmpHelper::dataWithContentsOfFile(path("copy.txt")), "\n");

    EXPECT_TRUE(MivoAmpHelper::fileRename(path("copy.txt"), path("moved.txt")));
    EXPECT_FALSE(MivoAmpHelper::fileExistsAtPath(path("copy.txt")));
    MivoAmpHelper::removeItemAtPath(path("dir"));
    EXPECT_FALSE(MivoAmpHelper::fileExistsAtPath(path("dir")));
    EXPECT_EQ(MivoAmpHelper::dataWithContentsOfFile(path("nothing")), "");

    // dataWithContentsOfFile gives "" for a missing file, just as for an empty one. readFileAsData
    // tells them apart by returning false, and it leaves the caller's string alone.
    std::string data = "unchanged";
    EXPECT_FALSE(MivoAmpHelper::readFileAsData(path("nothing"), data));
    EXPECT_EQ(data, "unchanged");
}

TEST_F(HelperTest, IdentifiersAndTimes)
{
    expectProductUuid(MivoAmpHelper::getUUID());
    expectIso8601Utc(MivoAmpHelper::iso8601Time());
}

TEST_F(HelperTest, CopySubfoldersKeepsOrReplacesTargets)
{
    juce::File source = root.getChildFile("src"), target = root.getChildFile("dst");
    source.getChildFile("a").createDirectory();
    source.getChildFile("a/new.txt").replaceWithText("new");
    source.getChildFile("top.txt").replaceWithText("ignored");
    target.getChildFile("a").createDirectory();
    target.getChildFile("a/old.txt").replaceWithText("old");

    // Without replacement an existing target folder is skipped whole, not merged: a/new.txt does
    // not arrive. Loose files beside the subfolders, such as top.txt, are not copied.
    copySubfolders(source, target, false);
    EXPECT_TRUE(target.getChildFile("a/old.txt").exists());
    EXPECT_FALSE(target.getChildFile("a/new.txt").exists());
    EXPECT_FALSE(target.getChildFile("top.txt").exists());

    // With replacement the target folder is exchanged, not merged, so a/old.txt disappears.
    copySubfolders(source, target, true);
    EXPECT_FALSE(target.getChildFile("a/old.txt").exists());
    EXPECT_TRUE(target.getChildFile("a/new.txt").exists());
}

TEST_F(HelperTest, RenameOldLibraryOnlyWhenTheNewOneIsMissing)
{
    juce::File(MivoAmpHelper::oldDocPath()).createDirectory();
    juce::File(MivoAmpHelper::docPath()).createDirectory();
    // Both folders exist here, so the old one must stay where it is.
    MivoAmpHelper::renameOldDocPath();
    EXPECT_TRUE(juce::File(MivoAmpHelper::oldDocPath()).exists());

    // With the new folder gone, the same call now moves the old one into its place.
    juce::File(MivoAmpHelper::docPath()).deleteRecursively();
    MivoAmpHelper::renameOldDocPath();
    EXPECT_FALSE(juce::File(MivoAmpHelper::oldDocPath()).exists());
    EXPECT_TRUE(juce::File(MivoAmpHelper::docPath()).isDirectory());
}

TEST_F(HelperTest, MetaReadersAndAmpLookups)
{
    EXPECT_EQ(MivoAmpHelper::idOfFirstAmp(), "");
    makeAmp("one", "ID-1");
    // Asked while "one" is the only amp, so the answer does not depend on listing order.
    EXPECT_EQ(MivoAmpHelper::idOfFirstAmp(), "ID-1");
    EXPECT_EQ(MivoAmpHelper::nameOfMivoAmp("one"), "7"); // a number reads as its text
    EXPECT_EQ(MivoAmpHelper::categoryOfMivoAmp("one"), "");
    EXPECT_TRUE(MivoAmpHelper::metaDictionaryOfAmp("none").isNull());
    // The second argument is matched as a file name in the amp folder, not as the id, which is
    // ID-1 here.
    EXPECT_TRUE(MivoAmpHelper::isMivoAmpWithId("one", "meta.json"));

    // Only one folder holds a tag file, so the listing order cannot matter here.
    makeAmp("two", "ID-2", MivoAmpHelper::kDownloadedAmpTag);
    EXPECT_EQ(MivoAmpHelper::idOfFirstCustomPresetOrDefaultPreset(), "ID-2");
}

TEST_F(HelperTest, LookupsWithoutAnApplicationBundleDoNotFail)
{
    EXPECT_EQ(MivoAmpHelper::bundlePath(), "");
    EXPECT_EQ(MivoAmpHelper::idOfFirstFactoryAmp(), "");
    // These two calls have no result to check; the test passes if they return without a crash or
    // an exception.
    MivoAmpHelper::setupFactoryDefaultAmps(false);
    MivoAmpHelper::setupFactoryIrFiles(false);
}
