/*
 * Exercises the guard around preset decoding: a good decode comes back unchanged, while a failed
 * one is replaced by the delegation's default preset marked isCorrupted, with the raw bytes dumped
 * to a file. The fixture supplies the surroundings: a temporary home with the dump folder, a fake
 * device model whose slots the tests fill, and an installed delegation. The helper is either a
 * shell script written for one case or the real decode helper, and one guard decodes in-thread
 * with no helper at all.
 */
#include "ExternalDevice/PresetConverterGuardProcess.h"
#include "RecordingDelegation.h"
#include "ScopedTempHome.h"
#include "VlmBinaryPresetConverterFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace preset_guard_test
{
namespace fs = std::filesystem;

Json::Value readJson(const fs::path& path)
{
    std::ifstream in(path);
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    Json::parseFromStream(builder, in, &value, &errors);
    return value;
}

class PresetGuard : public ::testing::Test
{
protected:
    PresetGuard() { fs::create_directories(dumps); }

    // A stand-in helper: a shell script with the given body.
    std::string standIn(const std::string& name, const std::string& body)
    {
        const fs::path path = home.path() / name;
        // The stream is a temporary, so the script is written out and closed by the end of this
        // statement, before it is made executable and run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    // By default a time-out that only a fault runs out of, however slow the helper's start.
    PresetConverterGuardProcess guard(const std::string& helper,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        return PresetConverterGuardProcess(dumps.string(), Json::Value(Json::objectValue), helper, timeout);
    }
    // The dump keeps one array element per byte, so this size can be compared with the length of
    // the download.
    size_t dumpedBytes(int type, int index)
    {
        const Json::Value dump =
            readJson(dumps / ("type" + std::to_string(type) + "_model" + std::to_string(index) + ".json"));
        return dump["preset binary"].size();
    }

    ScopedTempHome home;
    // Initialised from home, so it must stay declared after it; log likewise comes before the
    // delegation and the model that are given it.
    fs::path dumps = home.path() / "dump";
    EventLog log;
    ScopedDelegation delegation{log};
    FakeDeviceModel model{vlmhw::kDeviceTypeHead, log};
    JsonTextConverter converter;
};

TEST_F(PresetGuard, AHelperThatFailsCostsOnlyItsSlot)
{
    struct Case
    {
        const char* name;
        const char* body;
    };
    // Each body fails in a different way: killed by a signal, running past the 300 ms time-out,
    // printing no JSON, printing JSON with only one of the members, and printing all three but
    // exiting with 3. The last shows that good-looking output does not outweigh a bad exit status.
    const Case cases[] = {
        {"crash", "kill -SEGV $$"},
        {"hang", "exec sleep 30"},
        {"garbage", "echo 'not json'"},
        {"half", "echo '{\"data\": {}}'"},
        {"refusal", "echo '{\"data\": 1, \"meta\": 2, \"template\": 3}'; exit 3"},
    };
    // Type 2, model 4 is slot 2 * 5 + 4 = 14, with five models to a type.
    model.presets[14] = std::vector<unsigned char>(300, 0x5A);
    for (const Case& c : cases)
    {
        // A fresh folder for each case, so that a dump left by the case before cannot satisfy the
        // size check.
        fs::remove_all(dumps);
        fs::create_directories(dumps);
        const Json::Value result =
            guard(standIn(c.name, c.body), std::chrono::milliseconds(300)).GetPreset(model, converter, 2, 4);
        EXPECT_TRUE(result["isCorrupted"].asBool()) << c.name;
        EXPECT_EQ(result["meta"]["displayName"], "default") << c.name;
        EXPECT_EQ(dumpedBytes(2, 4), 300u) << c.name;
    }
}

TEST_F(PresetGuard, TheHelperDecodesAsTheDeviceTypesConverterDoes)
{
    const auto head = vlmhw::VlmBinaryPresetConverterFactory().Create(vlmhw::kDeviceTypeHead);
    const Json::Value inProcess = PresetConverterGuard::Decode(*head, model.presets[3]);
    const Json::Value helped = guard(PRESET_DECODE_HELPER_PATH).GetPreset(model, *head, 0, 3);
    EXPECT_EQ(helped, inProcess);
    EXPECT_FALSE(helped.isMember("isCorrupted"));
    EXPECT_TRUE(fs::is_empty(dumps));
}

TEST_F(PresetGuard, AThrowingDecoderInThreadGivesTheDefaultAskedOncePerDelegation)
{
    model.presets[0] = {'!', 1, 2};
    model.presets[1] = {'!', 3};
    const PresetConverterGuard inThread(dumps.string(), Json::Value(Json::objectValue));
    const Json::Value first = inThread.GetPreset(model, converter, 0, 0);
    const Json::Value second = inThread.GetPreset(model, converter, 0, 1);
    EXPECT_TRUE(first["isCorrupted"].asBool());
    // The two downloads differ, so equal results show that both are the default, and the count of
    // 1 below that it was kept after the first failure.
    EXPECT_EQ(first, second);
    EXPECT_EQ(delegation->DefaultAsked(), 1);
    EXPECT_EQ(dumpedBytes(0, 0), 3u);
    EXPECT_EQ(dumpedBytes(0, 1), 2u);

    ScopedDelegation next(log);
    // With a null default the guard still answers with an object, which holds nothing but the
    // mark.
    next->defaultPreset = Json::Value();
    const Json::Value fromNext = inThread.GetPreset(model, converter, 0, 0);
    EXPECT_EQ(next->DefaultAsked(), 1) << "a new delegation is asked again";
    EXPECT_EQ(fromNext.getMemberNames(), std::vector<std::string>{"isCorrupted"});
}

TEST_F(PresetGuard, EdgesOfTheGuard)
{
    model.presets[0] = {'!'};
    model.presets.erase(1);
    // A missing helper falls back to decoding in-thread.
    EXPECT_TRUE(guard((home.path() / "missing").string()).GetPreset(model, converter, 0, 0)["isCorrupted"].asBool());
    // An empty download is no failure of the decoder: null, no dump.
    fs::remove_all(dumps);
    fs::create_directories(dumps);
    EXPECT_TRUE(guard(PRESET_DECODE_HELPER_PATH).GetPreset(model, converter, 0, 1).isNull());
    EXPECT_TRUE(fs::is_empty(dumps));
    // Without a delegation a failed decode has no fallback.
    VlmDeviceManager::SetDelegation(nullptr);
    EXPECT_TRUE(PresetConverterGuard(dumps.string(), {}).GetPreset(model, converter, 0, 0).isNull());
    // Without a dump folder nothing is written.
    PresetConverterGuard("", {}).GenerateDumpFile(0, 0, {1, 2});
    // The earlier dump came from the one-byte preset '!'; had the two bytes {1, 2} been written,
    // the size would be 2.
    EXPECT_EQ(dumpedBytes(0, 0), 1u) << "only the earlier dump is there";
}
} // namespace preset_guard_test
