/*
 * Writes files and derives identifiers from names. writeJson hands its text to writeText and that
 * to writeBytes, so folder creation and the error check sit in one place; stableUuid touches no
 * file.
 */
#include "Bundle/BundleFiles.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace bundle
{
void writeBytes(const std::filesystem::path& path, const void* data, size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends as given on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Also catches a failed open, because writing to such a stream leaves it failed.
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

void writeText(const std::filesystem::path& path, const std::string& text)
{
    writeBytes(path, text.data(), text.size());
}

void writeJson(const std::filesystem::path& path, const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "\t";
    writeText(path, Json::writeString(builder, value) + "\n");
}

std::string stableUuid(const std::string& name)
{
    // Two FNV-1a passes with different seeds give the 128 bits.
    auto fnv = [&name](uint64_t hash) {
        // Unsigned bytes keep values above 127 from being sign-extended into the hash. The product
        // wraps modulo 2^64.
        for (unsigned char c : name)
            hash = (hash ^ c) * 0x100000001b3ULL;
        return hash;
    };
    const uint64_t high = fnv(0xcbf29ce484222325ULL), low = fnv(0x84222325cbf29ce4ULL);
    // Holds 36 characters and the closing zero.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return text;
}
} // namespace bundle
