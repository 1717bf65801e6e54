#include "AmpCommandsFixture.h"

#include "Library/PackImportRecord.h"
#include "VlmModel/Amp2Base64.h"

#include <gtest/gtest.h>

#include <mutex>

namespace pack_import_command_test
{
using PackImportCommandTest = AmpCommandsFixture;

std::string base64(const std::string& text)
{
    return amp2_base64_encode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
}

std::string group(const std::string& id, const std::string& name, const Json::Value& data)
{
    Json::Value amp(Json::objectValue);
    amp["ampId"] = id;
    amp["ampData"] = data;
    amp["ampPanel"]["templateId"] = "t1";
    amp["ampMeta"]["displayName"] = name;
    amp["ampMeta"]["version"] = "2.0";
    return "----VLMPACKVLMPACKSTART----\n" + base64(amp.toStyledString()) + "\n----VLMPACKVLMPACKEND----\n";
}

// The import runs beside the message thread: the command answers before a
// single amp is filed (the test holds the library meanwhile), the page's
// other commands are answered, and the page's promise then gets what was
// filed and what was refused, by name.
TEST_F(PackImportCommandTest, TheCommandAnswersAtOnceAndThePromiseGetsTheOutcome)
{
    // Ids no other test of the program uses.
    const std::string first = "E1E1E1E1-1111-2222-3333-444444444444";
    const std::string hollow = "E2E2E2E2-1111-2222-3333-444444444444";
    const std::string last = "E3E3E3E3-1111-2222-3333-444444444444";
    const std::filesystem::path pack = documents() / "three.vlmpack";
    write(pack, group(first, "First", chainOf({})) + group(hollow, "Hollow", Json::Value("nothing")) +
                    group(last, "Last", chainOf({})));
    Json::Value params(Json::objectValue);
    params["filePath"] = pack.string();
    params["promiseId"] = "p7";
    page->takeScripts();

    std::unique_lock<std::recursive_mutex> held(library().libraryLock());
    const Json::Value started = call("ImportPackFile", params);
    EXPECT_EQ(started["rc"], true) << started;
    EXPECT_EQ(library().listingCategory(first), "") << "answered before an amp was filed";
    const Json::Value second = call("ImportPackFile", params);
    EXPECT_EQ(second["rc"], false);
    EXPECT_NE(second["description"].asString().find("being imported"), std::string::npos) << second;
    EXPECT_TRUE(call("idOfCurrentPreset").isString());
    held.unlock();

    const std::vector<std::string> resolved = page->waitForScripts("Native.resolve(\"p7\"", 1);
    ASSERT_EQ(resolved.size(), 1u);
    const Json::Value answer = resolvedValue(resolved[0], "p7");
    EXPECT_EQ(answer["rc"], true) << answer;
    ASSERT_EQ(answer["imported"].size(), 2u) << answer;
    EXPECT_EQ(answer["imported"][0]["id"], first);
    EXPECT_EQ(answer["imported"][1]["name"], "Last");
    EXPECT_EQ(answer["refusedCount"], 1);
    ASSERT_EQ(answer["refused"].size(), 1u);
    EXPECT_EQ(answer["refused"][0]["name"], "Hollow");
    EXPECT_EQ(answer["refused"][0]["reason"], "it holds no amp chain");
    EXPECT_EQ(page->waitForScripts("refreshCustomAmp", 1).size(), 1u);
    EXPECT_FALSE(page->waitForScripts("packImportProgress", 1).empty()) << "the page hears how far it got";
    EXPECT_EQ(library().getPresetList().ampsOfCategory("custom"), (std::vector<std::string>{first, last}));

    // A page loaded again meanwhile (a factory reset reloads it) has no
    // promise: it hears the import is done and takes the outcome, once. It
    // asks as soon as it is told, and must not hear the import still runs.
    EXPECT_EQ(page->waitForScripts("packImportDone", 1).size(), 1u);
    const Json::Value taken = call("TakePackImportOutcome", Json::Value(Json::objectValue));
    EXPECT_EQ(taken["running"], false);
    EXPECT_EQ(taken["outcome"].toStyledString(), answer.toStyledString()) << "the answer the promise got";
    EXPECT_TRUE(call("TakePackImportOutcome", Json::Value(Json::objectValue))["outcome"].isNull());
}

// An import an earlier run did not end (killed, or stopped by a quit) is
// told by its record at the next start, once.
TEST_F(PackImportCommandTest, AnImportAnEarlierRunDidNotEndIsTold)
{
    vlm::library::writePackImportRecord({"big.vlmpack", 584, 3, 11}, false);
    const Json::Value taken = call("TakePackImportOutcome", Json::Value(Json::objectValue));
    EXPECT_EQ(taken["running"], false);
    EXPECT_EQ(taken["outcome"]["rc"], false);
    const Json::Value& stopped = taken["outcome"]["stopped"];
    EXPECT_EQ(stopped["file"], "big.vlmpack");
    EXPECT_EQ(stopped["imported"], 584);
    EXPECT_EQ(stopped["refused"], 3);
    EXPECT_EQ(stopped["percent"], 11);
    EXPECT_EQ(stopped["state"], "running");
    EXPECT_TRUE(call("TakePackImportOutcome", Json::Value(Json::objectValue))["outcome"].isNull());
}
} // namespace pack_import_command_test
