// The page-script builder: whatever a text holds, the page receives it
// unchanged and nothing of it runs as script.
#include "NativeCommandHandler/PageScript.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace page_script_test
{
// The arguments of a script "Native.<function>(<a>,<b>...)", read back the
// way the page's script engine would: as one JSON array.
Json::Value argumentsOf(const std::string& script, const std::string& function)
{
    // The opening bracket is part of the head, so a function whose name merely starts the same
    // does not match.
    const std::string head = "Native." + function + "(";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(script.rfind(head, 0), 0u) << script;
    EXPECT_EQ(script.back(), ')') << script;
    // Cuts off the head and the closing bracket and puts the rest in square brackets. For
    // "Native.keepPromise(12)" the head has 19 of the 22 characters, so 22 - 19 - 1 = 2 characters
    // remain and the result is "[12]".
    const std::string inner = "[" + script.substr(head.size(), script.size() - head.size() - 1) + "]";
    Json::Value arguments;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string error;
    EXPECT_TRUE(reader->parse(inner.data(), inner.data() + inner.size(), &arguments, &error)) << script;
    return arguments;
}

TEST(PageScript, HostileTextsReachThePageUnchangedAndCannotEndTheLiteral)
{
    const std::string texts[] = {
        "It's a \"quote\"",
        "</script><script>alert(1)</script>",
        "back\\slash');Native.Open('x",
        "line\nbreak\ttab",
        "\xE2\x80\xA8 line separator, \xC3\xA9t\xC3\xA9",
        "",
    };
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        const std::string script = vlm::page::alertMessage(text);
        // An HTML parser ends a script element at "</script" even inside a string literal, so the
        // pair "</" must not appear at all. The loop below reads bytes as unsigned char because a
        // signed char would make 0xE2 negative and let it pass as below 0x80.
        EXPECT_EQ(script.find("</"), std::string::npos);
        for (const unsigned char c : script)
            EXPECT_LT(c, 0x80) << "every non-ASCII character is escaped";
        // Parsing the script back proves that the escapes decode to the original text, which the
        // two checks above cannot show.
        const Json::Value arguments = argumentsOf(script, "onNativeNotify");
        EXPECT_EQ(arguments[0], "ShowAlertMessage");
        EXPECT_EQ(arguments[1]["message"], text);
        EXPECT_EQ(arguments[1]["size"], "lg");

        // The same text fills both arguments, so a quote left unescaped in the first would disturb
        // the second or break the parse.
        const Json::Value resolved = argumentsOf(vlm::page::resolve(text, text), "resolve");
        EXPECT_EQ(resolved[0], text);
        EXPECT_EQ(resolved[1], text);
    }
}

TEST(PageScript, NonFiniteNumbersBecomeNull)
{
    // JSON has no notation for NaN or infinity, so the values are placed directly in an object, in
    // a list and in a nested object to show that the replacement reaches each depth.
    Json::Value value(Json::objectValue);
    value["nan"] = std::numeric_limits<double>::quiet_NaN();
    value["list"].append(std::numeric_limits<double>::infinity());
    value["list"].append(1.5);
    value["nested"]["low"] = -std::numeric_limits<double>::infinity();
    const Json::Value argument = argumentsOf(vlm::page::notify("levels", value), "onNativeNotify")[1];
    EXPECT_TRUE(argument["nan"].isNull());
    EXPECT_TRUE(argument["list"][0].isNull());
    // The finite neighbour keeps its value and its position in the list.
    EXPECT_EQ(argument["list"][1], 1.5);
    EXPECT_TRUE(argument["nested"]["low"].isNull());
}

TEST(PageScript, FormsOfTheCalls)
{
    // Without a payload the call has one argument, with no trailing comma or null.
    EXPECT_EQ(vlm::page::notify("sigpath.didDeserializeJson"), "Native.onNativeNotify(\"sigpath.didDeserializeJson\")");
    EXPECT_EQ(vlm::page::keepPromise(12), "Native.keepPromise(12)");
    const Json::Value action = argumentsOf(vlm::page::promiseAction(5, "progress", 0.25), "promiseAction");
    EXPECT_EQ(action[0], 5);
    EXPECT_EQ(action[1], "progress");
    // 0.25 is exact in binary, so comparing for equality is reliable.
    EXPECT_EQ(action[2], 0.25);
}

TEST(PageScript, TheAutomationNoticeKeepsSixDecimals)
{
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    // The expected text is compared literally, since 0.5 and 0.500000 would be equal once parsed.
    // 0.0000004 lies below half of the sixth decimal and so prints as 0.000000, while NaN becomes
    // null.
    const Case cases[] = {
        {3, 0.5f, "{\"id\":3,\"value\":0.500000}"},
        {0, 1.0f, "{\"id\":0,\"value\":1.000000}"},
        {12, 0.0000004f, "{\"id\":12,\"value\":0.000000}"},
        {2, std::numeric_limits<float>::quiet_NaN(), "{\"id\":2,\"value\":null}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vlm::page::automationNotice(c.index, c.value),
                  std::string("Native.onNativeNotify(\"audioProcessor.mainPanelParamChanged\",") + c.text + ")");
}
} // namespace page_script_test
