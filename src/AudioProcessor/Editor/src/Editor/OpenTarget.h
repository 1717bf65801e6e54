#pragma once

#include "NativeCommandHandler/OutsidePathPolicy.h"

#include <string>

namespace vlm::editor
{
// What "Native.Open" may hand to xdg-open: an http or https address without
// blanks or control characters, or an absolute path inside the product's
// folders. Anything else (other schemes, file addresses, outside paths,
// texts that could read as options) gives "" and nothing is opened.
std::string openTargetFor(const std::string& text, const OutsidePathPolicy& productFolders);
} // namespace vlm::editor
