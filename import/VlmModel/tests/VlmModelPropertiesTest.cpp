/*
 * Exercises a VlmModel's property set through TestModel and the local ParentModel: how init merges
 * values, how set notifies listeners, and how get and the typed getters treat a key that is absent
 * or empty. Paths with '/' are followed from ParentModel into its sub-model. Each test that builds
 * a model calls init before it reads or sets a property. The last test covers the free helpers for
 * strings and maps.
 */
#include "VlmModel/VlmCollection.h"
#include "VlmModel/VlmModel.h"

#include "LogCapture.h"
#include "TestModels.h"

#include <gtest/gtest.h>

namespace
{
// A model holding a TestModel under "child".
class ParentModel : public VlmModel
{
public:
    // "title" is text on purpose: a path that starts with it finds no model to walk into.
    VlmDictionary defaults() override
    {
        return {{"child", __VlmValue__<TestModel>()}, {"title", __VlmValue__<std::string>("top")}};
    }
    std::string description() const override { return "ParentModel"; }
};
} // namespace

TEST(VlmModelProperties, InitMakesTheDefaultsThePropertySet)
{
    TestModel model;
    model.init({{"extra", __VlmValue__<int>(9)}, {"name", __VlmValue__<std::string>("ignored")}});
    EXPECT_EQ(model.getStr("name"), "amp"); // already a property: kept
    EXPECT_EQ(model.getInt("extra"), 9);
    EXPECT_FLOAT_EQ(model.getFloat("gain"), 0.5f);
    EXPECT_TRUE(model.getBool("on"));
    EXPECT_EQ(model.getInt("count"), -3);
    EXPECT_EQ(model.getUInt32("size"), 7u);
}

TEST(VlmModelProperties, SettingAnEqualValueStillFiresWithBothValues)
{
    TestModel model;
    model.init();
    EventRecorder recorder;
    model.onPropertyChange("gain", &recorder, recorder.callback());
    // The default gain is 0.5 as well, so neither set changes the number. The value is kept in a
    // variable so that the check on oldValue can compare with the very one stored here.
    const auto first = __VlmValue__<float>(0.5f);
    model.set("gain", first);
    model.set("gain", __VlmValue__<float>(0.5f));
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].event, "change:gain");
    EXPECT_EQ(VlmDictionaryGet(recorder.calls[1].payload, "oldValue"), first);
    EXPECT_FLOAT_EQ(dict_value<float>(recorder.calls[1].payload, "newValue"), 0.5f);
}

TEST(VlmModelProperties, SetOfAnUndeclaredKeyCreatesItButIsNotWritten)
{
    TestModel model;
    model.init();
    EventRecorder recorder;
    model.onPropertyChange("iconImage", &recorder, recorder.callback());
    model.set("iconImage", __VlmValue__<std::string>("data:"));
    EXPECT_EQ(recorder.events(), std::vector<std::string>{"change:iconImage"});
    EXPECT_TRUE(model.hasProperty("iconImage"));
    // Being a property is not enough to be serialized: a key that came in through set alone stays
    // out of the JSON.
    EXPECT_FALSE(model.serializeToJson().isMember("iconImage"));
}

TEST(VlmModelProperties, GetOfAnAbsentKeyEntersAnEmptyValue)
{
    LogCapture log;
    TestModel model;
    model.init();
    // This read has a side effect: it enters the key, which is why hasProperty is true right after
    // it.
    EXPECT_EQ(model.get("missing"), nullptr);
    EXPECT_TRUE(model.hasProperty("missing"));
    // The empty entry is left out, and "name", listed after it, is still written.
    const Json::Value json = model.serializeJsonProperties({"missing", "name"});
    EXPECT_FALSE(json.isMember("missing"));
    EXPECT_EQ(json["name"].asString(), "amp");
    EXPECT_EQ(log.count("unknown prop = missing"), 1);
}

TEST(VlmModelProperties, TypedGetterOfAnAbsentKeyLogsAndCreatesNothing)
{
    LogCapture log;
    TestModel model;
    model.init();
    EXPECT_EQ(model.getInt("absent"), 0);
    EXPECT_EQ(model.getStr("absent"), "");
    // One message from getInt and one from getStr make 2. Count before calling hasProperty below,
    // which logs the same text.
    EXPECT_EQ(log.count("VlmModel::hasProperty, property not exist: absent"), 2);
    EXPECT_EQ(log.count("property not exist"), 2);
    // hasProperty itself logs again: the getters entered nothing.
    EXPECT_FALSE(model.hasProperty("absent"));
}

TEST(VlmModelProperties, TypedGetterOfAnEmptyEntryGivesTheZeroValue)
{
    TestModel model;
    model.init();
    // The key stays present but holds no value, a different case from the absent key above.
    model.set("gain", nullptr);
    EXPECT_EQ(model.getFloat("gain"), 0.0f);
}

TEST(VlmModelProperties, PathsWalkIntoSubModelsOnlyThroughGet)
{
    ParentModel parent;
    parent.init();
    // "child" yields the TestModel, and "name" is then looked up inside it.
    EXPECT_EQ(parent.get("child/name")->description(), "amp");
    EXPECT_EQ((parent["child/gain"])->description(), "0.500000");
    // A first piece that holds no model gives the shared empty value.
    EXPECT_EQ(&parent["title/name"], &VlmValueNull);
    EXPECT_EQ(parent.get("nothing/name"), nullptr);
    // set stores under the literal key; reading still walks the path.
    EXPECT_FALSE(parent.hasProperty("child/name"));
    // Afterwards the parent owns an entry named "child/name", while the sub-model's "name" is
    // still "amp".
    parent.set("child/name", __VlmValue__<std::string>("literal"));
    EXPECT_TRUE(parent.hasProperty("child/name"));
    EXPECT_EQ(parent.get("child/name")->description(), "amp");
}

TEST(VlmModelProperties, EmptyKeysNameNothing)
{
    ParentModel parent;
    parent.init();
    EXPECT_EQ(parent.get(""), nullptr);
    // A leading '/' makes the first piece empty, so the walk never gets to "child".
    EXPECT_EQ(parent.get("/child"), nullptr);
    EXPECT_FALSE(parent.hasProperty(""));
}

TEST(VlmModelHelpers, SplitJoinAndKeys)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    };
    // A trailing separator adds no piece, but a leading or doubled one does: "a/b/" gives two
    // pieces, "a//b" three.
    const Case cases[] = {
        {"", {}}, {"a", {"a"}}, {"a/b", {"a", "b"}}, {"a/b/", {"a", "b"}}, {"/a", {"", "a"}}, {"a//b", {"a", "", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitOfString(c.text, '/'), c.pieces) << c.text;
    EXPECT_EQ(stringJoinedByArray({"controlPanel", "elements"}, "/"), "controlPanel/elements");
    EXPECT_EQ(eventNameOfChangeProperty("#3"), "change:#3");
    // "b" is listed first and holds null: the keys must come back sorted, and a null entry must
    // read as 0 just like the missing "c".
    const VlmDictionary map = {{"b", nullptr}, {"a", __VlmValue__<int>(1)}};
    EXPECT_EQ(allKeysOfMap(map), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dict_value<int>(map, "a"), 1);
    EXPECT_EQ(dict_value<int>(map, "b"), 0);
    EXPECT_EQ(dict_value<int>(map, "c"), 0);
    EXPECT_EQ(VlmDictionaryGet(map, "c"), VlmValueNull);
}
