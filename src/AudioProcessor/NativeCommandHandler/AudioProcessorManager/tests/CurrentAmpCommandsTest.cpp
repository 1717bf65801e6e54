/*
 * Drives the commands that read or change the amp that is open: its knobs, panel, cabinet picture,
 * path and name. Most tests load one amp through LoadPreset, send a command with JSON parameters
 * and then look at the panel or the amp document itself, so a change is proved by its effect and
 * not by the answer. The cabinet tests also need the picture lists written into the bundle before
 * they ask for an image.
 */
#include "AmpCommandsFixture.h"

#include "VlmModel/BlockModel.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/VlmCollection.h"

#include <gtest/gtest.h>

namespace current_amp_commands_test
{
struct CurrentAmpCommandsTest : AmpCommandsFixture
{
    void loadAmp(const Json::Value& data = chainOf({}))
    {
        addAmp("Clean", "Clean", kAmpA, "Amp A", data);
        Json::Value params(Json::objectValue);
        params["id"] = kAmpA;
        ASSERT_EQ(call("LoadPreset", params)["response"], 0);
    }
    std::vector<std::string> elementValues(const std::string& key)
    {
        std::vector<std::string> values;
        // The casts are unchecked: an amp must be loaded and its panel must hold "elements" as a
        // collection of models, or this is undefined behaviour.
        auto* elements = static_cast<VlmCollection*>(static_cast<VlmModel*>(*amp().panel()->get("elements")));
        for (const auto& item : elements->toArray())
            values.push_back(static_cast<VlmModel*>(*item)->getStr(key));
        return values;
    }
    void writeCabChoices(int count)
    {
        Json::Value cabs(Json::objectValue);
        // Indexing a missing JSON member creates it, so the nested objects and arrays grow here; a
        // count of 5 gives cab0.png to cab4.png.
        for (int i = 0; i < count; ++i)
            cabs["data"]["controls"][0]["choices"][i]["url"] = "cab" + std::to_string(i) + ".png";
        write(bundle() / "HTML/Config/cab.json", cabs.toStyledString());
        write(bundle() / "HTML/Config/IRLoader.json", R"({"data": {"cabImage": "irloader.png"}})");
    }
};

TEST_F(CurrentAmpCommandsTest, SetKnobsWithAnIndexWritesTheWholeNumberIntoThatElementOnly)
{
    loadAmp();
    Json::Value params(Json::objectValue);
    params["id"] = "position";
    // 2.7 has to end up as "2": the fraction is cut off, where rounding would give "3". Index 1 is
    // the second element, so the first keeps its "0".
    params["value"] = 2.7;
    params["index"] = 1;

    EXPECT_TRUE(call("SetKnobsOfCurrentAmp", params).isNull());
    EXPECT_EQ(elementValues("position"), (std::vector<std::string>{"0", "2"}));

    params["value"] = "7";
    params["index"] = 5; // outside the panel: nothing changes
    call("SetKnobsOfCurrentAmp", params);
    EXPECT_EQ(elementValues("position"), (std::vector<std::string>{"0", "2"}));

    // Without an index the value goes to all elements, and the text "7" is taken as a number just
    // like 2.7 was.
    params.removeMember("index");
    call("SetKnobsOfCurrentAmp", params);
    EXPECT_EQ(elementValues("position"), (std::vector<std::string>{"7", "7"}));
}

TEST_F(CurrentAmpCommandsTest, SetPanelWithElementsSetsResOfEveryElement)
{
    loadAmp();
    Json::Value params(Json::objectValue);
    params["id"] = "elements";
    params["value"] = "big";
    call("SetPanelOfCurrentAmp", params);
    EXPECT_EQ(elementValues("res"), (std::vector<std::string>{"big", "big"}));
    EXPECT_EQ(call("PanelOfCurrentAmp")["elements"]["items"].size(), 2u) << "no property named elements was set";

    params["id"] = "brand";
    params["value"] = true;
    call("SetPanelOfCurrentAmp", params);
    EXPECT_EQ(amp().panel()->getStr("brand"), "true");
}

TEST_F(CurrentAmpCommandsTest, GetAmpIdWithPosNeedsATextCategoryAndAnIntegerPosition)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    // Only the first row is answered with an id. The others give the position as text, the
    // category as a number, and a position past the single amp in "Clean"; each must answer an
    // empty text.
    const struct
    {
        Json::Value category;
        Json::Value pos;
        std::string expected;
    } cases[] = {
        {"Clean", 0, kAmpA},
        {"Clean", "0", ""},
        {7, 0, ""},
        {"Clean", 3, ""},
    };
    for (const auto& c : cases)
    {
        Json::Value params(Json::objectValue);
        params["category"] = c.category;
        params["pos"] = c.pos;
        EXPECT_EQ(call("GetAmpIdWithPos", params), c.expected) << params;
    }
}

TEST_F(CurrentAmpCommandsTest, CurrentCabImagePicksTheChoiceOfTheCabinetType)
{
    writeCabChoices(5);
    // The parameter counts choices in thousandths: 0.003 picks choice 3. Below, 0.009 would be
    // choice 9 of five, so the first picture is used instead.
    loadAmp(chainOf({block("mivo.cab2", true, {{0, 0.003}})}));
    EXPECT_EQ(call("CurrentCabImage"), "cab3.png");

    chain().block("mivo.cab2")->setParamValueTo(0.009f, 0, nullptr);
    EXPECT_EQ(call("CurrentCabImage"), "cab0.png") << "past the end of the choices";
}

TEST_F(CurrentAmpCommandsTest, CurrentCabImageAnswersTheLoaderPictureWhenTheChainHoldsTheLoader)
{
    writeCabChoices(5);
    // The cabinet block alone would give cab3.png, so the answer shows that the loader takes
    // precedence.
    loadAmp(chainOf({block("mivo.cab2", true, {{0, 0.003}}), block("mivo.IRLoader", true, {})}));
    EXPECT_EQ(call("CurrentCabImage"), "irloader.png");
    EXPECT_TRUE(log.has("get current cab type: IRLoader"));
}

TEST_F(CurrentAmpCommandsTest, PathOfADeviceAmpIsEmpty)
{
    loadAmp();
    Json::Value params(Json::objectValue);
    params["id"] = kAmpA;
    EXPECT_EQ(call("pathOfAmp", params), (ampLibrary() / "Clean" / kAmpA).string());

    // The id and the files on disk stay as they were; the flag on the open amp alone turns the
    // answer empty.
    amp().set("is_remote", __VlmValue__<bool>(true), nullptr);
    EXPECT_EQ(call("pathOfAmp", params), "");
}

TEST_F(CurrentAmpCommandsTest, SetNameRenamesUnlessIsRemoteIsTheBooleanTrue)
{
    loadAmp();
    Json::Value params(Json::objectValue);
    params["name"] = "Kept";
    params["is_remote"] = true;
    call("SetNameOfCurrentAmp", params);
    EXPECT_EQ(amp().getStr("ampName"), "Amp A");

    // A text is not the boolean true, so this call does rename the amp.
    params["is_remote"] = "yes";
    call("SetNameOfCurrentAmp", params);
    EXPECT_EQ(amp().getStr("ampName"), "Kept");
    EXPECT_EQ(call("DisplayNameOfCurrentAmp"), "Kept");
}
} // namespace current_amp_commands_test
