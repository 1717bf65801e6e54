#pragma once

#include <cstdint>

// The action byte of a device frame: what a request asks for, and how the
// device answers it.
namespace vlmaction
{
inline constexpr uint8_t kSet = 1;
inline constexpr uint8_t kGet = 2;
inline constexpr uint8_t kGetReply = 3;
inline constexpr uint8_t kAck = 4;
inline constexpr uint8_t kDelete = 6;
inline constexpr uint8_t kDeleted = 7;
} // namespace vlmaction
