/*
 * Checks how a model writes its properties as JSON and how it reads them back, including values
 * that do not fit. The kind of the current property decides how a JSON value is converted, so the
 * models start from declared defaults before a document is read. A value that cannot be converted
 * is logged, leaves its property unchanged and makes the read return false. Unknown members are
 * logged too, but the read still succeeds.
 */
#include "VlmModel/VlmModel.h"

#include "JsonTestSupport.h"
#include "LogCapture.h"
#include "TestModels.h"

#include <gtest/gtest.h>

namespace
{
class TextModel : public VlmModel
{
public:
    // The empty default declares the property as text, which is what makes numbers turn into text
    // when read.
    VlmDictionary defaults() override { return {{"paramID", __VlmValue__<std::string>("")}}; }
    std::string description() const override { return "TextModel"; }
};

class ChildHolderModel : public VlmModel
{
public:
    // Each call creates a new sub-model, so two holders never share a child.
    VlmDictionary defaults() override { return {{"child", __VlmValue__<TestModel>()}}; }
    std::string description() const override { return "ParentModel"; }
};
} // namespace

TEST(VlmModelJson, WritesEachKindAndSubModels)
{
    ChildHolderModel parent;
    parent.init();
    const Json::Value json = parent.serializeJsonProperties({"child"});
    const Json::Value& child = json["child"];
    EXPECT_EQ(child["name"], Json::Value("amp"));
    EXPECT_TRUE(child["gain"].isDouble());
    // 0.5 is exact in both float and double, so widening the stored float adds no error.
    EXPECT_DOUBLE_EQ(child["gain"].asDouble(), 0.5);
    EXPECT_EQ(child["on"], Json::Value(true));
    EXPECT_EQ(child["count"], Json::Value(-3));
    EXPECT_TRUE(child["size"].isUInt());
    EXPECT_EQ(child["size"].asUInt(), 7u);
}

TEST(VlmModelJson, NumbersReadIntoATextPropertyBecomeTheirText)
{
    struct Case
    {
        const char* json;
        const char* text;
    };
    // Fractions get six decimals, so 2.5 becomes "2.500000". 4000000000 is above the signed 32-bit
    // limit of 2147483647 and must still come out whole, without a sign.
    const Case cases[] = {
        {R"({"paramID": 3})", "3"},
        {R"({"paramID": 2.5})", "2.500000"},
        {R"({"paramID": 4000000000})", "4000000000"},
        {R"({"paramID": "7"})", "7"},
        {R"({})", "kept"}, // a missing member leaves the text alone
    };
    for (const auto& c : cases)
    {
        TextModel model;
        model.init();
        // Differs from the empty default, so a missing member that reset the text would be
        // noticed.
        model.set("paramID", __VlmValue__<std::string>("kept"));
        EXPECT_TRUE(model.deserializeJson(parseJson(c.json))) << c.json;
        EXPECT_EQ(model.getStr("paramID"), c.text) << c.json;
    }
}

TEST(VlmModelJson, ReadsDeclaredPropertiesAndFiresForEach)
{
    LogCapture log;
    TestModel model;
    model.init();
    EventRecorder any;
    model.onPropertyChange(&any, any.callback());
    EXPECT_TRUE(model.deserializeJson(parseJson(R"({"gain": 0.25, "on": false, "size": 12, "stranger": 1})")));
    EXPECT_FLOAT_EQ(model.getFloat("gain"), 0.25f);
    EXPECT_FALSE(model.getBool("on"));
    EXPECT_EQ(model.getUInt32("size"), 12u);
    // Only declared properties are read; the stranger is logged and skipped.
    EXPECT_EQ(log.count("property not exist: stranger"), 1);
    // Three events for four members: the undeclared one fires nothing, and it does not make the
    // read fail either.
    EXPECT_EQ(any.events(), (std::vector<std::string>{"change:gain", "change:on", "change:size"}));
}

TEST(VlmModelJson, ListedKeysMissingFromTheDocumentReadAsNull)
{
    TestModel model;
    model.init();
    // Naming the keys changes the treatment of missing members: numbers and flags become zero and
    // false, while text keeps its value. Reading the whole document with deserializeJson() leaves
    // missing members alone.
    EXPECT_TRUE(model.deserializePropertiesFromJson({"gain", "on", "count", "size", "name"}, parseJson("{}")));
    EXPECT_EQ(model.getFloat("gain"), 0.0f);
    EXPECT_FALSE(model.getBool("on"));
    EXPECT_EQ(model.getInt("count"), 0);
    EXPECT_EQ(model.getUInt32("size"), 0u);
    EXPECT_EQ(model.getStr("name"), "amp");
}

TEST(VlmModelJson, SubModelsAreReadInPlaceWithoutAnEventOfTheParent)
{
    ChildHolderModel parent;
    parent.init();
    // Kept to compare identity later; a read that replaced the child would leave other holders of
    // this pointer dangling.
    const VlmModel* child = static_cast<VlmModel*>(*parent.get("child"));
    EventRecorder any;
    parent.onPropertyChange(&any, any.callback());
    EXPECT_TRUE(parent.deserializeJson(parseJson(R"({"child": {"name": "Twin"}})")));
    EXPECT_EQ(static_cast<VlmModel*>(*parent.get("child")), child);
    // The slash in the key leads into the sub-model, so no cast is needed to reach its name.
    EXPECT_EQ(parent.get("child/name")->description(), "Twin");
    EXPECT_TRUE(any.calls.empty());
}

// A value of the wrong kind is reported and skipped; the JSON library's
// exception never reaches the caller.
TEST(VlmModelJson, ValuesOfTheWrongKindAreReportedAndLeaveThePropertyAlone)
{
    struct Case
    {
        const char* json;
        const char* key;
    };
    // Some values have the right kind but the wrong range: 3000000000 exceeds the int limit of
    // 2147483647, and -1 does not fit an unsigned property. A boolean is not turned into text,
    // although numbers are.
    const Case cases[] = {
        {R"({"gain": "loud"})", "gain"}, {R"({"on": "yes"})", "on"},  {R"({"count": 3000000000})", "count"},
        {R"({"count": [1]})", "count"},  {R"({"size": -1})", "size"}, {R"({"name": {"first": "x"}})", "name"},
        {R"({"name": true})", "name"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        TestModel model;
        model.init();
        // The textual form lets one comparison serve properties of every kind in the table.
        const std::string before = model.get(c.key)->description();
        bool read = true;
        EXPECT_NO_THROW(read = model.deserializeJson(parseJson(c.json))) << c.json;
        EXPECT_FALSE(read) << c.json;
        EXPECT_EQ(model.get(c.key)->description(), before) << c.json;
        // The key is part of the expected message, so the report must name the property that was
        // refused.
        EXPECT_EQ(log.count(std::string("JSON value of ") + c.key + " is "), 1) << c.json;
    }
}

TEST(VlmModelJson, ADocumentThatIsNotAnObjectIsReported)
{
    LogCapture log;
    TestModel model;
    model.init();
    bool read = true;
    EXPECT_NO_THROW(read = model.deserializeJson(parseJson("[1, 2]")));
    EXPECT_FALSE(read);
    EXPECT_EQ(log.count("is an array, not an object"), 1);
    // Null is an empty document.
    EXPECT_TRUE(model.deserializeJson(Json::Value()));
}
