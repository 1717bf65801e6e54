#include "Files/DamagedFile.h"
#include "Helper/MivoAmp2Helper.h"
#include "Helper/UserSettingFile.h"
#include "NamedPipe.h"
#include "ProductFolderFixture.h"

namespace fs = std::filesystem;
using namespace vlm::usersetting;

namespace
{
class UserSettingFile : public ProductFolderFixture
{
protected:
    fs::path file() const { return MivoAmp2HelperInstance().userSettingFilePath(); }
    std::string desktop() const { return MivoAmp2Helper::userDesktopPath(); }

    Json::Value stored() const
    {
        Json::Value value;
        Json::Reader().parse(read(file()), value);
        return value;
    }
};
} // namespace

TEST_F(UserSettingFile, MissingOrBrokenFilesAnswerTheDefaults)
{
    const char* contents[] = {nullptr, "", "not json", "[1, 2]", "{\"alreadyShowHWSyncMsg\": null}"};
    for (const char* content : contents)
    {
        fs::remove(file());
        if (content != nullptr)
            write(file(), content);
        EXPECT_FALSE(alreadyShowHWSyncMsg()) << (content ? content : "missing");
        EXPECT_EQ(previousImportIrFolderPath(), desktop());
        EXPECT_EQ(presetCustomBgPath(), Json::Value(desktop()));
    }
}

TEST_F(UserSettingFile, OnlyTheSyncFlagStoredStillAnswersTheDesktopForBothPaths)
{
    write(file(), "{ \"alreadyShowHWSyncMsg\": true }");
    EXPECT_TRUE(alreadyShowHWSyncMsg());
    EXPECT_EQ(previousImportIrFolderPath(), desktop());
    EXPECT_EQ(presetCustomBgPath(), Json::Value(desktop()));
}

TEST_F(UserSettingFile, EachWriterKeepsTheOtherKeys)
{
    // The first write also makes the documents folder.
    EXPECT_TRUE(setPreviousImportIrFolderPath("/music/irs"));
    EXPECT_TRUE(setAlreadyShowHWSyncMsg(true));
    EXPECT_TRUE(setPresetCustomBgPath(Json::Value("/pics/bg.png")));
    EXPECT_EQ(previousImportIrFolderPath(), "/music/irs");
    EXPECT_TRUE(alreadyShowHWSyncMsg());
    EXPECT_EQ(presetCustomBgPath(), Json::Value("/pics/bg.png"));

    // Comments are allowed; a key somebody else wrote survives.
    write(file(), "// note\n{ \"alreadyShowHWSyncMsg\": true, \"other\": 3 }");
    EXPECT_TRUE(setPreviousImportIrFolderPath("/x"));
    EXPECT_EQ(stored()["alreadyShowHWSyncMsg"], Json::Value(true));
    EXPECT_EQ(stored()["other"], Json::Value(3));
    EXPECT_EQ(stored()["previous_import_ir_folder_path"], Json::Value("/x"));
}

TEST_F(UserSettingFile, AWriterFindingABrokenFileWritesAnObjectWithItsKey)
{
    write(file(), "{ broken");
    EXPECT_TRUE(setAlreadyShowHWSyncMsg(true));
    Json::Value expected(Json::objectValue);
    expected["alreadyShowHWSyncMsg"] = true;
    EXPECT_EQ(stored(), expected);
}

TEST_F(UserSettingFile, ABrokenFileIsKeptAsideOnceBeforeAWriterReplacesIt)
{
    const auto badCopies = [this] {
        std::vector<fs::path> copies;
        for (const fs::directory_entry& entry : fs::directory_iterator(file().parent_path()))
            if (entry.path().extension() == ".bad")
                copies.push_back(entry.path());
        return copies;
    };
    write(file(), "{ \"alreadyShowHWSyncMsg\": true, broken");
    EXPECT_TRUE(setPreviousImportIrFolderPath("/x"));
    const std::vector<fs::path> copies = badCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].filename().string().rfind(".vlmmivoamp2_user_setting.", 0), 0u) << copies[0];
    EXPECT_EQ(read(copies[0]), "{ \"alreadyShowHWSyncMsg\": true, broken");

    // A readable file, and an empty one that held nothing, are not copied.
    EXPECT_TRUE(setAlreadyShowHWSyncMsg(true));
    write(file(), "");
    EXPECT_TRUE(setAlreadyShowHWSyncMsg(true));
    EXPECT_EQ(badCopies().size(), 1u);
}

