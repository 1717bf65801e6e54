#pragma once

#include "VlmModel/VlmModel.h"

#include <functional>
#include <string>

class DeviceContext;

// While a device is connected, every parameter and on/off change of a
// document block goes to the page and to the device, unless the change's
// sender tag says otherwise.
namespace vlm::device
{
// The sender tag of a model change points at a byte of these flags; a null
// tag means none.
constexpr unsigned char kNotToPage = 1;
constexpr unsigned char kNotToDevice = 2;

unsigned char senderFlags(const void* sender);

// The tag of changes the device itself made: the page hears of them, the
// device is not told again.
void* fromDeviceSender();

// Relays one property change of the block `blockId`. A parameter change of
// a block the device knows notifies the page ("Remote.ParamChanged") and is
// uploaded, with a 50 ms pause after each upload to pace the device; an
// on/off change notifies the page ("Remote.ActiveChanged") and is uploaded
// when the device knows the block. Other changes are ignored.
void relayBlockChange(const std::string& blockId, const std::string& event, const void* sender,
                      const VlmDictionary& payload, const DeviceContext& device,
                      const std::function<void(const std::string& script)>& notifyPage);
} // namespace vlm::device
