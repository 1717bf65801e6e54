// Imports into a category and re-scans of folders changed by hand: what is
// copied, listed, moved aside, and the one alert and notice at the end.
#include "IrCommandsFixture.h"

#include "IRLoader/IRLoaderNativeCommandHandler.h"

#include <gtest/gtest.h>

namespace ir_import_commands_test
{
using ir_commands_fixture::parse;
namespace fs = std::filesystem;

// Import and re-scan answer at once and finish on a worker, so the helpers send the command, wait
// for the closing notice and then read the scripts that arrived before it.
struct IrImportCommands : IrCommandsFixture
{
    // Runs an import into the category and waits for its notice; answers the
    // notice's value and the alert's text.
    std::pair<Json::Value, std::string> import(int category, const std::vector<std::string>& paths)
    {
        Json::Value params;
        params["category_idx"] = category;
        params["filesPath"] = Json::Value(Json::arrayValue);
        for (const std::string& path : paths)
            params["filesPath"].append(path);
        // Empties the page's record first, so the count of two below covers this import alone.
        page->takeScripts();
        EXPECT_EQ(ir("parseIrFileAndImport", params), parse(R"({"rc": true})"));
        // The notice is the last script of an import, so once it has arrived the alert is there
        // too and all scripts can be counted.
        const auto done = scriptsWith("IRLoader.parseIrFileAndImportDone");
        const std::vector<std::string> scripts = page->allScripts();
        EXPECT_EQ(scripts.size(), 2u) << "one alert, then one notice";
        // Without this exit a timed-out wait would index into an empty list. The caller then sees
        // a null value and an empty text.
        if (done.empty() || scripts.size() != 2)
            return {};
        return {noticeValue(done[0], "IRLoader.parseIrFileAndImportDone"), alertText(scripts[0])};
    }
    static Json::Value noticeValue(const std::string& script, const std::string& event)
    {
        const std::string head = "Native.onNativeNotify(\"" + event + "\",";
        EXPECT_EQ(script.rfind(head, 0), 0u) << script;
        // Cuts off the head and the closing bracket and parses what is left. For event E with
        // value {"a":1} the script has 34 characters and the head 26, so 34 - 26 - 1 = 7
        // characters are parsed.
        return parse(script.substr(head.size(), script.size() - head.size() - 1));
    }
    static std::string alertText(const std::string& script)
    {
        return noticeValue(script, "ShowAlertMessage")["message"].asString();
    }
    std::vector<std::string> listedNames(int category)
    {
        std::vector<std::string> names;
        Json::Value params;
        params["index"] = category;
        // The names keep the order of the command's answer, so comparisons check order as well as
        // content. A null answer gives an empty list.
        for (const Json::Value& entry : ir("GetIRFileListByCategory", params))
            names.push_back(entry["ir_name"].asString());
        return names;
    }
    // Runs a re-scan command and answers its notice's need_to_reload.
    int refresh(const std::string& command, const std::string& event, const Json::Value& params = Json::Value())
    {
        page->takeScripts();
        EXPECT_EQ(ir(command, params), parse(R"({"rc": true})"));
        const auto done = scriptsWith(event);
        // A missing notice gives -1, which cannot be mistaken for the 0 (nothing changed) or 1
        // (reload) of a real one.
        return done.empty() ? -1 : noticeValue(done[0], event)["need_to_reload"].asInt();
    }
    int refreshCategory(int category)
    {
        Json::Value params;
        params["category_idx"] = category;
        return refresh("refreshIrFileList", "IRLoader.refreshIrFileListDone", params);
    }
};

TEST_F(IrImportCommands, ImportedFilesAreCopiedUnderFreeLegalNamesAndListed)
{
    const std::string a = source("a.wav");
    auto [done, alert] = import(1, {a});
    EXPECT_EQ(done, parse(R"({"category_idx": 1, "valid_count": 1})"));
    EXPECT_EQ(alert, "import success.");

    // The same name again, and a 25-letter stem cut to 20.
    const std::string longName = source("abcdefghijklmnopqrstuvwxy.wav");
    // The first import left a.wav in the category, so the same source now becomes a(2).wav. The
    // long stem is cut after the letter t, its twentieth.
    std::tie(done, alert) = import(1, {a, longName});
    EXPECT_EQ(done, parse(R"({"category_idx": 1, "valid_count": 2})"));
    EXPECT_EQ(alert, "import success.");
    EXPECT_EQ(listedNames(1), (std::vector<std::string>{"a.wav", "a(2).wav", "abcdefghijklmnopqrst.wav"}));
    EXPECT_TRUE(fs::exists(library / "custom" / "a(2).wav"));
    // Equal sizes show that the file was copied whole under its new name.
    EXPECT_EQ(fs::file_size(library / "custom" / "a(2).wav"), fs::file_size(a));

    const Json::Value listed = ir("GetIRFileListByCategory", parse(R"({"index": 1})"));
    for (const Json::Value& entry : listed)
        EXPECT_TRUE(entry["is_imported_after_app_launch"].asBool()) << entry["ir_name"];
    // The factory entry came from the seeded list and not from an import, so its flag stays false.
    EXPECT_FALSE(ir("GetIRFileListByCategory", parse(R"({"index": 0})"))[0]["is_imported_after_app_launch"].asBool());
    // An import remembers the folder its files came from, not the library folder they went to.
    EXPECT_EQ(processor.getIrFileLibMgr().getPreviousImportIRFolderPathFromConfig(), sources.string());
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(library / "custom"), fs::directory_iterator()), 4);
}

