// The cabinet browser ("Cab") over the test bundle's cabinet list.
#include "ChainCommandsFixture.h"

#include "ChainCommands/CabinetList.h"
#include "Helper/MivoAmp2Helper.h"
#include "NativeCommandHandler/PageScript.h"

#include <fstream>

namespace cab_commands_test
{
using Fixture = ChainCommandsFixture;

// The jsoncpp stream operator throws on malformed text, so a typo in an expected literal ends the
// test with an exception and does not compare as null.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    std::istringstream(text) >> value;
    return value;
}

// Files a library amp in "Clean" whose chain holds blocks of these ids, each
// with parameter 0 at the value.
void fileLibraryAmp(PresetManager& library, const std::string& id,
                    const std::vector<std::pair<std::string, double>>& blocks)
{
    Json::Value data(Json::objectValue);
    data["sigPath"]["blocks"]["items"] = Json::Value(Json::arrayValue);
    for (const auto& [blockId, value] : blocks)
    {
        Json::Value item(Json::objectValue);
        item["id"] = blockId;
        // Indexing a fresh member with 0 turns it into an array, so each item gets a one-entry
        // "params" list, the shape a saved chain has.
        item["params"][0]["id"] = 0;
        item["params"][0]["value"] = value;
        data["sigPath"]["blocks"]["items"].append(item);
    }
    const std::filesystem::path folder = std::filesystem::path(MivoAmp2HelperInstance().docGlobalPresets()) / "Clean" / id;
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before a command reads it.
    std::ofstream(folder / "data.json") << data.toStyledString();
    // The file was written around the PresetManager, so the id's category is given to it
    // separately; it has to match the folder used above.
    library.insertCategoryPath(id, "Clean");
}

TEST(CabinetValues, MatchToTheNearestThousandthHalvesAwayFromZero)
{
    struct Case
    {
        double a, b;
        bool match;
    };
    // In thousandths, 0.0074 is 7.4 and becomes 7, 0.0075 becomes 8 and 0.00649 becomes 6, hence
    // no match with 0.007. The float 0.008f widens to a double slightly off 0.008 and still has to
    // match. -0.0005 goes to -1 thousandth; rounding halves upwards or to even would give 0.
    for (const Case& c : {Case{0.0074, 0.007, true}, Case{0.0075, 0.008, true}, Case{0.0075, 0.007, false},
                          Case{0.00649, 0.007, false}, Case{0.008f, 0.008, true},
                          Case{-0.0005, -0.001, true}})
        EXPECT_EQ(vlm::cabinets::valuesMatch(c.a, c.b), c.match) << c.a << " " << c.b;
}

TEST_F(Fixture, CabinetsAreFoundByValueInTheirFamily)
{
    struct Case
    {
        const char* command;
        double value;
        const char* name; // null: nothing matches
        const char* subtitle;
    };
    // 0.007 stands in both families, so the command alone decides between "1x12 Seven" and "V30".
    // 0.008 exists only under "MIVO Amp", so the Celestion lookup has to miss and not fall back to
    // the other family.
    for (const Case& c : {Case{"Cab.GetCabByValue", 0.0074, "1x12 Seven", "Combo"},
                          Case{"Cab.GetCabByValue", 0.0075, "4x12 Eight", "Stack"},
                          Case{"Cab.GetCelesByValue", 0.007, "V30", "Vintage"},
                          Case{"Cab.GetCelesByValue", 0.008, nullptr, nullptr},
                          Case{"Cab.GetCabByValue", 0.5, nullptr, nullptr}})
    {
        // The log keeps growing through the loop, so each round compares with the count taken just
        // before its own call: one more line for a miss, none for a hit.
        const int misses = log.count("cab not found in cab list.");
        const Json::Value info = call(c.command, params("value", c.value));
        ASSERT_TRUE(info.isObject()) << c.command << " " << c.value;
        // A miss still answers with an object. Reading an absent member of a const Json::Value
        // gives null, so this accepts a null name as well as one left out.
        EXPECT_EQ(info["name"], c.name ? Json::Value(c.name) : Json::Value()) << c.value;
        EXPECT_EQ(info["subtitle"], c.subtitle ? Json::Value(c.subtitle) : Json::Value()) << c.value;
        EXPECT_FALSE(info.isMember("tier"));
        EXPECT_EQ(log.count("cab not found in cab list."), misses + (c.name ? 0 : 1)) << c.value;
    }
    // The only listed cabinet with a "tier". Comparing the whole object also pins what is left
    // out: the list entry's "grid_size" must not appear.
    const Json::Value nine = call("Cab.GetCabByValue", params("value", 0.009));
    EXPECT_EQ(nine, parse(R"({"title": "Nine", "subtitle": "Combo", "name": "1x12 Nine", "url": "nine.png",
                              "value": 0.009, "tier": 2})"));
}

TEST_F(Fixture, CategoriesAndSubCategoriesOfTheList)
{
    // The list holds three entries, but the "IRLoader" one is no cabinet family and must not show
    // up as a category; the other two keep the order of the list.
    EXPECT_EQ(call("Cab.GetCabCategory"), parse(R"([{"title": "MIVO Amp", "subCategories": ["Combo", "Stack"]},
                                                   {"title": "Celestion", "subCategories": ["Vintage"]}])"));
    Json::Value which(Json::objectValue);
    which["title"] = "MIVO Amp";
    which["subtitle"] = "Stack";
    const Json::Value groups = call("Cab.GetCabSubCategory", which);
    ASSERT_TRUE(groups.isArray());
    // The answer is the "groupList" of the chosen sub-category, so the first index picks a group
    // and the second a cabinet in it.
    EXPECT_EQ(groups[0]["cabs"][0]["name"], "4x12 Eight");
    // The title stays valid, so the unknown subtitle alone has to turn the answer into null.
    which["subtitle"] = "Nowhere";
    EXPECT_TRUE(call("Cab.GetCabSubCategory", which).isNull());
}

