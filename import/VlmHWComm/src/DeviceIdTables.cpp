/*
 * Translates between texts and numbers for blocks, amp faces and knob styles. Each list is written
 * once as rows; two templates turn it into one map per direction, and the accessors return those
 * maps by reference. Since both directions come from the same rows, a new row appears in both.
 */
#include "DeviceIdTables.h"

namespace vlmhw
{
namespace
{
constexpr IdTableRow kFxRows[] = {
    {"mivo.preamp", 0},
    {"mivo.crunchpreamp", 1},
    {"mivo.glassypreamp", 2},
    {"mivo.metalpreamp", 3},
    {"mivo.eq1", 4},
    {"mivo.eq2", 5},
    {"mivo.peaveyeq1", 6},
    {"mivo.peaveyeq2", 7},
    {"mivo.poweramp", 8},
    {"mivo.crunchpoweramp", 9},
    {"mivo.glassypoweramp", 10},
    {"mivo.metalpoweramp", 11},
    {"mivo.tonestack", 12},
    {"mivo.transformer", 13},
    {"mivo.cab", 14},
    {"mivo.zreq1", 15},
    {"mivo.zreq2", 16},
    {"mivo.eq1", 17},
    {"mivo.eq2", 18},
    {"mivo.predistortion", 19},
    {"mivo.postdistortion", 20},
    {"mivo.filter1", 21},
    {"mivo.power", 22},
    {"mivo.CabAMCombine", 23},
    {"mivo.IRLoader", 24},
    {"mivo.noisegate", 25},
    {"mivo.filter2", 26},
    {"mivo.toneStage", 27},
    {"mivo.standardDelay", 28},
    {"mivo.slapbackDelay", 29},
    {"mivo.tapeDelay", 30},
    {"mivo.reverseDelay", 32},
    {"mivo.pingpongDelay", 33},
    {"mivo.chorusMod", 34},
    {"mivo.vibratoMod", 35},
    {"mivo.flangerMod", 36},
    {"mivo.phaserMod", 37},
    {"mivo.rotaryMod", 38},
    {"mivo.toneMatching", 39},
    {"mivo.tremoloMod", 40},
    {"mivo.panMod", 41},
    {"mivo.ringMod", 42},
    {"mivo.autoswellMod", 43},
    {"mivo.reverb", 44},
    {"mivo.bluespreamp", 45},
    {"mivo.basspreamp", 46},
    {"mivo.bluespoweramp", 47},
    {"mivo.basspoweramp", 48},
    {"mivo.cab2", 49},
    {"mivo.cab2celestion", 50},
};

// No text or number repeats here, so the two maps are exact inverses. Number 0 has a text of its
// own, so looking it up is a hit and not a miss.
constexpr IdTableRow kAmpFaceRows[] = {
    {"none", 0},          {"700RB ll", 1},   {"5153", 2},          {"AC 30", 3},         {"Acoustic", 4},
    {"AD 200", 5},        {"Bass 360", 6},   {"Black Duo", 7},     {"Black Lux", 8},     {"Blue Line", 9},
    {"Fireball", 10},     {"Hiway 103", 11}, {"Brevan 50", 12},    {"Lead 800", 13},     {"Lead 900", 14},
    {"Vandry Metal", 15}, {"Match 30", 16},  {"Quarrin 5153", 17}, {"Quarrin Fire", 18}, {"Tesk Peace", 19},
    {"Tesk War", 20},     {"OR 30", 21},     {"PhD Z", 22},        {"Plexiglas", 23},    {"RB-101", 24},
    {"RB-800", 25},       {"Red", 26},       {"Super Bass", 27},   {"Treadplate", 28},   {"Tube Power", 29},
    {"Tweed Bass", 30},   {"Tweed Lux", 31},
};

// Here 0 is an ordinary style, so a failed lookup must be told by the missing entry and not by a
// 0.
constexpr IdTableRow kKnobStyleRows[] = {
    {"Acoustic360", 0}, {"BlackFace", 1},      {"BossRV5", 2}, {"EchoplexTape", 3}, {"Flanger", 4}, {"GK700RBII", 5},
    {"Marshall", 6},    {"MarshallGolden", 7}, {"Mesa", 8},    {"Orange", 9},       {"TS909", 10},
};

// Taking the array by reference lets the compiler deduce its length, so the loop covers added rows
// too.
template <size_t N>
StringToIdTable textToId(const IdTableRow (&rows)[N])
{
    StringToIdTable table;
    for (const IdTableRow& row : rows)
        table.emplace(std::string(row.text), row.id); // keeps the first row of a repeated text
    return table;
}

// No number repeats within a list, so no row is dropped: the 50 block rows give 50 entries here
// but 48 in the text map.
template <size_t N>
IdToStringTable idToText(const IdTableRow (&rows)[N])
{
    IdToStringTable table;
    for (const IdTableRow& row : rows)
        table.emplace(row.id, std::string(row.text));
    return table;
}
} // namespace

const StringToIdTable& GetFxStringToIdTable()
{
    // Initialising a local static is thread-safe, and nothing is inserted later, so the returned
    // reference stays valid.
    static const StringToIdTable table = textToId(kFxRows);
    return table;
}

const IdToStringTable& GetFxIdToStringTable()
{
    static const IdToStringTable table = idToText(kFxRows);
    return table;
}

const StringToIdTable& GetAmpuiTypeStringToIdTable()
{
    static const StringToIdTable table = textToId(kAmpFaceRows);
    return table;
}

const IdToStringTable& GetAmpuiTypeIdToStringTable()
{
    static const IdToStringTable table = idToText(kAmpFaceRows);
    return table;
}

const StringToIdTable& GetKonbStringToIdTable()
{
    static const StringToIdTable table = textToId(kKnobStyleRows);
    return table;
}

const IdToStringTable& GetKonbIdToStringTable()
{
    static const IdToStringTable table = idToText(kKnobStyleRows);
    return table;
}
} // namespace vlmhw
