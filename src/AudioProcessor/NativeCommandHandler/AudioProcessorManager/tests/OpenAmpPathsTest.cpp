// Every way an amp becomes the open one sets the whole record (id, name,
// category, listed) from the amp it opened, together with its chain; a load
// that cannot be done whole changes nothing, and "Save" then writes the amp
// that stayed open, never the one that failed.
#include "AmpCommandsFixture.h"

#include "Library/AmpPackLines.h"
#include "VlmModel/OpenAmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace open_amp_paths_test
{
namespace fs = std::filesystem;

constexpr const char* kCharlie = "CCCCCCCC-1111-2222-3333-444444444444";
constexpr const char* kDamaged = "DDDDDDDD-1111-2222-3333-444444444444";
constexpr const char* kBadFace = "EEEEEEEE-1111-2222-3333-444444444444";
constexpr const char* kFactory = "FFFFFFFF-1111-2222-3333-444444444444";

struct OpenAmpPathsTest : AmpCommandsFixture
{
    void TearDown() override
    {
        // countOpens registers a callback that captures this fixture. It has to be gone before the
        // fixture is, or a later event would call into a destroyed object. Tests that never
        // counted pass through here too.
        amp().offAllFrom(this);
        AmpCommandsFixture::TearDown();
    }

    Json::Value load(const std::string& id) { return call("LoadPreset", idParams(id)); }
    Json::Value save() { return call("SavePreset", Json::Value(Json::objectValue)); }
    // Goes straight to the editor and hands back whatever the command wrote; the result stays null
    // when it wrote nothing.
    Json::Value command(const std::string& name, const Json::Value& params = Json::Value(Json::objectValue))
    {
        Json::Value result;
        editor->executeNativeCommand(name, params, result);
        return result;
    }
    // Answers the id of the amp just made, or an empty text when the command gave none, which
    // callers test before using it as a folder name.
    std::string saveAs(const std::string& name, const std::string& icon)
    {
        Json::Value params(Json::objectValue);
        params["name"] = name;
        params["category"] = "custom";
        params["smallIconData"] = icon;
        return call("SaveAsPreset", params).asString();
    }
    // The amps in these tests differ in parameter 1 of their mivo.eq block, so this one number
    // tells whose chain is loaded. The block pointer is not checked: a chain without mivo.eq must
    // not be open here.
    float eq() { return chain().block("mivo.eq")->paramValueForIndex(1); }
    void edit(float value) { chain().block("mivo.eq")->setParamValueTo(value, 1, nullptr); }
    // Asks through the GetOpenAmp command, so the tests see the record as a caller of the commands
    // does.
    OpenAmp record()
    {
        const Json::Value open = call("GetOpenAmp");
        return {open["id"].asString(), open["name"].asString(), open["category"].asString(), open["listed"].asBool()};
    }
    // jsoncpp's stream operator throws on malformed text, so the files that are cut short on
    // purpose are compared as plain text with read instead.
    static Json::Value readJson(const fs::path& path)
    {
        Json::Value value;
        std::istringstream(read(path)) >> value;
        return value;
    }
    // The display names of every amp the library lists.
    std::vector<std::string> listedNames()
    {
        std::vector<std::string> names;
        for (const Json::Value& category : readJson(ampLibrary() / "cate.json"))
            for (const Json::Value& listed : category["amps"])
            {
                // The folder is looked up from the id because a category's id and its folder can
                // differ: "custom" is kept in "Custom".
                const std::string id = listed["id"].asString();
                names.push_back(readJson(ampLibrary() / library().getCategoryPath(id) / id / "meta.json")["displayName"]
                                    .asString());
            }
        // Sorted, so that expected lists can be written alphabetically whatever order the library
        // keeps.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts the document's word that another amp is now the open one.
    int opened = 0;
    // Call it once per test, since it adds a listener. The counter is not reset here; a test sets
    // it to zero at the point from which it wants to count.
    void countOpens()
    {
        amp().on("didOpenAmp", this, [this](const std::string&, void*, const VlmDictionary&, void*) { ++opened; });
    }
    static std::string base64(const std::string& text)
    {
        return amp2_base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<unsigned int>(text.size()));
    }
    // A pack file as the documented format has it, made by hand: one amp,
    // without an icon.
    fs::path handMadePack(const std::string& id, const std::string& name, const Json::Value& data)
    {
        Json::Value record(Json::objectValue);
        record["ampId"] = id;
        record["ampData"] = data;
        // The panel is borrowed from Alpha's template, so kAmpA must already be in "Clean" when a
        // pack is made.
        record["ampPanel"] = readJson(ampLibrary() / "Clean" / kAmpA / "template.json");
        record["ampMeta"]["id"] = id;
        record["ampMeta"]["displayName"] = name;
        record["ampMeta"]["version"] = "2.0";
        const fs::path pack = documents() / "hand-made.pack";
        write(pack, vlm::library::kPackStartMarker + "\n" + base64(record.toStyledString()) + "\n" +
                        vlm::library::kPackEndMarker + "\n");
        return pack;
    }
    static Json::Value eqChain(double value) { return chainOf({block("mivo.eq", true, {{1, value}})}); }
    // A device's slot "T3-0-1" holding `data`; "On the device" in "Drive" when named.
    static Json::Value deviceAmp(const Json::Value& data, bool named = true)
    {
        // The version and id are present in both forms. Without a name the entry also lacks its
        // category, which is how the tests for the way back and for the refused load use it.
        Json::Value entry(Json::objectValue);
        entry["meta"]["version"] = "2.0";
        entry["meta"]["id"] = "T3-0-1";
        if (named)
        {
            entry["meta"]["displayName"] = "On the device";
            entry["meta"]["category"] = "Drive";
        }
        entry["data"] = data;
        return entry;
    }

    // Alpha and Bravo in "Clean"; Charlie in "custom" without icon.png; an
    // amp whose data.json is cut short and one whose template.json is; a
    // factory amp, in the bundle and in the library.
    void addAmps()
    {
        // Each value is a sum of powers of two, such as 0.625 = 0.5 + 0.125, so it is exact as a
        // float. Alpha, Bravo, Charlie and the factory amp each get a different one, and none is
        // 0.875, the value of the unsaved edit.
        addAmp("Clean", "Clean", kAmpA, "Alpha", eqChain(0.25));
        addAmp("Clean", "Clean", kAmpB, "Bravo", eqChain(0.5));
        addAmp("custom", "Custom", kCharlie, "Charlie", eqChain(0.625));
        fs::remove(ampLibrary() / "Custom" / kCharlie / "icon.png");
        const std::string whole = eqChain(0.75).toStyledString();
        // Half of the text leaves the JSON unclosed, so the file exists and begins properly but
        // cannot be parsed.
        addAmp("Clean", "Clean", kDamaged, "Damaged", whole.substr(0, whole.size() / 2));
        addAmp("Clean", "Clean", kBadFace, "Bad Face", eqChain(0.75));
        write(ampLibrary() / "Clean" / kBadFace / "template.json", "{\"templateId\": \"t1\", \"elem");
        addAmp("Clean", "Clean", kFactory, "Factory", eqChain(0.375));
        // The bundle receives copies of the library's files, so both places hold the same factory
        // amp.
        const fs::path factory = bundle() / "HTML" / "FactoryDefaultAmps" / "Clean" / kFactory;
        for (const char* file : {"data.json", "meta.json", "template.json", "icon.png"})
            write(factory / file, read(ampLibrary() / "Clean" / kFactory / file));
    }
};

// Runs a table of ways to open an amp. Each row starts from Alpha with an unsaved edit, follows
// its path, and is then compared with the expected record, eq value and number of opens. A new way
// of opening an amp belongs here as a new row.
TEST_F(OpenAmpPathsTest, EveryWayAnAmpBecomesTheOpenOneSetsTheWholeRecordOrNothing)
{
    addAmps();
    // Rows expecting this together with 0.875 and no opens demand that nothing moved, not even the
    // unsaved edit.
    const OpenAmp alpha{kAmpA, "Alpha", "Clean", true};
    struct Path
    {
        const char* name;
        std::function<void(OpenAmpPathsTest&)> run;
        OpenAmp expected; // alpha: nothing changed
        float eq;
        int opens; // times another amp became the open one
    };
    const auto matchSource = [](OpenAmpPathsTest& t, const char* type) {
        Json::Value params(Json::objectValue);
        params["type"] = type;
        params["ampId"] = kFactory;
        return t.command("AmpMatch.SetSourceType", params);
    };
    const Path paths[] = {
        {"LoadPreset", [](OpenAmpPathsTest& t) { EXPECT_EQ(t.load(kAmpB)["response"], 0); },
         {kAmpB, "Bravo", "Clean", true}, 0.5f, 1},
        {"LoadPreset, an amp without icon.png", [](OpenAmpPathsTest& t) { EXPECT_EQ(t.load(kCharlie)["response"], 0); },
         {kCharlie, "Charlie", "custom", true}, 0.625f, 1},
        {"LoadPreset, data.json cut short", [](OpenAmpPathsTest& t) { EXPECT_EQ(t.load(kDamaged)["response"], -1); },
         alpha, 0.875f, 0},
        {"LoadPreset, template.json cut short",
         [](OpenAmpPathsTest& t) { EXPECT_EQ(t.load(kBadFace)["response"], -1); }, alpha, 0.875f, 0},
        {"the restore at start",
         [](OpenAmpPathsTest& t) {
             // The state is taken while Charlie is open and put back while Alpha is, so the
             // restore has something to change. That makes three opens: Charlie, Alpha, and
             // Charlie again.
             ASSERT_EQ(t.load(kCharlie)["response"], 0);
             juce::MemoryBlock state;
             t.processor.getStateInformation(state);
             ASSERT_EQ(t.load(kAmpA)["response"], 0);
             t.processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
         },
         {kCharlie, "Charlie", "custom", true}, 0.625f, 3},
        {"LoadQuickSnap",
         [](OpenAmpPathsTest& t) {
             // Bravo is stored in the slot and Alpha opened again before the slot is loaded, hence
             // three opens ending on Bravo's 0.5.
             ASSERT_EQ(t.load(kAmpB)["response"], 0);
             Json::Value slot(Json::objectValue);
             slot["index"] = 3;
             ASSERT_EQ(t.command("FileSystem.SaveQuickSnap", slot), true);
             ASSERT_EQ(t.load(kAmpA)["response"], 0);
             EXPECT_EQ(t.command("FileSystem.LoadQuickSnap", slot)["result"], true);
         },
         {kAmpB, "Bravo", "Clean", true}, 0.5f, 3},
        {"a device's amp",
         [](OpenAmpPathsTest& t) {
             EXPECT_TRUE(t.library().loadDevicePreset(deviceAmp(eqChain(0.125)), 1, 0));
         },
         {"T3-0-1", "On the device", "Drive", false}, 0.125f, 1},
        {"a device's amp without a chain",
         [](OpenAmpPathsTest& t) {
             EXPECT_FALSE(t.library().loadDevicePreset(deviceAmp(Json::Value(Json::objectValue), false), 1, 0));
         },
         alpha, 0.875f, 0},
        {"the way back from a device's amp",
         [](OpenAmpPathsTest& t) {
             // The eq expected afterwards is the stored 0.25 and not 0.875: the way back reads
             // Alpha from the library, so the unsaved edit is gone. The device's amp and the
             // return make two opens.
             ASSERT_TRUE(t.library().loadDevicePreset(deviceAmp(eqChain(0.125), false), 1, 0));
             t.editor->LoadLastLocalPresetIfNeed();
         },
         {kAmpA, "Alpha", "Clean", true}, 0.25f, 2},
        {"tone matching's source swap",
         [&](OpenAmpPathsTest& t) {
             ASSERT_EQ(t.command("AmpMatch.Start"), true);
             EXPECT_EQ(matchSource(t, "genre"), true);
         },
         {kFactory, "Factory", "Clean", true}, 0.375f, 1},
        {"tone matching's put-back",
         [&](OpenAmpPathsTest& t) {
             // Two opens, to the factory amp and back. The put-back must bring the edited 0.875,
             // which a plain reload of Alpha's files would turn into 0.25.
             ASSERT_EQ(t.command("AmpMatch.Start"), true);
             ASSERT_EQ(matchSource(t, "genre"), true);
             EXPECT_EQ(matchSource(t, "current"), true);
         },
         alpha, 0.875f, 2},
        {"tone matching's put-back of an amp the library does not list",
         [&](OpenAmpPathsTest& t) {
             // Here the library has no entry to reload from, yet the name, category and unlisted
             // state must all return. The device's amp, the swap and the put-back make three
             // opens.
             ASSERT_TRUE(t.library().loadDevicePreset(deviceAmp(eqChain(0.125)), 1, 0));
             ASSERT_EQ(t.command("AmpMatch.Start"), true);
             ASSERT_EQ(matchSource(t, "genre"), true);
             EXPECT_EQ(matchSource(t, "current"), true);
         },
         {"T3-0-1", "On the device", "Drive", false}, 0.125f, 3},
        {"a pack import of an amp with the open amp's id",
         [](OpenAmpPathsTest& t) {
             // The pack's amp shares Alpha's id but has another name and an eq of 0.0625. The
             // import must succeed without either of them reaching the open amp.
             const Json::Value imported = t.importPack(t.handMadePack(kAmpA, "Alpha from a pack", eqChain(0.0625)));
             EXPECT_EQ(imported["rc"], true) << imported;
             EXPECT_EQ(imported["imported"].size(), 1u) << imported;
         },
         alpha, 0.875f, 0},
        {"a new amp made by Save as",
         [](OpenAmpPathsTest& t) { ASSERT_FALSE(t.saveAs("Delta", "aWNvbg==").empty()); },
         {"", "Delta", "custom", true}, 0.875f, 1},
        // Last: it lists the library anew.
        {"the factory reset",
         [](OpenAmpPathsTest& t) { t.editor->executeNativeCommand("ResetToFactoryDefault", ""); },
         {VlmAudioEditor::kDefaultAmpId, "Default", "Clean", true}, 0.3125f, 1},
    };
    // The reset is expected to end on this amp, so it is put into the library and, below, into the
    // bundle's factory folder before the rows run. Its eq of 0.3125 belongs to no other row.
    addAmp("Clean", "Clean", VlmAudioEditor::kDefaultAmpId, "Default", eqChain(0.3125));
    const fs::path shipped = bundle() / "HTML" / "FactoryDefaultAmps" / "Clean" / VlmAudioEditor::kDefaultAmpId;
    for (const char* file : {"data.json", "meta.json", "template.json", "icon.png"})
        write(shipped / file, read(ampLibrary() / "Clean" / VlmAudioEditor::kDefaultAmpId / file));
    countOpens();
    for (const Path& path : paths)
    {
        SCOPED_TRACE(path.name);
        // Brings each row back to the same start, whatever the row before left open. The edit that
        // follows is never saved, so Alpha's file keeps 0.25.
        ASSERT_EQ(load(kAmpA)["response"], 0);
        edit(0.875f);
        // Reset after the load above, so only the opens made by the row's own path are counted.
        opened = 0;
        path.run(*this);
        // Sent after every row, including those that never started tone matching, so that no
        // matching carries over into the next one. The lambda is called on the spot just to build
        // the parameters.
        command("AmpMatch.Finish", [] {
            Json::Value cancel(Json::objectValue);
            cancel["bCancel"] = false;
            return cancel;
        }());
        const OpenAmp open = record();
        // An empty expected id stands for one made during the run, as with Save as. The comparison
        // is then with itself and cannot fail; the check against getAmpId below is the one that
        // counts for that row.
        EXPECT_EQ(open.id, path.expected.id.empty() ? open.id : path.expected.id);
        EXPECT_EQ(open.name, path.expected.name);
        EXPECT_EQ(open.category, path.expected.category);
        EXPECT_EQ(open.listed, path.expected.listed);
        EXPECT_EQ(open.id, amp().getAmpId());
        EXPECT_FLOAT_EQ(eq(), path.eq) << "the chain of the record's amp";
        EXPECT_EQ(opened, path.opens);
        // The record's amp is what "Save" writes: never another amp's folder.
        // (Alpha stays as stored: the way back reads it.)
        if (open.listed && open.id != kAmpA && open.id != kFactory && open.id != VlmAudioEditor::kDefaultAmpId)
        {
            // Reached by the rows that end on Bravo, Charlie or Delta. Amps from a device are not
            // listed, and the remaining listed ones are left out by id.
            EXPECT_EQ(save(), true);
            const std::string folder = library().getCategoryPath(open.id);
            EXPECT_EQ(readJson(ampLibrary() / folder / open.id / "meta.json")["displayName"], open.name);
        }
    }
    // After all rows, the damaged amp's meta.json must still hold exactly the text it was created
    // with.
    EXPECT_EQ(read(ampLibrary() / "Clean" / kDamaged / "meta.json"), metaText(kDamaged, "Damaged"));
}

// An amp saved without an icon ("Save as" with no icon, then loads of it
// and of another amp): it loads under its own name, and "Save" writes it
// under that name, never the name of the amp open before.
TEST_F(OpenAmpPathsTest, AnAmpWithoutAnIconOpensUnderItsOwnName)
{
    addAmp("Clean", "Clean", kAmpA, "Alpha", eqChain(0.25));
    ASSERT_EQ(load(kAmpA)["response"], 0);
    const std::string alpha2 = saveAs("Alpha2", "aWNvbg==");
    const std::string charlie = saveAs("Charlie", "");
    ASSERT_FALSE(alpha2.empty());
    ASSERT_FALSE(charlie.empty());
    ASSERT_FALSE(fs::exists(ampLibrary() / "Custom" / charlie / "icon.png"));

    // Alpha2 is opened just before Charlie, so a name left over from the previous amp would show
    // up as "Alpha2" in the checks below.
    ASSERT_EQ(load(alpha2)["response"], 0);
    ASSERT_EQ(load(charlie)["response"], 0);
    EXPECT_EQ(record().name, "Charlie");
    EXPECT_EQ(record().id, charlie);
    EXPECT_EQ(call("DisplayNameOfCurrentAmp"), "Charlie");
    edit(0.5f);
    EXPECT_EQ(save(), true);

    EXPECT_EQ(readJson(ampLibrary() / "Custom" / charlie / "meta.json")["displayName"], "Charlie");
    EXPECT_EQ(readJson(ampLibrary() / "Custom" / alpha2 / "meta.json")["displayName"], "Alpha2");
    // Three different names show that no save wrote over another amp's name.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Alpha", "Alpha2", "Charlie"}));
}

// The same amp without an icon, through a pack made by hand in the
// documented format: the imported amp opens under its name, also after a
// restart.
TEST_F(OpenAmpPathsTest, AHandMadePackAmpWithoutAnIconOpensUnderItsOwnName)
{
    addAmp("Clean", "Clean", kAmpA, "Alpha", eqChain(0.25));
    ASSERT_EQ(load(kAmpA)["response"], 0);
    const Json::Value imported = importPack(handMadePack(kCharlie, "Pack New", eqChain(0.625)));
    ASSERT_EQ(imported["rc"], true) << imported;
    ASSERT_EQ(imported["imported"].size(), 1u) << imported;

    // The import only adds the amp, so it is opened by a load of its own. It keeps the id given in
    // the pack and is found under "Custom".
    ASSERT_EQ(load(kCharlie)["response"], 0);
    EXPECT_EQ(record().name, "Pack New");
    edit(0.5f);
    EXPECT_EQ(save(), true);
    EXPECT_EQ(readJson(ampLibrary() / "Custom" / kCharlie / "meta.json")["displayName"], "Pack New");

    // Stands in for a restart: the state is taken with the imported amp open, another amp is
    // loaded, and the state is put back into the same processor.
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    ASSERT_EQ(load(kAmpA)["response"], 0);
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(record().name, "Pack New");
    // Saving once more after the restore would expose a record that came back with the right name
    // but pointed at another amp: one of the two listed names would change.
    EXPECT_EQ(save(), true);
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Alpha", "Pack New"}));
}

// A load of an amp whose data.json is cut short is refused: the previous amp
// stays open and unchanged, and "Save" writes that amp, never the damaged
// one's folder.
TEST_F(OpenAmpPathsTest, ALoadThatFailsMovesNothingAndSaveLeavesTheDamagedAmpAlone)
{
    addAmp("Clean", "Clean", kAmpA, "Alpha", eqChain(0.25));
    const std::string whole = eqChain(0.75).toStyledString();
    addAmp("custom", "Custom", kDamaged, "Mine", whole.substr(0, whole.size() / 2));
    const fs::path damaged = ampLibrary() / "Custom" / kDamaged;
    // Both files are kept as raw text, since the data cannot be parsed and any rewritten byte
    // should count as a change.
    const std::string damagedData = read(damaged / "data.json");
    const std::string damagedMeta = read(damaged / "meta.json");
    ASSERT_EQ(load(kAmpA)["response"], 0);
    // Makes the open amp differ from its file, so the test can tell an amp that stayed open from
    // one that was loaded again, which would show 0.25.
    edit(0.5f);
    const Json::Value before = call("GetOpenAmp");

    const Json::Value answer = load(kDamaged);
    EXPECT_EQ(answer["response"], -1);
    EXPECT_EQ(answer["description"], "Load preset fail, wrong file format");
    EXPECT_EQ(call("GetOpenAmp"), before);
    EXPECT_FLOAT_EQ(eq(), 0.5f) << "the edit stays";

    EXPECT_EQ(save(), true);
    EXPECT_EQ(read(damaged / "data.json"), damagedData);
    EXPECT_EQ(read(damaged / "meta.json"), damagedMeta);
    // The save must have put the edit into Alpha's own file, replacing the stored 0.25. The
    // tolerance allows for the value passing through a float and JSON text.
    EXPECT_NEAR(readJson(ampLibrary() / "Clean" / kAmpA / "data.json")["sigPath"]["blocks"]["items"][0]["params"][1]
                    ["value"]
                        .asDouble(),
                0.5, 1e-6);
}

// The way back from a device's amp leads to the amp open before it, also
// when that amp was moved to another category meanwhile.
TEST_F(OpenAmpPathsTest, TheWayBackFromADevicesAmpFollowsAMovedAmp)
{
    addAmp("Clean", "Clean", kAmpA, "Alpha", eqChain(0.25));
    // A second amp in the library gives a wrong way back somewhere to land: it would show as
    // "Default" with 0.3125 instead of Alpha with 0.25.
    addAmp("Clean", "Clean", VlmAudioEditor::kDefaultAmpId, "Default", eqChain(0.3125));
    ASSERT_EQ(load(kAmpA)["response"], 0);
    ASSERT_TRUE(library().loadDevicePreset(deviceAmp(eqChain(0.125), false), 1, 0));
    Json::Value move = idParams(kAmpA);
    move["toCategory"] = "custom";
    // Moving gives the amp a new id, so the id remembered from before the device's amp no longer
    // matches. The checks below require the way back to arrive at the new id and category.
    const std::string moved = call("MovePreset", move)["newAmpId"].asString();
    ASSERT_FALSE(moved.empty());

    editor->LoadLastLocalPresetIfNeed();
    // The device's amp had been the open one, so its remote mark must be cleared along with the
    // rest of the record.
    EXPECT_FALSE(amp().getBool("is_remote"));
    const OpenAmp open = record();
    EXPECT_EQ(open.id, moved);
    EXPECT_EQ(open.name, "Alpha");
    EXPECT_EQ(open.category, "custom");
    EXPECT_FLOAT_EQ(eq(), 0.25f);
}
} // namespace open_amp_paths_test
