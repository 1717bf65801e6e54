#pragma once

#include "DeviceState.h"
#include "DeviceTimings.h"
#include "models/DeviceModel.h"

#include <string>

class HardwareDeviceContext;

// Where the connect sequence finds its files, and its waits.
struct ConnectSettings
{
    DeviceTimings timings;
    std::string resourcesPath; // holds "BundleFW/<head|mini>/T3APWithChecksum.bin"
    std::string documentsPath; // holds "RemotePresetDump"
    std::string decodeHelper;  // the decoding helper program; missing: decode in-thread

    // The application's folders and helper.
    static ConnectSettings Application();
};

// Runs the connect sequence over the context's device and gives the state it
// ends in: 3 connected, 2 failed, 4 bootloader, 5 application too old, 6
// firmware too old.
DeviceState RunConnectSequence(HardwareDeviceContext& context, const ConnectSettings& settings);

// Whether the position the device reports (its own type and model bytes)
// lies off its preset grid: head and rack both below 5; a mini reports type 0
// and a flat slot below 16.
bool IsOffPresetGrid(const vlmhw::DeviceModel& model, int typeByte, int modelByte);
