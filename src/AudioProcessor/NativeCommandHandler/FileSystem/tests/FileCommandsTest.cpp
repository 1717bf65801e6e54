/*
 * Drives the page's file commands through a running editor and checks both the answer and what is
 * on disk afterwards. Files are prepared under docs, the product's documents, or under outside, a
 * folder the path policy does not cover unless a dialog picks something there. A command goes out
 * through the fixture's fs helper, mostly with parameters built by path, and a dialog's answer is
 * set beforehand with chooser->answerNext. The fixture empties both folders around each test, so
 * no test relies on files of another.
 */
#include "FileSystemFixture.h"

#include "Helper/XdgFolders.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
namespace fs = std::filesystem;

using FileCommands = FileSystemFixture;

TEST_F(FileCommands, WaveCheckFlagsFollowLengthRateAndDepth)
{
    // The files are compared with this rate, so the 48000 Hz cases have to match it and rate.wav,
    // at 44100, must not.
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    struct Case
    {
        const char* name;
        juce::int64 frames;
        double rate;
        int bits;
        // The flags expected to be true; the keys not named here must come back false.
        std::vector<std::string> flags;
    };
    // The last three cases last five seconds each (240000 / 48000 and 220500 / 44100), well inside
    // the length limits, so the depth or rate flag has to stand alone.
    const Case cases[] = {
        {"short.wav", 139200, 48000.0, 24, {"bLenLessThan3Secs"}}, // 2.9 s: two whole seconds
        {"long.wav", 1003200, 48000.0, 16, {}},                    // 20.9 s
        {"over.wav", 1008000, 48000.0, 24, {"bLenOver20Secs"}},    // 21 s
        {"eight.wav", 240000, 48000.0, 8, {"bWrongBitDepth"}},
        {"float.wav", 240000, 48000.0, 32, {"bWrongBitDepth"}},
        {"rate.wav", 220500, 44100.0, 16, {"bWrongSampleRate"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeWave(docs / c.name, c.frames, c.rate, c.bits);
        const Json::Value result = fs("checkWavFormat", path(docs / c.name));
        // All five keys are compared, so a flag set too many fails the case just as a missing one
        // does.
        for (const char* key :
             {"bIllegalFormat", "bLenLessThan3Secs", "bLenOver20Secs", "bWrongSampleRate", "bWrongBitDepth"})
        {
            const bool expected = std::find(c.flags.begin(), c.flags.end(), key) != c.flags.end();
            EXPECT_EQ(result[key], Json::Value(expected)) << key;
        }
    }
}

TEST_F(FileCommands, WaveCheckOfNoWaveIsIllegalFormatAlone)
{
    writeText(docs / "text.wav", "not a wave at all");
    // A sound five-second wave: its place outside the allowed folders is the one reason to call it
    // illegal.
    writeWave(outside / "fine.wav", 240000, 48000.0, 24);
    // Headers a decoder would spin or fill memory on are refused before it sees them.
    writeText(docs / "channels.wav", wavebytes::tooManyChannels());
    writeText(docs / "cues.wav", wavebytes::millionsOfCuePoints());
    writeText(docs / "cut.wav", wavebytes::cueHeaderCutByTheRiffEnd());
    // Before "::" the name fs means the namespace alias, since lookup there ignores functions;
    // fs(...) is the fixture's method.
    for (const fs::path& file : {docs / "missing.wav", docs / "text.wav", outside / "fine.wav", docs / "channels.wav",
                                 docs / "cues.wav", docs / "cut.wav"})
    {
        SCOPED_TRACE(file);
        const Json::Value result = fs("checkWavFormat", path(file));
        EXPECT_EQ(result["bIllegalFormat"], true);
        for (const char* key : {"bLenLessThan3Secs", "bLenOver20Secs", "bWrongSampleRate", "bWrongBitDepth"})
            EXPECT_EQ(result[key], false) << key;
    }
}

TEST_F(FileCommands, Base64ContentHasLinesOf72AndAFinalLineFeed)
{
    // Sixty bytes that are not all text: they start at 0, pass 127 and wrap after 255, so the last
    // one, 59 * 7 = 413, is stored as 157.
    std::string bytes;
    for (int i = 0; i < 60; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    writeText(docs / "sixty.bin", bytes);
    Json::Value params = path(docs / "sixty.bin");
    params["base64"] = true;
    const std::string text = fs("contentOfFile", params).asString();
    // Sixty bytes make 20 groups of three, hence 80 characters; a line feed after the first 72 and
    // one after the remaining 8 bring the size to 82.
    ASSERT_EQ(text.size(), 82u);
    EXPECT_EQ(text[72], '\n');
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);

    // Written back through saveFile, the same bytes arrive.
    Json::Value save = path(docs / "copy.bin");
    save["content"] = text;
    save["base64"] = true;
    EXPECT_EQ(fs("saveFile", save), true);
    // The content sent back still has both line feeds in it, so decoding must pass over them to
    // arrive at the same bytes.
    EXPECT_EQ(readText(docs / "copy.bin"), bytes);
}

TEST_F(FileCommands, ContentOfFileReadsTextAndRefusesFoldersAndOutsidePaths)
{
    // The escapes are two-byte UTF-8 letters; they must come back byte for byte.
    writeText(docs / "notes.txt", "gr\xc3\xbc\xc3\x9f dich");
    EXPECT_EQ(fs("contentOfFile", path(docs / "notes.txt")), "gr\xc3\xbc\xc3\x9f dich");
    EXPECT_EQ(fs("contentOfFile", path(docs)), false);
    EXPECT_EQ(fs("contentOfFile", path(docs / "missing.txt")), false);
    // This path begins with docs but climbs out again through its ".." steps, and gets the same
    // false.
    EXPECT_EQ(fs("contentOfFile", path(docs / ".." / ".." / ".." / ".." / "outside" / "x")), false);

    // This file exists and could be read, so false can only come from the path policy, not from a
    // missing file as above.
    writeText(outside / "secret.txt", "not for the page");
    EXPECT_EQ(fs("contentOfFile", path(outside / "secret.txt")), false);
    EXPECT_EQ(fs("contentOfFile", path("/etc/hostname")), false);
    // The answer is the same false as for a missing file; the log line is what tells a refusal
    // apart.
    EXPECT_TRUE(log.has("refused to read outside the product's folders: /etc/hostname"));
}

TEST_F(FileCommands, AFilePickedInADialogBecomesReadable)
{
    writeText(outside / "picked.txt", "chosen");
    // The answer must be in place before the command runs, because fs returns the path that was
    // picked.
    chooser->answerNext({(outside / "picked.txt").string()});
    Json::Value params(Json::objectValue);
    params["filter"] = "*.txt";
    EXPECT_EQ(fs("showFileOpenDialog", params), (outside / "picked.txt").string());
    ASSERT_EQ(chooser->requests().size(), 1u);
    const FileChooserRequest request = chooser->requests().front();
    EXPECT_EQ(request.kind, FileChooserRequest::Kind::openOne);
    EXPECT_EQ(request.title, "Choose file to open");
    // No start path was given, so the dialog opens in the user's documents folder.
    EXPECT_EQ(request.initialPath, vlm::userDocumentsFolder().getFullPathName().toStdString());
    EXPECT_EQ(request.filter, "*.txt");

    EXPECT_EQ(fs("contentOfFile", path(outside / "picked.txt")), "chosen");
    // Only what was picked: its neighbour stays refused.
    writeText(outside / "other.txt", "no");
    EXPECT_EQ(fs("contentOfFile", path(outside / "other.txt")), false);
}

TEST_F(FileCommands, DialogsAnswerTheirOwnShapesAndNothingWhenCancelled)
{
    // No answer has been set yet, which stands for a cancelled dialog: the result is null, not
    // false or an empty list.
    EXPECT_TRUE(fs("showFileOpenDialog").isNull());
    EXPECT_TRUE(fs("showMultipleFileOpenDialog").isNull());
    EXPECT_TRUE(fs("showFileSaveDialog").isNull());

    // Two picks come back as an array in the order they were picked, since comparing JSON arrays
    // takes order into account.
    chooser->answerNext({(outside / "a.wav").string(), (outside / "b.wav").string()});
    Json::Value many(Json::arrayValue);
    many.append((outside / "a.wav").string());
    many.append((outside / "b.wav").string());
    EXPECT_EQ(fs("showMultipleFileOpenDialog"), many);

    // Neither the folder "new" nor the file exists yet; a save dialog may name a target that is
    // still to be made.
    chooser->answerNext({(outside / "new" / "out.txt").string()});
    EXPECT_EQ(fs("showFileSaveDialog", path(outside / "start.txt")), (outside / "new" / "out.txt").string());
    const FileChooserRequest save = chooser->requests().back();
    EXPECT_EQ(save.kind, FileChooserRequest::Kind::save);
    EXPECT_EQ(save.title, "Choose file to save");
    // A given "filePath" becomes the dialog's starting point.
    EXPECT_EQ(save.initialPath, (outside / "start.txt").string());

    // The chosen target may be written, parents and all.
    Json::Value write = path(outside / "new" / "out.txt");
    write["content"] = "saved";
    EXPECT_EQ(fs("saveFile", write), true);
    EXPECT_EQ(readText(outside / "new" / "out.txt"), "saved");
}

TEST_F(FileCommands, ADialogAskedFromAWorkerRunsOnTheMessageThread)
{
    chooser->answerNext({(outside / "w.txt").string()});
    Json::Value result;
    // Plain variables are enough: the worker writes them and this thread reads them after join,
    // which puts the accesses in order.
    bool finished = false;
    std::thread worker([&] {
        editor->executeNativeCommand("FileSystem.showFileOpenDialog", Json::Value(), result);
        finished = true;
    });
    // This thread has to pump messages before it joins. Joining first would block the message
    // thread on a worker that is itself waiting for the dialog to be shown there.
    ASSERT_TRUE(pumpUntil([&] { return !chooser->requests().empty(); }));
    worker.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(result, (outside / "w.txt").string());
    // Exactly one entry, so the dialog ran once, and on the message thread.
    EXPECT_EQ(chooser->ranOnMessageThread(), std::vector<bool>{true});
}

TEST_F(FileCommands, SaveFileAnswersWhetherItWrote)
{
    // Two parent folders are missing here; saving text creates them.
    Json::Value text = path(docs / "deep" / "er" / "page.json");
    text["content"] = "{\"a\": 1}";
    EXPECT_EQ(fs("saveFile", text), true);
    EXPECT_EQ(readText(docs / "deep" / "er" / "page.json"), "{\"a\": 1}");

    // Base64 content behaves differently from text: a missing parent folder is not created, the
    // save answers false and nothing is left behind.
    Json::Value binary = path(docs / "nofolder" / "x.bin");
    binary["content"] = "AAEC\n";
    binary["base64"] = true;
    EXPECT_EQ(fs("saveFile", binary), false);
    EXPECT_FALSE(fs::exists(docs / "nofolder"));

    // A folder standing at the target must survive; the save may not replace it with a file.
    fs::create_directories(docs / "folder");
    Json::Value overFolder = path(docs / "folder");
    overFolder["content"] = "x";
    EXPECT_EQ(fs("saveFile", overFolder), false);
    EXPECT_TRUE(fs::is_directory(docs / "folder"));

    // The outside folder exists, so the save cannot fail for want of a parent; the refusal is due
    // to the place.
    Json::Value escape = path(outside / "planted.txt");
    escape["content"] = "x";
    EXPECT_EQ(fs("saveFile", escape), false);
    EXPECT_FALSE(fs::exists(outside / "planted.txt"));
}

TEST_F(FileCommands, FileListsStayInsideTheProductsDocuments)
{
    writeText(docs / "a.txt", "");
    writeText(docs / "b.json", "");
    writeText(docs / "tree" / "c.txt", "");
    writeText(docs / "tree" / "sub" / "d.txt", "");
    fs::create_directories(docs / "tree" / "sub" / "deeper");
    // Matches "*.txt" in the user's documents folder, so it would turn up below if the default
    // folder were that wider one.
    writeText(vlm::userDocumentsFolder().getChildFile("private.txt").getFullPathName().toStdString(), "");
    writeText(outside / "elsewhere.txt", "");
    fs::create_symlink(outside / "elsewhere.txt", docs / "link.txt");

    // Makes the entries relative to docs and sorts them, because the order in which a folder is
    // read is not fixed. A null result gives an empty list, so refusals are checked with isNull
    // instead.
    const auto listed = [&](const Json::Value& result) {
        std::vector<std::string> names;
        for (const Json::Value& entry : result)
            names.push_back(fs::path(entry.asString()).lexically_relative(docs).string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // No folder: the product's documents, not the user's whole documents
    // folder; the link leading out is left out.
    Json::Value params(Json::objectValue);
    params["filter"] = "*.txt";
    EXPECT_EQ(listed(fs("getFileList", params)), (std::vector<std::string>{"a.txt"}));

    params["folderPath"] = (docs / "tree").string();
    // Going by the lists expected here, 1 finds files through the whole tree, 3 finds folders
    // through the whole tree and 2 finds just the folders directly inside. Without the parameter,
    // only files directly inside are listed, as tree/c.txt is absent above.
    params["searchFlags"] = 1;
    EXPECT_EQ(listed(fs("getFileList", params)), (std::vector<std::string>{"tree/c.txt", "tree/sub/d.txt"}));
    params["searchFlags"] = 3;
    params["filter"] = "*";
    EXPECT_EQ(listed(fs("getFileList", params)), (std::vector<std::string>{"tree/sub", "tree/sub/deeper"}));
    params["searchFlags"] = 2;
    EXPECT_EQ(listed(fs("getFileList", params)), (std::vector<std::string>{"tree/sub"}));

    // A folder outside and a path that is a file both answer null, so the page can tell them from
    // a folder with no matches.
    params["folderPath"] = outside.string();
    EXPECT_TRUE(fs("getFileList", params).isNull());
    params["folderPath"] = (docs / "a.txt").string();
    EXPECT_TRUE(fs("getFileList", params).isNull());
}

TEST_F(FileCommands, DeleteFileRemovesFilesOnly)
{
    writeText(docs / "gone.txt", "");
    fs::create_directories(docs / "kept");
    writeText(outside / "target.txt", "");
    // The link lies inside docs but leads out; deleting through it must answer false and leave the
    // target standing.
    fs::create_symlink(outside / "target.txt", docs / "out-link");

    EXPECT_EQ(fs("deleteFile", path(docs / "gone.txt")), true);
    EXPECT_FALSE(fs::exists(docs / "gone.txt"));
    // Even an empty folder is not deleted by this command.
    EXPECT_EQ(fs("deleteFile", path(docs / "kept")), false);
    EXPECT_TRUE(fs::is_directory(docs / "kept"));
    EXPECT_EQ(fs("deleteFile", path(docs / "missing")), false);
    EXPECT_EQ(fs("deleteFile", path(outside / "target.txt")), false);
    EXPECT_EQ(fs("deleteFile", path(docs / "out-link")), false);
    EXPECT_TRUE(fs::exists(outside / "target.txt"));
}

TEST_F(FileCommands, FoldersAndSmallAnswers)
{
    // The answer is null even on success, so the disk has to show whether the folder was made.
    EXPECT_TRUE(fs("createDirectory", path(docs / "x" / "y")).isNull());
    EXPECT_TRUE(fs::is_directory(docs / "x" / "y"));
    EXPECT_EQ(fs("isDirectory", path(docs / "x")), true);
    EXPECT_EQ(fs("isDirectory", path(docs / "x" / "none")), false);
    fs("createDirectory", path(outside / "made"));
    EXPECT_FALSE(fs::exists(outside / "made"));
    // The folder does exist; outside the allowed places the answer is false all the same, as for a
    // missing one.
    EXPECT_EQ(fs("isDirectory", path(outside)), false);

    EXPECT_EQ(fs("irLibDirectory"), MivoAmp2HelperInstance().docIRWavLibs());
    EXPECT_EQ(fs("userDesktopDirectory"), MivoAmp2Helper::userDesktopPath());
    EXPECT_EQ(fs("userDocumentsDirectory"), vlm::userDocumentsFolder().getFullPathName().toStdString());
    EXPECT_EQ(fs("getFactoryPresetPath"), (programTempHome() / "bundle" / "HTML" / "Preset").string());

    Json::Value copy(Json::objectValue);
    copy["copyText"] = "riff";
    EXPECT_TRUE(fs("copyTextToClipboard", copy).isNull());
    EXPECT_EQ(clipboard, "riff");
}
} // namespace