TEST_F(Fixture, TheCurrentCabinetIsTheFirstTwoMicrophoneOrSpeakerCabinet)
{
    // A plain "mivo.cab" block does not count as a cabinet here, so a chain with nothing else
    // answers null and logs the miss.
    addBlock("mivo.cab");
    EXPECT_TRUE(call("Cab.GetCurrentCab").isNull());
    EXPECT_TRUE(log.has("cab not found"));

    // 0.007 is "V30" among the Celestion cabinets but "1x12 Seven" in the other family, and the
    // block added next would be "4x12 Eight". The name therefore shows both which block was taken
    // and which family was searched.
    addBlock("mivo.cab2celestion").setParamValueTo(0.007f, 0, nullptr);
    addBlock("mivo.cab2").setParamValueTo(0.008f, 0, nullptr);
    // The first of them, looked up in its own family.
    EXPECT_EQ(call("Cab.GetCurrentCab")["name"], "V30");
}

TEST_F(Fixture, TheStatusIsKeptAsSent)
{
    EXPECT_TRUE(call("Cab.GetCabStatus").isNull());
    const Json::Value status = parse(R"({"tab": 2, "open": true, "filter": {"size": "4x12"}})");
    EXPECT_TRUE(call("Cab.SetCabStatus", status).isNull());
    EXPECT_EQ(call("Cab.GetCabStatus"), status);
}

TEST_F(Fixture, LibraryAmpsTellTheirFirstCabinetOrLoader)
{
    PresetManager& library = processor.getPresetManager();
    const std::string loaderFirst = "CAB00000-0000-0000-0000-000000000001";
    const std::string celestion = "CAB00000-0000-0000-0000-000000000002";
    const std::string noCabinet = "CAB00000-0000-0000-0000-000000000003";
    // The equalizer in front is skipped, and the loader wins over the cabinet behind it because it
    // comes first in the chain.
    fileLibraryAmp(library, loaderFirst, {{"mivo.eq", 0.1}, {"mivo.IRLoader", 0.5}, {"mivo.cab2", 0.007}});
    // 0.0071 is 7.1 thousandths and rounds to 7, so it still finds "V30".
    fileLibraryAmp(library, celestion, {{"mivo.cab2celestion", 0.0071}});
    // The equalizer carries a value that is in the cabinet list, so a lookup that ignored the
    // block's id would wrongly report a cabinet.
    fileLibraryAmp(library, noCabinet, {{"mivo.eq", 0.007}});

    EXPECT_EQ(call("Cab.GetCabInfo", params("uuid", loaderFirst)),
              parse(R"({"id": ")" + loaderFirst + R"(", "type": "IRLoader"})"));
    EXPECT_EQ(call("Cab.GetCabInfo", params("uuid", celestion)),
              parse(R"({"id": ")" + celestion + R"(", "type": "Cab", "name": "V30", "grid_size": 3})"));
    EXPECT_EQ(call("Cab.GetCabInfo", params("uuid", noCabinet)),
              parse(R"({"id": ")" + noCabinet + R"(", "type": "Cab", "name": null, "grid_size": null})"));
    EXPECT_TRUE(log.has("id error"));
    // Unknown amps and names that would leave the library read nothing.
    for (const char* unknown : {"DEAD0000-0000-0000-0000-000000000000", "../Clean", ""})
        EXPECT_EQ(call("Cab.GetCabInfo", params("uuid", unknown)), params("id", unknown)) << unknown;
}

TEST_F(Fixture, InfosOfManyAmpsResolveThePagesPromiseOnce)
{
    // The temporary home is shared by all tests of the program, so this amp takes an id that the
    // test above has not filed.
    const std::string celestion = "CAB00000-0000-0000-0000-000000000004";
    fileLibraryAmp(processor.getPresetManager(), celestion, {{"mivo.cab2celestion", 0.007}});
    Json::Value request(Json::objectValue);
    request["promiseId"] = "p-empty";
    request["ids"] = Json::Value(Json::arrayValue);
    // The direct answer is only true; the infos themselves reach the page later as a script that
    // resolves the promise. An empty request must resolve too, with an empty array, or the page
    // would wait forever.
    EXPECT_EQ(call("Cab.GetCabInfosAsync", request), true);
    EXPECT_EQ(page.waitForScripts("p-empty", 1).size(), 1u);
    EXPECT_EQ(page.allScripts().back(), vlm::page::resolve("p-empty", Json::Value(Json::arrayValue)));

    request["promiseId"] = "p-two";
    request["ids"].append(celestion);
    // An unknown amp keeps its place in the result with nothing but its id, so the answers stay in
    // the order of the request.
    request["ids"].append("DEAD0000-0000-0000-0000-000000000000");
    EXPECT_EQ(call("Cab.GetCabInfosAsync", request), true);
    const std::vector<std::string> resolved = page.waitForScripts("p-two", 1);
    ASSERT_EQ(resolved.size(), 1u);
    Json::Value expected(Json::arrayValue);
    expected.append(parse(R"({"id": ")" + celestion + R"(", "type": "Cab", "name": "V30", "grid_size": 3})"));
    expected.append(params("id", "DEAD0000-0000-0000-0000-000000000000"));
    EXPECT_EQ(resolved[0], vlm::page::resolve("p-two", expected));
}
} // namespace cab_commands_test
