#pragma once

#include <array>
#include <string>

namespace vlm::update
{
// A dotted version: up to three numbers. Each number after the first is
// read past exactly one separator character; a field that cannot be read is
// 0, so "2.1" is 2.1.0 and "" is 0.0.0. Numbers compare as numbers
// ("10.0.0" is newer than "2.0.0").
struct VersionNumber
{
    std::array<long, 3> fields{};

    static VersionNumber parse(const std::string& text);
    bool operator<(const VersionNumber& other) const { return fields < other.fields; }
};
} // namespace vlm::update
