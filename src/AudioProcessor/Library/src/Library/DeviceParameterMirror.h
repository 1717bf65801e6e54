#pragma once

#include <json/json.h>

#include <string>

// Sends the parameters of a local preset just loaded into a block to the
// connected device, so that the device sounds like the program. Blocks the
// calling thread for the device sessions: 100 ms before each array
// parameter, 50 ms between the chunks of its upload.
namespace vlm::library
{
// Does nothing without a connected device. A block id the device does not
// know is logged (with or without a device) and nothing is sent; a failed
// session is logged and the next parameter still goes.
void mirrorPresetToDevice(const std::string& blockId, const Json::Value& preset);
} // namespace vlm::library
