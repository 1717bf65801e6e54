// The router: the order in which a command is offered, what is logged on
// the way, the text form the page uses, and the guard around every command.
#include "LogLines.h"
#include "MessagePump.h"
#include "NativeCommandHandler/CommandRouter.h"
#include "NativeCommandHandler/WindowNativeCommandHandler.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace command_router_test
{
// A handler whose commands record what they were given.
class ProbeHandler : public NativeCommandHandler
{
public:
    // The lambdas capture `this`, which stays valid because the router holds the handler by
    // pointer and never moves the object itself.
    ProbeHandler()
    {
        functions.append({
            {"Echo",
             [this](NativeContext& context) {
                 seenCommand = context.command;
                 // Copied, because the context and what it points to are valid only during the
                 // call.
                 seenParams = *context.params;
                 *context.result = "echo";
             }},
            {"b.c", [this](NativeContext& context) { seenCommand = context.command; }},
            {"ThrowLogic", [](NativeContext&) { throw std::logic_error("broken invariant"); }},
            {"ThrowRuntime", [](NativeContext&) { throw std::runtime_error("no such file"); }},
            {"ThrowJsonType",
             [](NativeContext& context) {
                 *context.result = 1;
                 (void)Json::Value(Json::objectValue).asInt(); // JSON type error
             }},
            {"ThrowOther", [](NativeContext&) { throw 42; }},
        });
    }
    std::string seenCommand;
    Json::Value seenParams;
};

// A router with one handler and two command sets. Each set knows a single command and records
// every command offered to it, so a test can tell not only who answered but also who was asked.
struct RouterTest : ::testing::Test
{
    RouterTest()
    {
        probe = router.add("Probe", std::make_unique<ProbeHandler>());
        router.setBuiltInCommands([this](const std::string& command, const Json::Value&, Json::Value& result) {
            builtInsOffered.push_back(command);
            if (command != "ResetToFactoryDefault")
                return false;
            result = "reset";
            return true;
        });
        router.setNativeCommands([this](const std::string& command, const Json::Value&, Json::Value& result) {
            nativeOffered.push_back(command);
            if (command != "Native.Is64bitCpuArch")
                return false;
            result = true;
            return true;
        });
    }
    LogLines log;
    CommandRouter router;
    // Borrowed: the router owns the handler and destroys it.
    ProbeHandler* probe = nullptr;
    std::vector<std::string> builtInsOffered;
    std::vector<std::string> nativeOffered;
};

// The missing dot is logged by the handler step, which then declines; the text is not a "Native."
// command either, so the built-in set answers. That is why one log line is expected although the
// command succeeds.
TEST_F(RouterTest, ACommandWithoutADotIsLoggedThenRunsAsABuiltIn)
{
    Json::Value result;
    router.executeNativeCommand("ResetToFactoryDefault", Json::Value(), result);
    EXPECT_EQ(result, "reset");
    EXPECT_EQ(log.count("cmd has no '.'   cmd = ResetToFactoryDefault"), 1);
    EXPECT_FALSE(log.has("error. cmd"));
}

TEST_F(RouterTest, UnmatchedCommandsAreLoggedAndAnswerNull)
{
    struct Case
    {
        const char* command;
        const char* logLine;
        // False only for a command with the prefix "Native" and a dot, because `route` returns
        // after the native set whether or not it knew the command.
        bool offeredToBuiltIns;
    };
    const Case cases[] = {
        {".x", "error. cmd = .x", true},                 // empty prefix: no handler, not Native
        {"Native", "error. cmd = Native", true},         // no dot: not a Native command
        {"Nobody.Home", "error. cmd = Nobody.Home", true}, // unknown prefix logs nothing of its own
        {"Native.Nothing", "error", false},              // unknown Native command
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        builtInsOffered.clear();
        log.take();
        EXPECT_EQ(router.executeNativeCommand(c.command, ""), "null\n");
        EXPECT_TRUE(log.has(c.logLine));
        EXPECT_EQ(!builtInsOffered.empty(), c.offeredToBuiltIns);
    }
    // The list is not cleared between cases, so this covers all four: the bare "Native" never
    // reached the native set.
    EXPECT_EQ(nativeOffered, std::vector<std::string>{"Native.Nothing"});
}

// The handler leaves the result null, and the router still counts the command as taken because the
// prefix matched.
TEST_F(RouterTest, AKnownPrefixWithAnUnknownNameAnswersNullAndALineBreak)
{
    EXPECT_EQ(router.executeNativeCommand("Probe.Missing", "{}"), "null\n");
    EXPECT_EQ(log.count("func is null. func = Missing"), 1);
    EXPECT_TRUE(builtInsOffered.empty()); // the handler took it
}

TEST_F(RouterTest, TheHandlerGetsTheNameAfterTheFirstDotAndTheParsedParameters)
{
    // The comment inside the parameters must be accepted by the reader, and the answer is a JSON
    // string, so its quotes are part of the text.
    EXPECT_EQ(router.executeNativeCommand("Probe.Echo", R"({"id": 7, /* a comment */ "name": "x"})"), "\"echo\"\n");
    EXPECT_EQ(probe->seenCommand, "Echo");
    EXPECT_EQ(probe->seenParams["id"], 7);

    // Only the first dot separates the prefix, so the name that arrives keeps its own dot.
    Json::Value result;
    router.executeNativeCommand("Probe.b.c", Json::Value(), result);
    EXPECT_EQ(probe->seenCommand, "b.c");
}

TEST_F(RouterTest, EmptyParameterTextRunsTheCommandWithoutParameters)
{
    for (const char* text : {"", "   "})
    {
        SCOPED_TRACE(text);
        // A leftover value makes the check below meaningful: null can only come from this call.
        probe->seenParams = "stale";
        EXPECT_EQ(router.executeNativeCommand("Probe.Echo", text), "\"echo\"\n");
        EXPECT_EQ(probe->seenCommand, "Echo");
        EXPECT_TRUE(probe->seenParams.isNull());
    }
}

// Every call gets an answer: parameters that are not JSON, nested past the
// reader's limit included, run nothing and answer an error.
TEST_F(RouterTest, UnreadableParameterTextAnswersAnErrorAndRunsNothing)
{
    // The reader takes 1000 levels; one more makes it throw.
    const std::string deep = std::string(1001, '[') + std::string(1001, ']');
    // Here the nesting sits inside an object, one level plus 5000 arrays, so the limit is hit
    // while a member is being read.
    const std::string deeper = "{\"a\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    // The first text makes the parse return false and the nested ones make it throw; both must end
    // in the same answer.
    for (const std::string& text : {std::string("{not json"), deep, deeper})
    {
        SCOPED_TRACE(text.substr(0, 20));
        // Must still be empty after the call, which shows that the handler did not run.
        probe->seenCommand.clear();
        log.take();
        Json::Value answer;
        // Reading the answer back shows that the error itself reaches the page as valid JSON.
        std::istringstream(router.executeNativeCommand("Probe.Echo", text)) >> answer;
        EXPECT_TRUE(answer.isObject() && answer["error"].isString()) << answer;
        EXPECT_TRUE(probe->seenCommand.empty());
        EXPECT_TRUE(log.has("parameters that are not JSON"));
    }
}

// Covers two standard exceptions, one thrown by the JSON library and one that is not a
// std::exception at all. ThrowJsonType writes 1 to the result before it fails, so the null answer
// also shows that a half-finished result is discarded.
TEST_F(RouterTest, AThrowingCommandAnswersNullAndIsLoggedWithItsName)
{
    for (const char* command : {"Probe.ThrowLogic", "Probe.ThrowRuntime", "Probe.ThrowJsonType", "Probe.ThrowOther"})
    {
        SCOPED_TRACE(command);
        log.take();
        EXPECT_EQ(router.executeNativeCommand(command, "{}"), "null\n");
        EXPECT_TRUE(log.has(std::string("command failed: ") + command));
    }
    EXPECT_TRUE(log.has("broken invariant"));
}

// The command writes NaN and minus infinity, one for each kind of non-finite value. Both are
// replaced by `withoutNonFinite` in the text overload; the Json overload would hand them on
// unchanged.
TEST_F(RouterTest, NonFiniteNumbersReachThePageAsNull)
{
    class NanHandler : public NativeCommandHandler
    {
    public:
        NanHandler()
        {
            functions.append({{"Get", [](NativeContext& c) {
                                   (*c.result)["level"] = std::numeric_limits<double>::quiet_NaN();
                                   (*c.result)["peak"] = -std::numeric_limits<double>::infinity();
                               }}});
        }
    };
    router.add("Nan", std::make_unique<NanHandler>());
    Json::Value parsed;
    std::istringstream(router.executeNativeCommand("Nan.Get", "")) >> parsed;
    EXPECT_TRUE(parsed["level"].isNull());
    EXPECT_TRUE(parsed["peak"].isNull());
}

TEST_F(RouterTest, APrefixIsRegisteredOnce)
{
    // The second probe is destroyed inside `add`, and the first must stay registered, because
    // callers keep the raw pointer they were given.
    EXPECT_EQ(router.add("Probe", std::make_unique<ProbeHandler>()), nullptr);
    EXPECT_EQ(router.handler("Probe"), probe);
}

// This thread becomes the message thread, and the worker sends a command that must hop over to it.
// The worker blocks until the command has run here, so the test has to pump messages before it
// joins; joining first would leave both threads waiting for each other.
TEST(WindowCommands, RunOnTheMessageThreadAndAreCompleteWhenTheCallReturns)
{
    const juce::ScopedJuceInitialiser_GUI messageThread;
    CommandRouter router;
    class ThreadProbe : public NativeCommandHandler
    {
    public:
        ThreadProbe()
        {
            functions.append({{"Where", [](NativeContext& c) {
                                   *c.result = juce::MessageManager::getInstance()->isThisTheMessageThread();
                               }}});
        }
    };
    // Registered as "Window" because the router moves only that prefix to the message thread by
    // itself.
    router.add("Window", std::make_unique<ThreadProbe>());

    // Atomic because the pump reads it here while the worker sets it.
    std::atomic<bool> done{false};
    Json::Value result;
    std::thread worker([&] {
        router.executeNativeCommand("Window.Where", Json::Value(), result);
        done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
    worker.join();
    // Read after the join, so the worker's write to `result` is complete and visible.
    EXPECT_EQ(result, true);
}

TEST(WindowCommands, SetSizeDoesNothingAndAnswersNull)
{
    CommandRouter router;
    router.add("Window", std::make_unique<WindowNativeCommandHandler>());
    // The name is known, so null comes from a command that wrote nothing; the sizes passed in are
    // ignored.
    EXPECT_EQ(router.executeNativeCommand("Window.SetSize", R"({"width": 10, "height": 20})"), "null\n");
}
} // namespace command_router_test