// A file nested deeper than the reader takes made the old reader throw: no
// setting read and none saved. It is kept aside, the defaults answer, the
// player is told once and a saved setting reads back.
TEST_F(UserSettingFile, AFileNestedTooDeepIsKeptAsideAndSavingWorksAgain)
{
    const std::string nested = std::string(1100, '[') + std::string(1100, ']');
    write(file(), nested);
    EXPECT_EQ(previousImportIrFolderPath(), desktop());
    EXPECT_FALSE(alreadyShowHWSyncMsg());
    const std::vector<std::string> notices = vlm::files::takeDocumentResetNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind("The user settings could not be read and were reset to their defaults", 0), 0u)
        << notices[0];

    EXPECT_TRUE(setPreviousImportIrFolderPath("/music/irs"));
    EXPECT_EQ(previousImportIrFolderPath(), "/music/irs");
    EXPECT_TRUE(vlm::files::takeDocumentResetNotices().empty());
    std::vector<fs::path> copies;
    for (const fs::directory_entry& entry : fs::directory_iterator(file().parent_path()))
        if (entry.path().extension() == ".bad")
            copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read(copies[0]), nested);
}

// A text reader stops at the first zero byte: a file that starts with one
// (a crash zeroed its first page) counted as empty and was replaced without a
// copy. Only a file of no bytes or of zero bytes alone holds nothing; any
// other unreadable file is kept aside and told.
TEST_F(UserSettingFile, OnlyAFileOfNoBytesOrZeroBytesAloneIsReplacedUntold)
{
    using namespace std::string_literals;
    const std::string settings = R"({"previous_import_ir_folder_path": "/music/irs"})";
    struct Case
    {
        std::string bytes;
        bool kept;
    };
    const Case cases[] = {
        {"\0"s + settings, true},
        {std::string(4096, '\0') + settings, true},
        {" \n\t"s, true},
        {""s, false},
        {std::string(4096, '\0'), false},
    };
    fs::create_directories(file().parent_path());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes.size());
        for (const fs::directory_entry& entry : fs::directory_iterator(file().parent_path()))
            fs::remove(entry.path());
        write(file(), c.bytes);
        EXPECT_EQ(previousImportIrFolderPath(), desktop());
        std::vector<fs::path> copies;
        for (const fs::directory_entry& entry : fs::directory_iterator(file().parent_path()))
            if (entry.path().extension() == ".bad")
                copies.push_back(entry.path());
        EXPECT_EQ(vlm::files::takeDocumentResetNotices().size(), c.kept ? 1u : 0u);
        ASSERT_EQ(copies.size(), c.kept ? 1u : 0u);
        if (c.kept)
        {
            EXPECT_EQ(read(copies[0]), c.bytes);
        }
    }
}

// A named pipe in the file's place held the message thread in open() for
// ever. It is never opened: the defaults answer, it is set aside as a damaged
// file is, and the next writer makes a file again.
TEST_F(UserSettingFile, APipeInTheFilesPlaceIsSetAsideUnopened)
{
    ASSERT_TRUE(namedpipe::make(file()));
    std::string folder;
    ASSERT_TRUE(namedpipe::returnsUnheld(file(), [&] { folder = previousImportIrFolderPath(); }));
    EXPECT_EQ(folder, desktop());
    const std::vector<std::string> notices = vlm::files::takeDocumentResetNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind("The user settings could not be read", 0), 0u) << notices[0];
    std::vector<fs::path> copies;
    for (const fs::directory_entry& entry : fs::directory_iterator(file().parent_path()))
        if (entry.path().extension() == ".bad")
            copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(fs::is_fifo(copies[0]));

    ASSERT_TRUE(namedpipe::returnsUnheld(file(), [] { EXPECT_TRUE(setPreviousImportIrFolderPath("/music/irs")); }));
    EXPECT_TRUE(fs::is_regular_file(file()));
    EXPECT_EQ(previousImportIrFolderPath(), "/music/irs");
}
