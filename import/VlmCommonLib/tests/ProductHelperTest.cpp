/*
 * Checks the file and path helpers that product code builds on: joining paths, reading, writing,
 * copying, renaming and deleting. Most tests run an operation in a temporary home and then look at
 * both its result and the disk, since a refused call must also leave the target as it was. Where a
 * failure is logged, the log is emptied first, so the message must come from the call under test.
 * The later tests cover the limits: links, paths directly under the root, and missing sources.
 */
#include "Helper/ProductHelper.h"
#include "IdentifierChecks.h"
#include "NamedPipe.h"
#include "PathJoinCases.h"
#include "ProductFolderFixture.h"

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class ProductHelperFiles : public ProductFolderFixture
{
};
} // namespace

TEST(ProductHelperPaths, JoinsFollowTheSharedCases)
{
    expectSharedPathJoins<ProductHelper>();
    for (const PathConcatV2Case& c : kPathConcatV2Cases)
        EXPECT_EQ(joinV2(&ProductHelper::pathConcatV2, c), c.expected) << c.base;
    // Empty parts are skipped, so there is neither a doubled slash nor one at the end.
    EXPECT_EQ(ProductHelper::pathConcat(std::string("/b"), std::vector<std::string>{"", "x", ""}), "/b/x");
}

TEST(ProductHelperPaths, IdsAndTimeStamps)
{
    expectProductUuid(ProductHelper::getUUID());
    expectIso8601Utc(ProductHelper::iso8601Time());
}

TEST_F(ProductHelperFiles, ReadsWholeFiles)
{
    write(home.path() / "empty", "");
    // The marker text tells an empty file from a failed read: success clears it, failure leaves
    // it.
    std::string data = "untouched";
    EXPECT_TRUE(ProductHelper::readFileAsData((home.path() / "empty").string(), data));
    EXPECT_EQ(data, "");
    data = "untouched";
    EXPECT_FALSE(ProductHelper::readFileAsData((home.path() / "missing").string(), data));
    EXPECT_EQ(data, "untouched");

    // The three bytes of the UTF-8 mark are dropped from the result.
    write(home.path() / "bom.json", "\xEF\xBB\xBF{}");
    EXPECT_EQ(ProductHelper::dataWithContentsOfFile((home.path() / "bom.json").string()), "{}");
    // FF FE marks little-endian UTF-16. The literal is split because the a would otherwise be read
    // as part of the hex escape, and the length 6 covers the mark and two 2-byte characters with
    // their zero bytes.
    write(home.path() / "utf16.txt", std::string("\xFF\xFE"
                                                 "a\0b\0",
                                                 6));
    EXPECT_EQ(ProductHelper::dataWithContentsOfFile((home.path() / "utf16.txt").string()), "ab");

    log.taken();
    // A folder and a missing file both give an empty string; the log is what tells them apart.
    EXPECT_EQ(ProductHelper::dataWithContentsOfFile(home.path().string()), ""); // a folder, not logged
    EXPECT_FALSE(logged("file not exist"));
    EXPECT_EQ(ProductHelper::dataWithContentsOfFile((home.path() / "missing").string()), "");
    EXPECT_TRUE(logged("file not exist. path = "));
}

// A named pipe is never opened (it would hold the reader until a writer
// came): neither reader reads anything from it.
TEST_F(ProductHelperFiles, ReadersLeaveANamedPipeUnopened)
{
    const fs::path pipe = home.path() / "pipe.json";
    ASSERT_TRUE(namedpipe::make(pipe));
    std::string data = "untouched";
    // The read runs inside returnsUnheld, which reports whether it came back without waiting for a
    // writer.
    ASSERT_TRUE(namedpipe::returnsUnheld(pipe, [&] { EXPECT_FALSE(ProductHelper::readFileAsData(pipe.string(), data)); }));
    EXPECT_EQ(data, "untouched");
    EXPECT_TRUE(
        namedpipe::returnsUnheld(pipe, [&] { EXPECT_EQ(ProductHelper::dataWithContentsOfFile(pipe.string()), ""); }));
}

