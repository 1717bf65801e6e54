#pragma once

namespace vlmhw
{
// The kind of a connected device: 0 unknown, 1 bootloader, 2 head or rack,
// 3 mini, 4 to 9 pedal devices (preset formats only).
using DeviceType = int;

constexpr DeviceType kDeviceTypeUnknown = 0;
constexpr DeviceType kDeviceTypeBootloader = 1;
constexpr DeviceType kDeviceTypeHead = 2;
constexpr DeviceType kDeviceTypeMini = 3;
} // namespace vlmhw
