#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// Stop-at lists of the amp blocks' knobs (the values a knob snaps to), read
// from the knob files of one configuration folder: one file per amp block,
// {"data": {"controls": [{"pid": ..., "stopAt": [...]}, ...]}}, comments
// allowed. Each file is read and parsed once, on first use; a file that cannot
// be read or parsed is tried again on the next call.
class KnobStopAtLibrary
{
public:
    // An empty folder name stands for "no folder known": nothing is read.
    explicit KnobStopAtLibrary(std::string configFolder);

    // The knob file of a block id; empty for a block without one.
    static std::string fileNameForBlockId(const std::string& blockId);

    // The stop-at list of one parameter; empty when there is none.
    std::vector<float> stopAt(const std::string& blockId, int paramIndex);

    const std::string& configFolder() const { return m_configFolder; }

private:
    std::string m_configFolder;
    Json::Value m_cache{Json::objectValue}; // one parsed knob file per block id
};
