#pragma once

#include "BlockRequests.h"
#include "Eventually.h"
#include "ExternalDevice/HardwareDeviceContext.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "SimulatedDeviceLink.h"
#include "models/DeviceModelFactory.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// A simulated head device whose context is connected and ready, without a
// connect sequence: what it receives is what the program sent. Installed as
// the current device for the scope.
struct SimulatedHead
{
    using Bytes = std::vector<uint8_t>;
    static constexpr int kMarkerBlock = 250;

    explicit SimulatedHead(SimulatedDeviceConfig config = SimulatedDeviceConfig::Head())
    {
        config.protocolVersion = {2, 0, 0, 0};
        link = std::make_unique<SimulatedDeviceLink>(config);
        vlmhw::DeviceLinkPtr owned(link->link.release());
        model = std::shared_ptr<vlmhw::DeviceModel>(vlmhw::DeviceModelFactory::Create(owned));
        context = std::make_shared<HardwareDeviceContext>(model);
        context->SetDeviceState(Connected);
        VlmDeviceManager::SetDeviceContext(context);
    }
    ~SimulatedHead()
    {
        VlmDeviceManager::SetDeviceContext(nullptr);
        context.reset();
        model.reset(); // before the simulated ports
    }
    SimulatedHead(const SimulatedHead&) = delete;
    SimulatedHead& operator=(const SimulatedHead&) = delete;

    // The payloads of the parameter (1, 4) or on/off (1, 21) uploads received
    // so far. A marker upload goes last and is waited for, so every earlier
    // upload has arrived; the marker itself is left out.
    std::vector<Bytes> heard(uint8_t opcode)
    {
        context->Perform(UploadDspParameterSession(kMarkerBlock, 0, 0.0f));
        const auto isMarker = [](const ReceivedMessage& m) {
            return m.opcode == 4 && !m.payload.empty() && m.payload[0] == kMarkerBlock;
        };
        const bool markerCame = vlmhw_test::eventually([&] {
            const auto frames = link->device.ReceivedFrames(1, 4);
            return std::any_of(frames.begin(), frames.end(), isMarker);
        });
        EXPECT_TRUE(markerCame) << "the marker upload never reached the head";
        std::vector<Bytes> payloads;
        for (const ReceivedMessage& m : link->device.ReceivedFrames(1, opcode))
            if (!isMarker(m))
                payloads.push_back(m.payload);
        link->device.ClearReceived();
        return payloads;
    }

    static Bytes parameter(int block, int index, float value)
    {
        Bytes bytes(12);
        const int32_t words[2] = {block, index};
        std::memcpy(bytes.data(), words, 8);
        std::memcpy(bytes.data() + 8, &value, 4);
        return bytes;
    }
    static Bytes onOff(int block, bool on)
    {
        Bytes bytes(5);
        const int32_t word = block;
        std::memcpy(bytes.data(), &word, 4);
        bytes[4] = on ? 1 : 0;
        return bytes;
    }

    std::unique_ptr<SimulatedDeviceLink> link;
    std::shared_ptr<vlmhw::DeviceModel> model;
    std::shared_ptr<HardwareDeviceContext> context;
};
