// The device event handler under ThreadSanitizer: the device's knobs,
// switches and notices arrive on the MIDI thread while the message thread
// runs device commands, loads amps and finally ends the editor.
#include "AmpDocumentJson.h"
#include "EditorFixture.h"
#include "SimulatedHead.h"

#include "Editor/DeviceEventHandler.h"
#include "VlmModel/SigPathModel.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace device_events_concurrency_test
{
// The result holds nothing but blocks.items, with the blocks in the order given.
Json::Value chainOf(std::initializer_list<const char*> blocks)
{
    Json::Value document(Json::objectValue);
    document["blocks"]["items"] = Json::Value(Json::arrayValue);
    for (const char* id : blocks)
        document["blocks"]["items"].append(testamps::block(id, true, {}));
    return document;
}

// Five bytes: the key as four bytes in the machine's own order, then the value. Key 20 with value
// 0 is 14 00 00 00 00 on a little-endian machine.
std::vector<uint8_t> switchNotice(int32_t key, uint8_t value)
{
    std::vector<uint8_t> payload(5);
    std::memcpy(payload.data(), &key, 4);
    payload[4] = value;
    return payload;
}

TEST(DeviceEventsConcurrency, EventsRaceCommandsAnAmpLoadAndTheEditorsEnd)
{
    // Declared first and so destroyed last: the processor and the editor need JUCE's message
    // manager for as long as they live.
    const juce::ScopedJuceInitialiser_GUI gui;
    VlmAudioProcessor processor;
    EditorServices services;
    services.makeWebview = [] { return std::make_unique<RecordingWebview>(); };
    auto editor = std::make_unique<VlmAudioEditor>(processor, services);
    ASSERT_TRUE(pumpUntil([&] { return editor->webview() != nullptr; }));

    SimulatedHead head;
    // The second number of the entries runs from 1 to 5, the same numbers the device thread sends
    // as 1 + i % 5.
    head.context->SetCustomCCList({CustomCCData{1, 1, 2}, CustomCCData{1, 2, 4}, CustomCCData{1, 3, 20},
                                   CustomCCData{1, 4, 21}, CustomCCData{1, 5, 28}});
    head.context->SetCustomPCList({CustomPCData{1, 1, 0, 1}});
    auto handler = vlm::DeviceEventHandlerFactory::Create(head.model, editor.get());
    ASSERT_NE(handler, nullptr);

    std::atomic<bool> stop{false};
    std::thread device([&] {
        // Round 0 sends control 1 with value 0 and key 20 with 0, round 1 sends control 2 with
        // value 1 and key 19 with 1. The loop ends after 400 rounds, or sooner once stop is set.
        for (int i = 0; i < 400 && !stop; ++i)
        {
            head.link->device.SendControlChange(static_cast<uint8_t>(1 + i % 5), static_cast<uint8_t>(i % 128));
            head.link->device.SendNotification(18, 0, switchNotice(i % 2 == 0 ? 20 : 19, static_cast<uint8_t>(i % 2)));
            if (i % 50 == 0)
                head.link->device.SendProgramChange(1);
        }
    });
    for (int i = 0; i < 20; ++i)
    {
        Json::Value result;
        Json::Value read(Json::objectValue);
        read["blockId"] = "t3.reverb";
        editor->executeNativeCommand("Remote.GetParameters", read, result);
        Json::Value map(Json::objectValue);
        // Runs from 6 to 25, clear of the controls 1 to 5 that the device thread is sending.
        map["control_number"] = 6 + i;
        map["knob"] = 22;
        editor->executeNativeCommand("Remote.UpdateDeviceMIDICCSettings", map, result);
        // The two chains share no block, so each load replaces the blocks while device events keep
        // arriving.
        processor.getSigPathModel().deserializeJson(i % 2 == 0 ? chainOf({"mivo.glassypreamp", "mivo.reverb"})
                                                               : chainOf({"mivo.preamp", "mivo.poweramp"}));
        // Lets events posted to the message thread run between two loads.
        pumpMessages(std::chrono::milliseconds(5));
    }
    stop = true;
    // The thread uses head and stop by reference, so it is joined before anything is taken down.
    device.join();
    head.link->device.Flush();
    pumpMessages(std::chrono::milliseconds(20));
    // Events still posted find the editor gone and do nothing.
    handler.reset();
    // The handler was given a plain pointer to the editor, so it goes first.
    editor.reset();
    pumpMessages(std::chrono::milliseconds(20));
}
} // namespace device_events_concurrency_test