TEST_F(ProductHelperFiles, WritesWholeFiles)
{
    const fs::path target = home.path() / "out.bin";
    // The explicit length keeps the zero byte and the b after it, which a plain literal would
    // lose.
    EXPECT_TRUE(ProductHelper::writeDataToFile(std::string("a\0b", 3), target.string()));
    EXPECT_EQ(read(target), std::string("a\0b", 3));
    const unsigned char bytes[] = {1, 2, 3};
    EXPECT_TRUE(ProductHelper::writeDataToFile(bytes, 3, target.string()));
    EXPECT_EQ(read(target), "\x01\x02\x03");

    // Null data is refused before the target is touched, so the three bytes written above are
    // still there.
    EXPECT_FALSE(ProductHelper::writeDataToFile(nullptr, 3, target.string()));
    EXPECT_EQ(read(target), "\x01\x02\x03");

    Json::Value value;
    value["a"] = 1;
    EXPECT_TRUE(ProductHelper::writeJsonToFile(value, target.string()));
    EXPECT_EQ(read(target), value.toStyledString());

    log.taken();
    // Writing does not create a missing parent folder, unlike createFileAtPath in the next test,
    // which makes the folder c.
    EXPECT_FALSE(ProductHelper::writeJsonToFile(value, (home.path() / "missing" / "x.json").string()));
    EXPECT_TRUE(logged("writeJsonToFile failure"));
    EXPECT_FALSE(fs::exists(home.path() / "missing"));
}

TEST_F(ProductHelperFiles, CreatesCopiesRenamesAndDeletes)
{
    const fs::path nested = home.path() / "a" / "b";
    EXPECT_TRUE(ProductHelper::createDirectoryAtPath(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));

    const fs::path file = home.path() / "c" / "file.txt";
    EXPECT_TRUE(ProductHelper::createFileAtPath(file.string()));
    EXPECT_EQ(fs::file_size(file), 0u);
    write(file, "kept");
    // Creating a file that exists succeeds and does not empty it.
    EXPECT_TRUE(ProductHelper::createFileAtPath(file.string()));
    EXPECT_EQ(read(file), "kept");

    const fs::path copy = home.path() / "copy.txt";
    write(copy, "old");
    EXPECT_TRUE(ProductHelper::copyItemAtPath(file.string(), copy.string()));
    EXPECT_EQ(read(copy), "kept");
    log.taken();
    EXPECT_FALSE(ProductHelper::copyItemAtPath((home.path() / "none").string(), copy.string()));
    EXPECT_TRUE(logged("copy fail. " + (home.path() / "none").string() + " not exist"));
    EXPECT_FALSE(ProductHelper::copyItemAtPath(nested.string(), copy.string())); // a folder is no file

    EXPECT_TRUE(ProductHelper::fileRename(file.string(), copy.string())); // replaces a file
    EXPECT_EQ(read(copy), "kept");
    EXPECT_FALSE(fs::exists(file));
    // The first rename used up the source, so the same call now fails.
    EXPECT_FALSE(ProductHelper::fileRename(file.string(), copy.string()));
    EXPECT_TRUE(logged("rename fail. oldname = "));

    EXPECT_TRUE(ProductHelper::removeItemAtPath((home.path() / "a").string()));
    EXPECT_FALSE(fs::exists(home.path() / "a"));
    // Deleting something that is not there counts as success, so callers need not check first.
    EXPECT_TRUE(ProductHelper::removeItemAtPath((home.path() / "never-there").string()));
}

TEST_F(ProductHelperFiles, DeletingALinkKeepsWhatItPointsAt)
{
    write(home.path() / "outside" / "precious.txt", "x");
    fs::create_directories(home.path() / "lib");
    fs::create_directory_symlink(home.path() / "outside", home.path() / "lib" / "link");
    // The link itself is removed; following it would delete the contents of outside.
    EXPECT_TRUE(ProductHelper::removeItemAtPath((home.path() / "lib" / "link").string()));
    EXPECT_TRUE(fs::exists(home.path() / "outside" / "precious.txt"));
}

