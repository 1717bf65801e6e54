#pragma once

#include "ExternalDevice/HardwareDeviceContext.h"

// How the "Remote" commands run one request on the device: each waits at
// most three seconds for its answer.
namespace vlm::remote
{
constexpr int kRequestTimeoutMs = 3000;

template <typename Session>
bool performRequest(const HardwareDeviceContext& device, Session& session)
{
    session.SetTimeout(kRequestTimeoutMs);
    return device.Perform(session);
}
} // namespace vlm::remote
