// The commands the router answers itself: the "Native." set and the
// built-ins, on a headless editor.
#include "EditorFixture.h"
#include "Engine/ILevelControl.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Helper/MivoAmp2Helper.h"
#include "RecordingDeviceContext.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BrowsePathModel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace built_in_commands_test
{
namespace fs = std::filesystem;

using BuiltIns = EditorFixture;

// Makes a device context current for one test, ready unless told otherwise.
struct DeviceInUse
{
    // Declare this after the context it is given. The destructor puts null back, not the context
    // that was current before, so two of these must not be nested.
    explicit DeviceInUse(std::shared_ptr<RecordingDeviceContext> context) { VlmDeviceManager::SetDeviceContext(context); }
    ~DeviceInUse() { VlmDeviceManager::SetDeviceContext(nullptr); }
};

// Plays one block at `peak` through the processor, so the level stages
// hold that peak.
void playPeak(VlmAudioProcessor& processor, float peak)
{
    // Stereo at 48 kHz in blocks of 256 samples: the 200 silent blocks below make 51200 samples,
    // about 1.07 seconds.
    processor.setPlayConfigDetails(2, 2, 48000.0, 256);
    processor.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    // A second of silence first: the engine fades in after a rate change.
    for (int block = 0; block < 200; ++block)
    {
        // processBlock writes its output into the same buffer, so without this clear the next
        // block would be fed the previous output instead of silence.
        buffer.clear();
        processor.processBlock(buffer, midi);
    }
    buffer.clear();
    // Both channels: the input stage meters what the engine's input gets.
    buffer.setSample(0, 100, peak);
    // This block must stay the last one played, because the meter reading a test takes afterwards
    // depends on it.
    buffer.setSample(1, 100, peak);
    processor.processBlock(buffer, midi);
}

// The set-up puts something in place for the reset to undo: a snapshot file, a foreign open amp
// and a foreign browse path. Without it the checks on those steps would pass even if the steps
// never ran.
TEST_F(BuiltIns, AResetWithoutADotIsLoggedThenRunsAllSevenSteps)
{
#ifndef MIVO_RESOURCES_DIR
    GTEST_SKIP() << "needs the factory content, generated only in the full build";
#endif
    const fs::path docs = MivoAmp2HelperInstance().docPath();
    fs::create_directories(docs / "snap");
    std::ofstream(docs / "snap" / "1.json") << "{}";
    processor.GetAppModel().project()->amp2()->setOpenAmp({"SOME-LOCAL-AMP", "Local", "custom", false});
    processor.GetAppModel().browsePath()->item(0)->set("ampId", __VlmValue__<std::string>("OTHER"), nullptr);
    // The count is compared as a difference, so reloads from the fixture's own start-up do not
    // matter.
    const int reloadsBefore = page->reloadCount();

    // The text overload returns the serialized result. A command that leaves its result null gives
    // "null" and a line end.
    EXPECT_EQ(editor->executeNativeCommand("ResetToFactoryDefault", ""), "null\n");

    EXPECT_TRUE(log.has("cmd has no '.'   cmd = ResetToFactoryDefault"));
    EXPECT_FALSE(log.has("error. cmd"));
    // The colon and the blank matter here: the notice about the missing dot also contains the
    // command's name, but nothing follows it.
    EXPECT_FALSE(log.has("ResetToFactoryDefault: ")); // no step failed
    // The numbers at the line ends are the reset's steps. Step 2 has no check of its own here.
    EXPECT_TRUE(fs::exists(docs / "GlobalPresets"));                                  // 1
    EXPECT_EQ(processor.getAmpId(), VlmAudioEditor::kDefaultAmpId);                    // 3
    EXPECT_EQ(processor.GetAppModel().browsePath()->item(0)->getStr("ampId"), VlmAudioEditor::kDefaultAmpId); // 4
    EXPECT_FALSE(fs::exists(docs / "snap"));                                          // 5
    EXPECT_EQ(processor.GetAppModel().project()->amp2()->lastLibraryAmp().id, VlmAudioEditor::kDefaultAmpId); // 6
    EXPECT_EQ(page->reloadCount(), reloadsBefore + 1);                                // 7
}

// The player's saved amp and block preset survive a reset, and the amp
// list still names exactly the amps on disk.
TEST_F(BuiltIns, AResetKeepsThePlayersAmpsAndBlockPresets)
{
#ifndef MIVO_RESOURCES_DIR
    GTEST_SKIP() << "needs the factory content, generated only in the full build";
#endif
    const fs::path docs = MivoAmp2HelperInstance().docPath();
    // Builds a parameter object with one text member, or with two when key2 is given.
    const auto params = [](const char* key, const std::string& text, const char* key2 = nullptr,
                           const std::string& text2 = {}) {
        Json::Value value(Json::objectValue);
        value[key] = text;
        if (key2 != nullptr)
            value[key2] = text2;
        return value;
    };
    // An amp has to be open before it can be saved under a new name. A response of 0 means it
    // loaded, and the rest of the test depends on that.
    ASSERT_EQ(call("AudioProcessorManager.LoadPreset", params("id", VlmAudioEditor::kDefaultAmpId))["response"], 0);
    // The command answers with the new amp's id, which is also the name of its folder under
    // GlobalPresets/custom.
    const std::string mine =
        call("AudioProcessorManager.SaveAsPreset", params("name", "My Amp", "category", "custom")).asString();
    ASSERT_FALSE(mine.empty());
    call("AudioProcessorManager.SaveLocalPreset", params("id", "mivo.preamp", "name", "My Preamp"));
    const fs::path myAmp = docs / "GlobalPresets" / "custom" / mine;
    const fs::path myPreset = docs / "ModulePresets" / "mivo.preamp" / "My Preamp.json";
    // Both files must exist before the reset, or finding them afterwards would prove nothing about
    // survival.
    ASSERT_TRUE(fs::exists(myAmp / "data.json"));
    ASSERT_TRUE(fs::exists(myPreset));

    editor->executeNativeCommand("ResetToFactoryDefault", "");

    EXPECT_TRUE(fs::exists(myAmp / "data.json"));
    EXPECT_TRUE(fs::exists(myAmp / Amp2Model::kCustomTag));
    EXPECT_TRUE(fs::exists(myPreset));
    const Json::Value listed = call("AudioProcessorManager.GetCustomAmps");
    // First direction: the amp on disk is in the list. The loop below checks the other direction,
    // that each listed id still has its amp.
    EXPECT_NE(std::find(listed.begin(), listed.end(), Json::Value(mine)), listed.end()) << listed.toStyledString();
    for (const Json::Value& id : listed)
        EXPECT_EQ(call("AudioProcessorManager.PresetExists", params("id", id.asCString())), true) << id.asString();
    // The names come back under "content" and without the .json ending that the files carry.
    const Json::Value presets = call("AudioProcessorManager.GetLocalPresets", params("id", "mivo.preamp"))["content"];
    EXPECT_NE(std::find(presets.begin(), presets.end(), Json::Value("My Preamp")), presets.end());
    for (const Json::Value& factory : call("AudioProcessorManager.GetFactoryDefaultAmps"))
        EXPECT_EQ(call("AudioProcessorManager.PresetExists", params("id", factory.asCString())), true);

    // Removes what the test saved and at the same time checks that the delete commands take the
    // files off the disk.
    call("AudioProcessorManager.DeletePreset", params("id", mine.c_str()));
    call("AudioProcessorManager.DeleteLocalPreset", params("id", "mivo.preamp", "name", "My Preamp"));
    EXPECT_FALSE(fs::exists(myAmp));
    EXPECT_FALSE(fs::exists(myPreset));
}

TEST_F(BuiltIns, NativeQuestions)
{
    EXPECT_EQ(call("Native.Is64bitCpuArch"), true);

    const fs::path flag = fs::path(MivoAmp2HelperInstance().appDataPath()) / MivoAmp2Helper::RETINA_CHECK_FILE_NAME;
    // Starts from a missing file, which must read as false and not as an error.
    fs::remove(flag);
    EXPECT_EQ(call("Native.IsRetinaDisplay"), false);
    // An ofstream creates the file but not its folders, so the parent has to exist first.
    fs::create_directories(flag.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the command reads it. Opening it again below replaces the old content.
    std::ofstream(flag) << R"({"IsRetinaDisplay": true})";
    EXPECT_EQ(call("Native.IsRetinaDisplay"), true);
    std::ofstream(flag) << R"({"IsRetinaDisplay": "yes"})"; // not a boolean
    EXPECT_EQ(call("Native.IsRetinaDisplay"), false);
    fs::remove(flag);

    call("Native.Alert", [] {
        Json::Value p;
        p["message"] = "Saved";
        return p;
    }());
    EXPECT_EQ(messages, std::vector<std::string>{"Saved"});
}

TEST_F(BuiltIns, OpenStartsXdgOpenOnlyForWebAddressesAndProductFiles)
{
    const std::string productFile = (fs::path(MivoAmp2HelperInstance().docPath()) / "GlobalPresets").string();
    struct Case
    {
        std::string target;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.invalid/manual?page=2", true},
        {"HTTP://example.invalid/", true},
        {productFile, true},
        {"/etc/passwd", false},
        {"file:///etc", false},
        {"javascript:alert(1)", false},
        {"https://example.invalid/a b", false}, // a blank would split on a shell
        {"-h", false},
        {"https://", false},
        {productFile + "/../../../../etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        // Both records are emptied for each case, so a start or a refusal from an earlier target
        // cannot satisfy this one.
        started.clear();
        log.take();
        call("Native.Open", c.target);
        if (c.opens)
        {
            ASSERT_EQ(started.size(), 1u);
            // The target travels as one separate argument, exactly as it was given.
            EXPECT_EQ(started[0], (juce::StringArray{"xdg-open", juce::String(c.target)}));
        }
        else
        {
            EXPECT_TRUE(started.empty());
            EXPECT_TRUE(log.has("Native.Open refused"));
        }
    }
    started.clear();
    call("Native.Open", Json::Value(Json::objectValue)); // not a text
    EXPECT_TRUE(started.empty());
}

TEST_F(BuiltIns, ServerUrlsAreTheFourProductionRoots)
{
    const Json::Value urls = call("Payment.getServerUrls");
    // jsoncpp returns member names in sorted order, so the expected list is alphabetical.
    // Comparing the whole list also fails on an additional root.
    EXPECT_EQ(urls.getMemberNames(), (std::vector<std::string>{"api", "kelpio", "store", "userCenter"}));
    for (const std::string& name : urls.getMemberNames())
    {
        SCOPED_TRACE(name);
        const std::string url = urls[name].asString();
        // Stops here on an empty text, because back() on an empty string is undefined.
        ASSERT_FALSE(url.empty());
        EXPECT_EQ(url.back(), '/');
    }
}

TEST_F(BuiltIns, SilenceMetersAtTheFloor)
{
    // The floor of toDb is -1000; the output meter sits 12 dB lower.
    EXPECT_EQ(call("InputStage.GetMaxVolumeValue"), -1000.0);
    EXPECT_EQ(call("OutputStage.GetMaxVolumeValue"), -1012.0);
}

TEST_F(BuiltIns, TheOverThresholdNoticeIsSentOncePerArming)
{
    Json::Value textLevel;
    textLevel["bThreshold"] = true;
    // A text instead of an integer is logged, yet the arming still takes effect: a notice is
    // counted below at -30 dB, a level that would not exceed -20.
    textLevel["dbLevel"] = "-20";
    call("InputStage.GetMaxVolumeValue", textLevel);
    EXPECT_TRUE(log.has("dbLevel is not int: "));

    call("InputStage.SetLevel", 0.0); // the stage meters after its own gain
    // -30 dB as a linear peak is 10 to the power -1.5, about 0.0316.
    playPeak(processor, std::pow(10.0f, -30.0f / 20.0f));
    const Json::Value level = call("InputStage.GetMaxVolumeValue");
    // The input stage at 0 dB passes the peak; float rounding of the
    // decibel round trip stays far below 0.01 dB.
    EXPECT_NEAR(level.asDouble(), -30.0, 0.01);
    // The notice goes to the page within the call, once.
    call("InputStage.GetMaxVolumeValue");
    // Asks for two scripts with no waiting time, so it returns what has already arrived. A size of
    // 1 shows that the second call sent nothing more.
    EXPECT_EQ(page->waitForScripts("InputStage.overThreshold", 2, std::chrono::milliseconds(0)).size(), 1u);

    // Arming again with an integer threshold above the level sends nothing.
    Json::Value high;
    high["bThreshold"] = true;
    high["dbLevel"] = -10;
    call("InputStage.GetMaxVolumeValue", high);
    // The one script counted here is still the earlier notice: -30 dB lies below the new threshold
    // of -10.
    EXPECT_EQ(page->waitForScripts("InputStage.overThreshold", 2, std::chrono::milliseconds(0)).size(), 1u);
}

TEST_F(BuiltIns, WithAReadyDeviceTheMetersAskTheDevice)
{
    auto device = std::make_shared<RecordingDeviceContext>();
    // Starts at a value other than 0, so the 0 found after the call must have come from the reply.
    device->outputVolume = 1.0f;
    const DeviceInUse inUse(device);
    // The recording context runs no request: the reply's volumes stay 0.
    EXPECT_EQ(call("InputStage.GetMaxVolumeValue"), -1012.0);
    EXPECT_EQ(device->outputVolume, 0.0f); // stored from the reply
    device->outputVolume = 1.0f;
    // Full scale is 0 dB, less 12 gives -12. The value set just above is still there, so this
    // question reads the stored volume and does not fetch a new reply.
    EXPECT_EQ(call("OutputStage.GetMaxVolumeValue"), -12.0);

    device->performAnswer = false; // the query fails: nothing to answer
    EXPECT_TRUE(call("InputStage.GetMaxVolumeValue").isNull());

    device->state = Connecting; // not ready: the engine's meter
    // Queries still fail at this point, so a number instead of null shows that the device was not
    // asked. The engine's input meter has no 12 dB offset.
    EXPECT_EQ(call("InputStage.GetMaxVolumeValue"), -1000.0);
}

TEST_F(BuiltIns, LevelsReadAndSetTheStages)
{
    // -6.5 and 3.0 are exact in binary floating point, so the levels can be compared for equality
    // when read back.
    call("InputStage.SetLevel", -6.5);
    call("OutputStage.SetLevel", 3.0);
    EXPECT_EQ(call("InputStage.GetLevel"), -6.5);
    EXPECT_EQ(call("OutputStage.GetLevel"), 3.0);
    call("InputStage.SetLevel", "loud"); // not a number: ignored
    EXPECT_EQ(call("InputStage.GetLevel"), -6.5);
    // Leaves both stages at 0 dB.
    call("InputStage.SetLevel", 0.0);
    call("OutputStage.SetLevel", 0.0);
}

TEST_F(BuiltIns, AlertTextsReachThePageUnchanged)
{
    // Mixes both kinds of quote with a closing script tag, characters that could end a string or a
    // script block early if they were not escaped.
    const std::string text = "Can't \"load\" </script><b>";
    call("Event.showAlertMessage", text);
    const auto scripts = page->waitForScripts("ShowAlertMessage", 1);
    ASSERT_EQ(scripts.size(), 1u);
    const std::string& script = scripts[0];
    const std::string head = "Native.onNativeNotify(";
    // Cuts off the 22 characters of the head and the closing bracket of the call, then wraps the
    // arguments in square brackets so they parse as one JSON array. It relies on the script ending
    // exactly with that bracket.
    const std::string inner = "[" + script.substr(head.size(), script.size() - head.size() - 1) + "]";
    Json::Value arguments;
    std::istringstream(inner) >> arguments;
    EXPECT_EQ(arguments[1]["message"], text);
}

TEST_F(BuiltIns, ConsoleLogWritesThePageTextUnchanged)
{
    struct Case
    {
        Json::Value type;
        const char* expected;
    };
    const Case cases[] = {
        {Json::Value(), "[JSLOG]"},
        {"JS_VLM_LOG", "[JSLOG]"},
        {"JS_VLM_ERR", "[JSERR]"},
        {"JS_OTHER", "Console.Log, wrong type: \"JS_OTHER\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        log.take();
        Json::Value params;
        // For the null case the member is left out altogether, which must count as an ordinary log
        // line.
        if (!c.type.isNull())
            params["type"] = c.type;
        // The percent signs would be taken as conversions if the page's text were ever used as a
        // format string.
        params["message"] = "100%s done %d";
        call("Console.Log", params);
        EXPECT_TRUE(log.has("100%s done %d"));
        // An unknown type is reported in its JSON form, quotes included, and the message itself is
        // still written.
        EXPECT_TRUE(log.has(c.expected));
    }
}

TEST_F(BuiltIns, ApplicationDocumentsAndInfo)
{
#ifndef MIVO_RESOURCES_DIR
    GTEST_SKIP() << "needs the factory content, generated only in the full build";
#endif
    EXPECT_EQ(call("Application.docPath"), MivoAmp2HelperInstance().docPath());
    const Json::Value info = call("DSP.getInfo");
    EXPECT_FALSE(info["date"].asString().empty());
    EXPECT_EQ(info["run_mode"], "standalone");
    // Nothing changes the model between the two calls, so the command's answer must equal the live
    // model's own serialization.
    EXPECT_EQ(call("AppModel.serializeToJson"), processor.GetAppModel().serializeToJson());
    EXPECT_EQ(call("Update.CheckResourceVersion")["rc"], true); // this build's resources
    EXPECT_EQ(call("Update.Check")["rc"], false);               // no fetch configured here
}

TEST_F(BuiltIns, KeysAndClipboard)
{
    Json::Value key;
    key["keycode"] = 32;
    call("Event.forwardJSKeycode", key);
    // The fixture records the forwarded key codes; 32 is the space bar.
    EXPECT_EQ(keys, std::vector<int>{32});
    call("Event.copyToClipboard", [] {
        Json::Value p;
        p["text"] = "chain";
        return p;
    }());
    // Reads back what the copy command just stored, so the pair is checked as a round trip.
    EXPECT_EQ(call("Event.textFromClipboard"), "chain");
}
} // namespace built_in_commands_test
