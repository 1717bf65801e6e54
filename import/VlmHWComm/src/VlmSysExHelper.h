#pragma once

#include "VlmDeviceRecords.h"

#include <cstdint>
#include <vector>

// Composers of the request frames that several requests or callers share.
// Each builds its payload in a zeroed 768-byte area, writes the whole frame
// to frame (room for 1024 bytes) and returns its length; 0 when frame is
// null or the payload does not fit the area (nothing is then written).
namespace VlmSysExHelper
{
int ComposeRequestPreset(int sid, int32_t model, int32_t type, uint8_t* frame);
int ComposeFactoryReset(int sid, uint8_t* frame);
int ComposeSetToHwPresetPosition(int sid, uint8_t* frame);
int ComposeWriteFlashRequest(int sid, uint8_t* frame, const uint8_t* data, uint32_t length, uint32_t address);

int ComposeSaveCustomCC(int sid, const std::vector<CustomCCData>& list, uint8_t* frame);
int ComposeSaveCustomPC(int sid, const std::vector<CustomPCData>& list, uint8_t* frame);
int ComposeDeleteCustomCC(int sid, const std::vector<CustomCCData>& list, uint8_t* frame);
int ComposeDeleteCustomPC(int sid, const std::vector<CustomPCData>& list, uint8_t* frame);
int ComposeRequestCustomCC(int sid, const std::vector<CustomCCData>& list, uint8_t* frame);
int ComposeRequestCustomPC(int sid, const std::vector<CustomPCData>& list, uint8_t* frame);
int ComposeRequestAllCustomCC(int sid, uint8_t* frame);
int ComposeRequestAllCustomPC(int sid, uint8_t* frame);

int ComposeSaveDspParameter(int sid, int32_t fxId, int32_t index, float value, uint8_t* frame);
int ComposeSaveDspSingleBlockOnOffParameter(int sid, int32_t fxId, uint8_t on, uint8_t* frame);
int ComposeUploadToggleSigpath(int sid, const std::vector<ToggleData>& toggles, uint8_t* frame);
int ComposeUploadExchange(int sid, int32_t oldFxId, int32_t newFxId, uint8_t* frame);
} // namespace VlmSysExHelper