TEST_F(IrImportCommands, FilesThatFailTheirCheckAreLeftOutAndNamedInTheAlert)
{
    const std::string good1 = source("good1.wav");
    const std::string good2 = source("good2.wav");
    // At 22050 Hz these waves fail the sample rate check, while the 48000 Hz ones pass.
    const std::string slow1 = source("slow1.wav", 300, 22050.0);
    const std::string slow2 = source("slow2.wav", 300, 22050.0);

    // One failing file does not stop the rest: both good files are imported, and with a single
    // failure the alert gives its specific reason.
    auto [done, alert] = import(1, {good1, slow1, good2});
    EXPECT_EQ(alert, "error sample rate");
    EXPECT_EQ(done, parse(R"({"category_idx": 1, "valid_count": 2})"));

    // With two failures the alert changes to a general text, even though both failed for the same
    // reason.
    std::tie(done, alert) = import(1, {slow1, source("ok.wav"), slow2});
    EXPECT_EQ(alert, "There are some files format error.");
    EXPECT_EQ(done["valid_count"].asInt(), 1);

    // Paths the page may not read count as missing files.
    const fs::path unpicked = irCommandsTestHome() / "unpicked" / "u.wav";
    // The wave exists and is well formed, so only its place outside the picked folder can make the
    // import fail.
    ir_commands_fixture::writeWave(unpicked, 100);
    std::tie(done, alert) = import(1, {unpicked.string()});
    EXPECT_EQ(alert, "file not exist.");
    EXPECT_EQ(done["valid_count"].asInt(), 0);
    // The list gathers the good files of all imports above, and none of the failed ones.
    EXPECT_EQ(listedNames(1), (std::vector<std::string>{"good1.wav", "good2.wav", "ok.wav"}));
}

// An import into no category, or of a file that is not there, starts
// nothing: the answer says why, no alert or notice follows, nothing is
// copied or remembered.
TEST_F(IrImportCommands, AnImportOfNothingThereIsRefusedWithItsReason)
{
    // A wave that could be imported is present, so each refusal comes from the other part of the
    // request.
    const std::string a = source("a.wav");
    const std::string missing = (sources / "missing.wav").string();
    const std::string previous = processor.getIrFileLibMgr().getPreviousImportIRFolderPathFromConfig();
    // The marks "A" and "M" stand for the existing and the missing path, which are known only at
    // run time. One bad entry refuses the whole request, even next to a good file. The bare a.wav
    // is refused although the source folder holds a file of that name. The range ends at 1 because
    // the bundle seeds two categories.
    const struct
    {
        const char* params;
        std::string description;
    } cases[] = {
        {R"({"category_idx": 9, "filesPath": ["A"]})", "\"category_idx\" 9 is out of range (0 to 1)"},
        {R"({"category_idx": -1, "filesPath": ["A"]})", "\"category_idx\" -1 is out of range (0 to 1)"},
        {R"({"filesPath": ["A"]})", "\"category_idx\" is no whole number"},
        {R"({"category_idx": 1})", "\"filesPath\" names no file"},
        {R"({"category_idx": 1, "filesPath": []})", "\"filesPath\" names no file"},
        {R"({"category_idx": 1, "filesPath": ["M"]})", "no file to import at \"M\""},
        {R"({"category_idx": 1, "filesPath": ["A", "M"]})", "no file to import at \"M\""},
        {R"({"category_idx": 1, "filesPath": ["A", 7]})", "no file to import at 7"},
        {R"({"category_idx": 1, "filesPath": ["a.wav"]})", "no file to import at \"a.wav\""},
    };
    // Replaces each mark together with its quotes, so a letter A inside a word is left alone. The
    // search can restart from the beginning because an inserted path does not contain a quoted
    // mark.
    const auto withPaths = [&](std::string text) {
        for (const auto& [mark, path] : {std::pair<std::string, std::string>{"\"A\"", a}, {"\"M\"", missing}})
            for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, mark.size(), "\"" + path + "\"");
        return text;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.params);
        // Emptied for each case, so a script found below belongs to this request.
        page->takeScripts();
        Json::Value refused(Json::objectValue);
        refused["rc"] = false;
        refused["description"] = withPaths(c.description);
        EXPECT_EQ(ir("parseIrFileAndImport", parse(withPaths(c.params))), refused);
        EXPECT_TRUE(page->allScripts().empty());
    }
    EXPECT_TRUE(listedNames(1).empty());
    // IRList.json is the one entry, so not even a temporary file was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(library / "custom"), fs::directory_iterator()), 1) << "its list";
    EXPECT_EQ(processor.getIrFileLibMgr().getPreviousImportIRFolderPathFromConfig(), previous);
}