TEST_F(ProductHelperFiles, NothingIsWrittenOrDeletedAtTheTopLevel)
{
    // A path built from an empty folder name; the test may run as root.
    const std::string topLevel = "/mivo-guard-" + std::to_string(::getpid()) + ".json";
    // The process id keeps these names apart from real entries and from other runs on the same
    // machine.
    const std::string topFolder = "/mivo-guard-" + std::to_string(::getpid());
    const unsigned char byte = 1;
    EXPECT_FALSE(ProductHelper::writeJsonToFile(Json::Value(1), topLevel));
    EXPECT_FALSE(ProductHelper::writeDataToFile(std::string("x"), topLevel));
    EXPECT_FALSE(ProductHelper::writeDataToFile(&byte, 1, topLevel));
    EXPECT_FALSE(ProductHelper::createFileAtPath(topLevel));
    EXPECT_FALSE(ProductHelper::createDirectoryAtPath(topFolder));
    write(home.path() / "f", "x");
    EXPECT_FALSE(ProductHelper::copyItemAtPath((home.path() / "f").string(), topLevel));
    EXPECT_FALSE(ProductHelper::fileRename((home.path() / "f").string(), topLevel));
    EXPECT_FALSE(fs::exists(topLevel));
    EXPECT_FALSE(fs::exists(topFolder));
    // Clears up in case a guard failed and something was created. The error code form does not
    // throw on failure.
    std::error_code ignored;
    fs::remove(topLevel, ignored);
    fs::remove(topFolder, ignored);

    EXPECT_FALSE(ProductHelper::removeItemAtPath("/"));
    EXPECT_FALSE(ProductHelper::removeItemAtPath(""));
    // A direct child of the root is refused like the root itself, even though it exists.
    EXPECT_FALSE(ProductHelper::removeItemAtPath("/tmp"));
    EXPECT_TRUE(fs::is_directory("/tmp"));
}

TEST_F(ProductHelperFiles, CopySubfoldersReplacesOnlyWithTheFlag)
{
    const fs::path from = home.path() / "from";
    const fs::path to = home.path() / "to";
    write(from / "cat" / "amp" / "data.json", "factory");
    // Hidden entries are copied like others, both inside a folder and as a folder at the top;
    // top.json is a file beside the folders and is skipped.
    write(from / "cat" / ".hidden", "factory");
    write(from / ".hiddenFolder" / "x", "factory");
    write(from / "top.json", "never copied");
    write(to / "cat" / "mine.json", "user");
    write(to / "own" / "mine.json", "user");

    // The unit is the top-level subfolder: cat exists and is skipped whole, .hiddenFolder is
    // missing and is copied.
    ProductHelper::copySubfolders(from.string(), to.string(), false);
    EXPECT_FALSE(fs::exists(to / "cat" / "amp")) << "nothing is merged into an existing folder";
    EXPECT_TRUE(fs::exists(to / "cat" / "mine.json"));
    EXPECT_EQ(read(to / ".hiddenFolder" / "x"), "factory");
    EXPECT_FALSE(fs::exists(to / "top.json"));

    // Here the flag swaps whole folders, so mine.json in cat is lost. The product's reset above
    // differs, as it keeps the player's items in shared folders.
    ProductHelper::copySubfolders(from.string(), to.string(), true);
    EXPECT_EQ(read(to / "cat" / "amp" / "data.json"), "factory");
    EXPECT_TRUE(fs::exists(to / "cat" / ".hidden"));
    EXPECT_FALSE(fs::exists(to / "cat" / "mine.json")) << "the flag replaces the folder";
    EXPECT_TRUE(fs::exists(to / "own" / "mine.json")) << "folders without a factory counterpart stay";

    // Neither fresh nor deeper exists yet; the copy makes both.
    const fs::path fresh = home.path() / "fresh" / "deeper";
    ProductHelper::copySubfolders(from.string(), fresh.string(), false);
    EXPECT_EQ(read(fresh / "cat" / "amp" / "data.json"), "factory");
}

TEST_F(ProductHelperFiles, CopySubfoldersFromAMissingSourceCreatesAndDeletesNothing)
{
    const fs::path to = home.path() / "to";
    write(to / "cat" / "mine.json", "user");
    log.taken();
    // With the flag set the target folder would be replaced, so the source has to be checked
    // before anything is deleted.
    ProductHelper::copySubfolders((home.path() / "absent").string(), to.string(), true);
    EXPECT_TRUE(logged("copy source folder not exist"));
    EXPECT_EQ(read(to / "cat" / "mine.json"), "user");
    // The same check comes before the target is created, so no empty folder is left behind.
    ProductHelper::copySubfolders((home.path() / "absent").string(), (home.path() / "new").string(), false);
    EXPECT_FALSE(fs::exists(home.path() / "new"));
}
