#pragma once

#include <memory>

class VlmAudioEditor;
namespace vlmhw
{
class DeviceModel;
}

namespace vlm
{
// Applies a connected device's unsolicited messages (knobs turned on the
// device, its noise gate) to the open amp, while the editor's device-events
// flag is set. One per connection, owned by the editor.
class DeviceEventHandler
{
public:
    virtual ~DeviceEventHandler() = default;
};

class DeviceEventHandlerFactory
{
public:
    // The handler for the model's device type; null for types without one.
    static std::unique_ptr<DeviceEventHandler> Create(const vlmhw::DeviceModel& model, VlmAudioEditor* editor);
};
} // namespace vlm
