#pragma once

#include "models/DeviceModel.h"

#include <memory>

class VlmAudioEditor;

namespace vlm
{
// Applies a connected device's own messages (knobs and switches turned,
// presets picked or saved on the device) to the open amp and the page,
// while the editor's device-events flag is set. One per connection, owned
// by the editor, registered on the device's model while it lives.
class DeviceEventHandler : public vlmhw::DeviceModelEventDelegate
{
public:
    ~DeviceEventHandler() override = default;
};

class DeviceEventHandlerFactory
{
public:
    // The handler for the model's device type (heads and racks, minis),
    // registered on the model; null, with an error line, without an editor
    // or for other types.
    static std::unique_ptr<DeviceEventHandler> Create(const std::shared_ptr<vlmhw::DeviceModel>& model,
                                                      VlmAudioEditor* editor);
};
} // namespace vlm
