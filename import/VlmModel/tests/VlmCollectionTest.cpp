/*
 * Checks the ordered item list: edits, the events they fire, position checks, and reading and
 * writing as JSON. The fixture registers one recorder for the four list events, so a test can
 * compare both the content and the exact sequence of events. Items are shared pointers and are
 * told apart by identity, not by value. Bad positions and malformed documents are logged and
 * reported without an exception.
 */
#include "VlmModel/VlmCollection.h"

#include "JsonTestSupport.h"
#include "LogCapture.h"
#include "TestModels.h"

#include <gtest/gtest.h>

namespace
{
struct CollectionFixture : ::testing::Test
{
    VlmCollection list;
    EventRecorder events;

    void SetUp() override
    {
        list.init();
        for (const char* name : {"add", "remove", "exchange", "reset"})
            list.on(name, &events, events.callback());
    }
    // Each call makes a new item, so two calls with the same text give two different items to the
    // list.
    std::shared_ptr<VlmVariant> item(const char* text) { return __VlmValue__<std::string>(text); }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const auto& value : list.toArray())
            result.push_back(value->description());
        return result;
    }
};

// Makes a TestModel for every element except those named "skip".
class SkippingFactory : public VlmCollection::ItemFactory
{
public:
    // Null leaves the element out of the list. A missing name reads as empty text and so still
    // gets a model. The element's values are not read here; the list does that afterwards with the
    // returned model.
    VlmModel* operator()(const Json::Value& element) override
    {
        if (element["name"].asString() == "skip")
            return nullptr;
        auto* model = new TestModel();
        model->init();
        return model;
    }
};
} // namespace

TEST_F(CollectionFixture, AddingTheSameItemTwiceKeepsOneCopyAndFiresOnce)
{
    const auto a = item("a");
    list.add(a);
    list.add(a);
    // Asking for another position does not move an item that is already in the list, nor fire an
    // event.
    list.add(a, 0);
    EXPECT_EQ(list.length(), 1);
    ASSERT_EQ(events.events(), std::vector<std::string>{"add"});
    EXPECT_EQ(VlmDictionaryGet(events.calls[0].payload, "item"), a);
    EXPECT_EQ(dict_value<int>(events.calls[0].payload, "index"), 0);
    EXPECT_EQ(events.calls[0].sender, nullptr);
    // Equal values are different items.
    list.add(item("a"));
    EXPECT_EQ(list.length(), 2);
}

TEST_F(CollectionFixture, InsertsBeforeThePositionAndReportsWhereTheItemStands)
{
    list.add(item("a"));
    list.add(item("c"));
    // Inserting at 1 pushes "c" from position 1 to position 2.
    list.add(item("b"), 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(dict_value<int>(events.calls.back().payload, "index"), 1);
    EXPECT_EQ(list.indexOf(list.at(2)), 2);
    // A fresh item with the same text is not found, because the search compares items and not
    // their values.
    EXPECT_EQ(list.indexOf(item("c")), -1);
}

TEST_F(CollectionFixture, RemovalKeepsTheItemAliveForItsListeners)
{
    bool deleted = false;
    auto* model = new TestModel();
    model->init();
    model->deletedFlag = &deleted;
    // The temporary pointer ends with this statement, leaving the list as owner; removal can then
    // really delete the model.
    list.add(std::make_shared<VlmVariant>(static_cast<VlmModel*>(model)));
    bool aliveDuringEvent = false;
    int observer = 0;
    // A second listener is needed because whether the model is still alive can only be seen while
    // the event runs.
    list.on("remove", &observer, [&](const std::string&, void*, const VlmDictionary& payload, void*) {
        aliveDuringEvent = !deleted && dict_value<VlmModel*>(payload, "item") == model;
        EXPECT_EQ(dict_value<int>(payload, "index"), 0);
    });
    list.removeAt(0);
    EXPECT_TRUE(aliveDuringEvent);
    events.calls.clear(); // the recorder's copy of the payload held it too
    EXPECT_TRUE(deleted);
    EXPECT_EQ(list.length(), 0);
}

TEST_F(CollectionFixture, RemoveOfAnItemNotInTheListFiresNothing)
{
    list.add(item("a"));
    events.calls.clear();
    // Equal text, but a different item, so nothing is removed and nothing fires.
    list.remove(item("a"));
    EXPECT_TRUE(events.calls.empty());
    list.remove(list.at(0));
    EXPECT_EQ(events.events(), std::vector<std::string>{"remove"});
}

TEST_F(CollectionFixture, AtOutsideTheListLogsAndGivesNothing)
{
    LogCapture log;
    list.add(item("a"));
    // The two positions next to the valid range, one below and one equal to the length; each gives
    // null and one log entry.
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.at(1), nullptr);
    EXPECT_EQ(list.objectAtIndexedSubscript(0)->description(), "a");
    EXPECT_EQ(log.count("index fail"), 2);
}

