#pragma once

#include "VlmDevice.h"

#include <memory>

namespace vlmhw
{
// An owned device link, closed before it is destroyed.
struct DeviceLinkCloser
{
    void operator()(VlmDevice* device) const
    {
        if (device == nullptr)
            return;
        device->Close();
        delete device;
    }
};

using DeviceLinkPtr = std::unique_ptr<VlmDevice, DeviceLinkCloser>;
} // namespace vlmhw
