#pragma once

namespace vlmhw
{
// 0 unknown, 1 bootloader, 2 head or rack, 3 mini, 4 to 9 the pedal devices.
using DeviceType = int;
}  // namespace vlmhw