TEST_F(CollectionFixture, ExchangeFiresWithThePositionsAsGivenAlsoForOnePosition)
{
    for (const char* text : {"a", "b", "c"})
        list.add(item(text));
    events.calls.clear();
    list.exchange(2, 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"c", "b", "a"}));
    // Exchanging a position with itself changes nothing in the list but still fires.
    list.exchange(1, 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"c", "b", "a"}));
    ASSERT_EQ(events.events(), (std::vector<std::string>{"exchange", "exchange"}));
    // The payload keeps the caller's order, 2 then 0, and does not sort the positions.
    EXPECT_EQ(dict_value<int>(events.calls[0].payload, "index1"), 2);
    EXPECT_EQ(dict_value<int>(events.calls[0].payload, "index2"), 0);
    EXPECT_EQ(dict_value<int>(events.calls[1].payload, "index1"), 1);
}

TEST_F(CollectionFixture, PositionsOutsideTheListAreRefusedWithoutAnEvent)
{
    LogCapture log;
    list.add(item("a"));
    events.calls.clear();
    // With one item only position 0 holds something. 5 lies past the end, -1 below the start, and
    // 1 equals the length; the exchange fails because one of its two positions is bad. That makes
    // four log entries for four refused calls.
    list.add(item("b"), 5);
    list.add(item("b"), -1);
    list.removeAt(1);
    list.exchange(0, 1);
    EXPECT_TRUE(events.calls.empty());
    EXPECT_EQ(list.length(), 1);
    EXPECT_EQ(log.count("index fail"), 4);
}

TEST_F(CollectionFixture, ResetReplacesTheListAndFiresReset)
{
    list.add(item("a"));
    events.calls.clear();
    list.reset({item("x"), item("y")});
    EXPECT_EQ(texts(), (std::vector<std::string>{"x", "y"}));
    // Replacing the content fires one event in total, with no separate remove or add for the
    // items.
    EXPECT_EQ(events.events(), std::vector<std::string>{"reset"});
    EXPECT_TRUE(events.calls[0].payload.empty());
}

TEST_F(CollectionFixture, ReadsOneModelPerElementSkippingThoseTheFactoryRefuses)
{
    SkippingFactory factory;
    list.setItemFactory(&factory);
    EXPECT_TRUE(list.deserializeJson(
        parseJson(R"({"items": [{"name": "one"}, {"name": "skip"}, {"name": "three", "count": 3}]})")));
    ASSERT_EQ(list.length(), 2);
    // The count of 3 shows that the list read the element into the model after the factory made
    // it.
    EXPECT_EQ(static_cast<VlmModel*>(*list.at(1))->getInt("count"), 3);
    ASSERT_EQ(events.events(), (std::vector<std::string>{"add", "add"}));
    EXPECT_EQ(dict_value<int>(events.calls[0].payload, "index"), 0);
    // "three" is element 2 in the document but item 1 in the list: the index counts the items
    // kept, not the elements read.
    EXPECT_EQ(dict_value<int>(events.calls[1].payload, "index"), 1);

    // Items already there stay; empty or missing lists add nothing.
    EXPECT_TRUE(list.deserializeJson(parseJson(R"({"items": []})")));
    EXPECT_TRUE(list.deserializeJson(parseJson("{}")));
    EXPECT_EQ(list.length(), 2);
}

TEST_F(CollectionFixture, MalformedListsAreReportedNotThrown)
{
    LogCapture log;
    SkippingFactory factory;
    list.setItemFactory(&factory);
    bool read = true;
    EXPECT_NO_THROW(read = list.deserializeJson(parseJson(R"({"items": 5})")));
    EXPECT_FALSE(read);
    // Here the root itself is a string, so there is no member to look up at all.
    EXPECT_NO_THROW(read = list.deserializeJson(parseJson(R"("items")")));
    EXPECT_FALSE(read);
    // An element of the wrong kind still becomes an item, and the read says so.
    EXPECT_FALSE(list.deserializeJson(parseJson(R"({"items": [{"count": "many"}]})")));
    EXPECT_EQ(list.length(), 1);
    // Only the last of the three documents produces this message, as it is the only one with a
    // "count".
    EXPECT_EQ(log.count("JSON value of count is a string"), 1);
}

TEST_F(CollectionFixture, WritesItemsByKind)
{
    // An empty list is written as an empty array, not left out or written as null.
    EXPECT_EQ(list.serializeToJson(), parseJson(R"({"items": []})"));
    list.add(__VlmValue__<int>(1));
    list.add(__VlmValue__<std::string>("two"));
    // A model item is written through its own serializer and becomes an object, while plain values
    // stay plain.
    list.add(__VlmValue__<TestModel>());
    const Json::Value json = list.serializeToJson();
    ASSERT_EQ(json["items"].size(), 3u);
    EXPECT_EQ(json["items"][0], Json::Value(1));
    EXPECT_EQ(json["items"][1], Json::Value("two"));
    EXPECT_EQ(json["items"][2]["name"], Json::Value("amp"));
}