TEST_F(IrImportCommands, ReScansFollowWhatWasAddedAndRemovedByHand)
{
    // Straight after seeding, the list and the folder agree, so there is nothing to reload.
    EXPECT_EQ(refresh("refreshAllIrFileList", "IRLoader.refreshAllIrFileListDone"), 0);
    EXPECT_EQ(page->allScripts().size(), 1u) << "no alert when nothing failed";

    fs::copy_file(source("hand.wav"), library / "custom" / "hand.wav");
    // The file was put there without the library's knowledge, so the first scan lists it and asks
    // for a reload. The second scan finds nothing new and answers 0.
    EXPECT_EQ(refreshCategory(1), 1);
    EXPECT_EQ(listedNames(1), std::vector<std::string>{"hand.wav"});
    EXPECT_EQ(refreshCategory(1), 0);

    // A file removed by hand leaves the list.
    fs::remove(library / "custom" / "hand.wav");
    EXPECT_EQ(refresh("refreshAllIrFileList", "IRLoader.refreshAllIrFileListDone"), 1);
    EXPECT_TRUE(listedNames(1).empty());
    // A re-scan of a category that does not exist is still accepted and ends with its notice,
    // unlike an import, which is refused.
    EXPECT_EQ(refreshCategory(7), 0);
}

TEST_F(IrImportCommands, AReScanRenamesTooLongNamesAndPutsFailingFilesAside)
{
    // The (2) lies beyond the twentieth character and is lost with the cut. The shortened name is
    // free, so no new number is added.
    fs::copy_file(source("abcdefghijklmnopqrstuvwxy(2).wav"), library / "custom" / "abcdefghijklmnopqrstuvwxy(2).wav");
    fs::copy_file(source("slow.wav", 300, 22050.0), library / "custom" / "slow.wav");
    EXPECT_EQ(refreshCategory(1), 1);
    EXPECT_EQ(listedNames(1), std::vector<std::string>{"abcdefghijklmnopqrst.wav"});
    // A failing wave found by a re-scan is moved into tmp inside the category, not deleted, so the
    // user's file is kept.
    EXPECT_TRUE(fs::exists(library / "custom" / "tmp" / "slow.wav"));
    EXPECT_FALSE(fs::exists(library / "custom" / "slow.wav"));
    // refreshCategory empties the scripts only before it sends its command, so the alert of that
    // scan can still be read here.
    const auto alerts = scriptsWith("ShowAlertMessage");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alertText(alerts[0]), "error sample rate");

    // When the aside folder cannot be made, the file stays where it is.
    fs::remove_all(library / "custom" / "tmp");
    // A plain file named tmp makes it impossible to create a folder of that name, which forces the
    // failure on purpose.
    std::ofstream(library / "custom" / "tmp") << "a file in the way";
    fs::copy_file(source("slow2.wav", 300, 22050.0), library / "custom" / "slow2.wav");
    refreshCategory(1);
    EXPECT_TRUE(fs::exists(library / "custom" / "slow2.wav"));
    EXPECT_TRUE(log.has("a wave that failed its check stays in place"));
}

TEST_F(IrImportCommands, WorkersStillRunningWhenTheEditorCloses)
{
    // Twenty longer waves make it likely that the workers are still busy when the editor closes.
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(source("w" + std::to_string(i) + ".wav", 2048));
    Json::Value params;
    params["category_idx"] = 1;
    for (const std::string& path : many)
        params["filesPath"].append(path);
    // Neither notice is waited for, so the import and the re-scan may both be unfinished at the
    // next line.
    ir("parseIrFileAndImport", params);
    ir("refreshAllIrFileList");
    editor.reset(); // joins both before the page goes
    // Twenty entries mean that the import ran to its end and that the re-scan neither dropped a
    // file nor listed one twice.
    EXPECT_EQ(processor.getIrFileLibMgr().getIrFileList(1).size(), 20u);
}
} // namespace ir_import_commands_test
