#pragma once

#include <json/json.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// What a player is told about each registered block: its display name, its
// category, whether the pedal browser offers it, and a name (or "hidden")
// for each parameter. Read from the checked-in files of data/blocks; a
// block without an entry keeps what the registry itself says.
namespace bundle
{
struct ParameterInfo
{
    std::string name;
    std::string kind = "knob"; // "knob", "switch" or "choice"
    std::vector<std::string> choices;
    std::vector<float> values; // the stored value of each stop, when the data gives them
    // What the control does where the models of a family name it differently
    // ("gain", "level", "presence", "master"); empty for most.
    std::string role;
    bool hidden = false;
    bool described = false; // the data names this parameter
};

struct BlockInfo
{
    std::string id;
    std::string name;
    std::string category;
    bool offered = false;
    bool placeholder = false;
    std::string note;
    std::string sameAs; // the offered id that creates the same effect, for a second id
    std::map<int, ParameterInfo> params;
    std::vector<int> face; // the knobs the pedal shows in the chain, when not its first three
    bool described = false; // the data has an entry for this block
    std::string source;     // the file the entry came from
};

// Every entry of every *.json file of `folder`, by id. Files whose names
// start with "_" only fill ids no other file has. Malformed files and
// entries are reported in `problems` and skipped.
std::map<std::string, BlockInfo> readBlockData(const std::filesystem::path& folder,
                                               std::vector<std::string>& problems);

// The catalogue for every registered id: the data's entry, or the
// registry's own parameter names under the id when there is none.
std::map<std::string, BlockInfo> blockCatalog(const std::filesystem::path& folder);

// What the data misses or gets wrong against the registry: ids missing or
// given twice, ids the registry does not know, parameters not covered,
// names that are numbers or "Parameter N", unknown categories, kinds and
// roles, a role given twice in a block, face entries that are no visible
// knob or switch, a "sameAs" that names no offered id of the same name.
std::vector<std::string> checkBlockData(const std::filesystem::path& folder);

bool isKnownCategory(const std::string& category);

// How many controls a pedal shows on its face in the chain.
constexpr size_t kPedalFaceKnobs = 3;

// The parameter indices of those controls: the data's face (knobs and
// switches), else the first visible knobs.
std::vector<int> pedalFace(const BlockInfo& info);
} // namespace bundle
