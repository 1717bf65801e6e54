/*
 * Checks who is called, in what order and with what data when a model fires events. Listeners are
 * registered either for one property or for any change, each with an observer pointer that serves
 * as the key for removing them. Setting a property calls the listeners of that property first and
 * the any-change listeners after them. The observers are mostly plain local variables, since only
 * their addresses matter.
 */
#include "VlmModel/VlmModel.h"

#include "TestModels.h"

#include <gtest/gtest.h>

TEST(VlmModelEvents, NamedListenersRunBeforeAnyChangeListenersWithTheSender)
{
    TestModel model;
    model.init();
    std::vector<std::string> order;
    int named = 0, any = 0;
    // Registered first but expected to run second, so the order cannot come from the order of
    // registration.
    model.onPropertyChange(&any, [&](const std::string& event, void* observer, const VlmDictionary&, void*) {
        order.push_back("any " + event);
        EXPECT_EQ(observer, &any);
    });
    model.onPropertyChange("name", &named,
                           [&](const std::string& event, void* observer, const VlmDictionary&, void* sender) {
                               order.push_back("named " + event);
                               EXPECT_EQ(observer, &named);
                               EXPECT_EQ(*static_cast<unsigned char*>(sender), 1);
                           });
    unsigned char flags = 1;
    // The sender pointer is handed through to the listeners unchanged; the named listener reads
    // the 1 back through it.
    model.set("name", __VlmValue__<std::string>("JCM"), &flags);
    EXPECT_EQ(order, (std::vector<std::string>{"named change:name", "any change:name"}));
}

TEST(VlmModelEvents, TwiceRegisteredObserverIsCalledTwiceAndRemovedByOneOff)
{
    TestModel model;
    model.init();
    EventRecorder recorder;
    model.on("didDeserializeJson", &recorder, recorder.callback());
    model.on("didDeserializeJson", &recorder, recorder.callback());
    model.trigger("didDeserializeJson", {}, nullptr);
    EXPECT_EQ(recorder.calls.size(), 2u);
    // One call removes both registrations of this observer, so the count stays at 2 after the next
    // trigger.
    model.off("didDeserializeJson", &recorder);
    model.trigger("didDeserializeJson", {}, nullptr);
    EXPECT_EQ(recorder.calls.size(), 2u);
    // An event without listeners, and an off of an unknown name, do nothing.
    model.off("never", &recorder);
    model.trigger("never", {}, nullptr);
}

TEST(VlmModelEvents, OffAllFromLeavesAnyChangeListenersInPlace)
{
    TestModel model;
    model.init();
    EventRecorder named, any;
    int observer = 0;
    model.onPropertyChange("gain", &observer, named.callback());
    model.onPropertyChange(&observer, any.callback());
    // Removes the "gain" listener only. The any-change listener of the same observer stays until
    // offPropertyChange() is called without a property name.
    model.offAllFrom(&observer);
    model.set("gain", __VlmValue__<float>(1.0f));
    EXPECT_TRUE(named.calls.empty());
    EXPECT_EQ(any.calls.size(), 1u);
    model.offPropertyChange(&observer);
    model.set("gain", __VlmValue__<float>(1.0f));
    EXPECT_EQ(any.calls.size(), 1u);
}

TEST(VlmModelEvents, ListenerChangesDuringAnEventDoNotAffectTheCallsInProgress)
{
    TestModel model;
    model.init();
    int selfRemoving = 0, other = 0, late = 0;
    EventRecorder later;
    // Changes the listener list while it is being called: it removes itself and the next listener,
    // and adds a new one. The event in progress keeps to the listeners it started with.
    model.onPropertyChange("on", &selfRemoving, [&](const std::string&, void*, const VlmDictionary&, void*) {
        model.offPropertyChange("on", &selfRemoving);
        model.offPropertyChange("on", &other);
        model.onPropertyChange("on", &late, later.callback());
    });
    EventRecorder second;
    model.onPropertyChange("on", &other, second.callback());
    model.set("on", __VlmValue__<bool>(false));
    // The second listener was removed during the event but still ran; the
    // listener added during it did not.
    EXPECT_EQ(second.calls.size(), 1u);
    EXPECT_TRUE(later.calls.empty());
    // The changes count from this event on: the two removed listeners stay silent and the late one
    // gets its first call.
    model.set("on", __VlmValue__<bool>(true));
    EXPECT_EQ(second.calls.size(), 1u);
    EXPECT_EQ(later.calls.size(), 1u);
}

TEST(VlmModelEvents, FireAndObserveSendsTheCurrentValueToEveryListenerOfThatEvent)
{
    TestModel model;
    model.init();
    EventRecorder earlier, fresh, any;
    model.onPropertyChange("count", &earlier, earlier.callback());
    model.onPropertyChange(&any, any.callback());
    // "count" exists, so its value -3 is sent and the fallback 99 is ignored. The call reaches the
    // earlier "count" listener too, but not the any-change listener.
    model.fireAndObserveOnPropertyChange("count", &fresh, fresh.callback(), __VlmValue__<int>(99));
    ASSERT_EQ(fresh.calls.size(), 1u);
    EXPECT_EQ(earlier.calls.size(), 1u);
    EXPECT_TRUE(any.calls.empty());
    EXPECT_EQ(dict_value<int>(fresh.calls[0].payload, "newValue"), -3);
    EXPECT_EQ(fresh.calls[0].sender, nullptr);
    // Nothing has changed, so the payload holds no old value; listeners cannot rely on finding
    // one.
    EXPECT_EQ(fresh.calls[0].payload.count("oldValue"), 0u);

    // An absent property sends the default value.
    EventRecorder absent;
    model.fireAndObserveOnPropertyChange("volume", &absent, absent.callback(), __VlmValue__<int>(99));
    EXPECT_EQ(dict_value<int>(absent.calls.at(0).payload, "newValue"), 99);
}

TEST(VlmModelEvents, SetOfAMapFiresOnceForEachEntryInKeyOrder)
{
    TestModel model;
    model.init();
    EventRecorder any;
    model.onPropertyChange(&any, any.callback());
    // The entries are given as size, count but fire as count, size, because the dictionary is
    // ordered by key.
    model.set({{"size", __VlmValue__<unsigned int>(1u)}, {"count", __VlmValue__<int>(2)}});
    EXPECT_EQ(any.events(), (std::vector<std::string>{"change:count", "change:size"}));
}
