/*
 * Decides whether a pipe name from outside may be used: the cheap length test in bytes comes
 * first, then the UTF-8 decoding, then the file name rules.
 */
#include "IPC/PipeNames.h"

#include "Files/SafeNames.h"

#include <cstddef>
#include <cstdint>

namespace vlm::ipc
{
namespace
{
// The longest socket address, less the shortest folder it could sit in.
constexpr std::size_t kMaxPipeNameBytes = 100;
} // namespace

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        std::uint32_t lowest = 0;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
        {
            extra = 1;
            code = lead & 0x1Fu;
            lowest = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            extra = 2;
            code = lead & 0x0Fu;
            lowest = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            extra = 3;
            code = lead & 0x07u;
            lowest = 0x10000;
        }
        else
            return false;
        // The continuation bytes must lie within the text, or the loop below would read past its
        // end.
        if (text.size() - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3Fu);
        }
        // The bytes C0 AF decode to 0x2F, a slash, but lie below 0x80 and are refused, so no
        // character passes in a longer disguise.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool isUsablePipeName(std::string_view name)
{
    return name.size() <= kMaxPipeNameBytes && isValidUtf8(name) && vlm::files::isSafeFileName(name);
}
} // namespace vlm::ipc
