/*
 * Feeds libb64's stream encoder and decoder from in-memory string streams; the strings carry their
 * length, so zero bytes in the data pass through intact.
 */
#include "FileSystem/Base64Text.h"

#include <b64/decode.h>
#include <b64/encode.h>

#include <sstream>

namespace vlm::filesystem
{
std::string base64Lines(std::string_view bytes)
{
    std::istringstream in{std::string(bytes)};
    std::ostringstream out;
    base64::encoder().encode(in, out);
    return out.str();
}

std::string bytesOfBase64(std::string_view text)
{
    std::istringstream in{std::string(text)};
    std::ostringstream out;
    base64::decoder().decode(in, out);
    return out.str();
}
} // namespace vlm::filesystem
