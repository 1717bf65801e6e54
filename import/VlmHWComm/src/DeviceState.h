#pragma once

// The states a connected device passes through; a new context starts in
// FirmwareUpdating (0) and only Connected (3) lets device commands run.
enum DeviceState : int
{
    FirmwareUpdating = 0,
    Connecting = 1,
    Failed = 2,
    Connected = 3,
    Bootloader = 4,
    AppExpired = 5,
    FirmwareExpired = 6,
    Ejected = 7,
};
