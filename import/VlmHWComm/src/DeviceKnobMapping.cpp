/*
 * Translates a device knob or amp switch into a parameter number of the block it acts on. The data
 * are constant rows of knob, key and parameter, the key being a block id or, for the tonestack, a
 * type. The concrete broker reads them only through virtual getters, so a device type differs just
 * in the tables it returns, and the factory chooses between the head's tables and empty ones. A
 * translation gives false when no row matches, but true with parameter -1 when the matching row
 * holds -1.
 */
#include "DeviceKnobMapping.h"

#include <iterator>

namespace
{
using VlmCustomCCHelper::KnobMappingRow;
using VlmCustomCCHelper::KnobMappingTable;
using namespace vlmhw;

// Head and rack tables, knob by knob.
constexpr KnobMappingRow kPreampRows[] = {
    {2, FX_PREAMP, 14},      {2, FX_CRUNCHPREAMP, 7}, {2, FX_GLASSYPREAMP, 5}, {2, FX_METALPREAMP, 5},
    {2, FX_BLUESPREAMP, 7},  {2, FX_BASSPREAMP, 6},   {3, FX_PREAMP, 15},      {3, FX_CRUNCHPREAMP, 8},
    {3, FX_GLASSYPREAMP, 7}, {3, FX_METALPREAMP, 6},  {3, FX_BLUESPREAMP, 8},  {3, FX_BASSPREAMP, 9},
    {7, FX_PREAMP, 13},      {7, FX_CRUNCHPREAMP, 4}, {7, FX_GLASSYPREAMP, 4}, {7, FX_METALPREAMP, 2},
    {7, FX_BLUESPREAMP, 0},  {7, FX_BASSPREAMP, 8},
};

// Knob 5 with the crunch power amp is found and translates to -1 with a true result, so a caller
// must check the value before using it as an index. Without that row the answer would be false.
constexpr KnobMappingRow kPowerampRows[] = {
    {4, FX_POWERAMP, 0},        {4, FX_CRUNCHPOWERAMP, 1},   {4, FX_GLASSYPOWERAMP, 1},  {4, FX_METALPOWERAMP, 0},
    {4, FX_BLUESPOWERAMP, 0},   {4, FX_BASSPOWERAMP, 0},     {5, FX_POWERAMP, 5},        {5, FX_CRUNCHPOWERAMP, -1},
    {5, FX_GLASSYPOWERAMP, 4},  {5, FX_METALPOWERAMP, 4},    {5, FX_BLUESPOWERAMP, 5},   {5, FX_BASSPOWERAMP, 3},
    {10, FX_POWERAMP, 13},      {10, FX_CRUNCHPOWERAMP, 10}, {10, FX_GLASSYPOWERAMP, 6}, {10, FX_METALPOWERAMP, 7},
    {10, FX_BLUESPOWERAMP, 9},  {10, FX_BASSPOWERAMP, 8},    {11, FX_POWERAMP, 2},       {11, FX_CRUNCHPOWERAMP, 2},
    {11, FX_GLASSYPOWERAMP, 2}, {11, FX_METALPOWERAMP, 3},   {11, FX_BLUESPOWERAMP, 4},  {11, FX_BASSPOWERAMP, 2},
};

// Keyed by the tonestack block's type; -1 stands for every other type.
constexpr KnobMappingRow kTonestackRows[] = {
    {8, 9, 1},  {8, 10, 1}, {8, 14, 1}, {8, -1, 1},  {9, 9, 3},   {9, 10, 3},
    {9, 14, 3}, {9, -1, 2}, {12, 9, 4}, {12, 10, 4}, {12, 14, 5}, {12, -1, 3},
};

// Knob 20 is known but yields -1; from 21 on the parameter is the knob minus 21, so 27 gives 6.
constexpr KnobMappingRow kReverbRows[] = {
    {20, FX_REVERB, -1}, {21, FX_REVERB, 0}, {22, FX_REVERB, 1}, {23, FX_REVERB, 2},
    {24, FX_REVERB, 3},  {25, FX_REVERB, 4}, {26, FX_REVERB, 5}, {27, FX_REVERB, 6},
};

// Same pattern as the reverb: the first knob yields -1 and the next ones count from 0.
constexpr KnobMappingRow kNoisegateRows[] = {{28, FX_NOISEGATE, -1}, {29, FX_NOISEGATE, 0}, {30, FX_NOISEGATE, 1}};

constexpr KnobMappingRow kCab2Rows[] = {{14, FX_CAB2, 5}, {15, FX_CAB2, 11}, {16, FX_CAB2, 2}};

// The amp switches, keyed by switch (as "knob") and fx id.
constexpr KnobMappingRow kSwitchRows[] = {
    {E_KEY_SW_BRIGHT, FX_PREAMP, 9},          {E_KEY_SW_BRIGHT, FX_CRUNCHPREAMP, -1},
    {E_KEY_SW_BRIGHT, FX_GLASSYPREAMP, 0},    {E_KEY_SW_BRIGHT, FX_METALPREAMP, -1},
    {E_KEY_SW_BRIGHT, FX_BLUESPREAMP, -1},    {E_KEY_SW_BRIGHT, FX_BASSPREAMP, 7},
    {E_KEY_SW_VINTAGE, FX_POWERAMP, 11},      {E_KEY_SW_VINTAGE, FX_CRUNCHPOWERAMP, 9},
    {E_KEY_SW_VINTAGE, FX_GLASSYPOWERAMP, 7}, {E_KEY_SW_VINTAGE, FX_METALPOWERAMP, 6},
    {E_KEY_SW_VINTAGE, FX_BLUESPOWERAMP, -1}, {E_KEY_SW_VINTAGE, FX_BASSPOWERAMP, 7},
};

template <size_t N>
constexpr KnobMappingTable tableOf(const KnobMappingRow (&rows)[N])
{
    return {rows, N};
}

// These are views that point at the row arrays above and own nothing. Both live as long as the
// program, so the references returned by the getters stay valid.
constexpr KnobMappingTable kPreamp = tableOf(kPreampRows);
constexpr KnobMappingTable kPoweramp = tableOf(kPowerampRows);
constexpr KnobMappingTable kTonestack = tableOf(kTonestackRows);
constexpr KnobMappingTable kReverb = tableOf(kReverbRows);
constexpr KnobMappingTable kNoisegate = tableOf(kNoisegateRows);
constexpr KnobMappingTable kCab2 = tableOf(kCab2Rows);
constexpr KnobMappingTable kSwitches = tableOf(kSwitchRows);
// The count of 0 keeps both searches from touching the null row pointer.
constexpr KnobMappingTable kEmpty{nullptr, 0};

// Writes the parameter only on a match. Callers rely on this to preset a default or to try a
// second key.
bool translate(const KnobMappingTable& table, int knob, int key, int& parameter)
{
    const KnobMappingRow* row = table.Find(knob, key);
    if (row == nullptr)
        return false;
    parameter = row->parameter;
    return true;
}
} // namespace

namespace VlmCustomCCHelper
{
bool KnobMappingTable::HasKnob(int knob) const
{
    for (size_t i = 0; i < count; ++i)
        if (rows[i].knob == knob)
            return true;
    return false;
}

// The first matching row wins, so a repeated knob and key pair would hide the later one. The
// pointer leads into the table and is null without a match.
const KnobMappingRow* KnobMappingTable::Find(int knob, int key) const
{
    for (size_t i = 0; i < count; ++i)
        if (rows[i].knob == knob && rows[i].key == key)
            return &rows[i];
    return nullptr;
}

// The head's tables share no knob number, so at most one of these six tests is true for a knob. A
// new row should keep the tables disjoint, or a knob would belong to two blocks.
bool ConcreteDeviceKnobMappingBroker::IsPreampKnob(int knob) const
{
    return GetPreampMapping().HasKnob(knob);
}
bool ConcreteDeviceKnobMappingBroker::IsPowerampKnob(int knob) const
{
    return GetPowerampMapping().HasKnob(knob);
}
bool ConcreteDeviceKnobMappingBroker::IsTonestackKnob(int knob) const
{
    return GetTonestackMapping().HasKnob(knob);
}
bool ConcreteDeviceKnobMappingBroker::IsReverbKnob(int knob) const
{
    return GetReverbMapping().HasKnob(knob);
}
bool ConcreteDeviceKnobMappingBroker::IsNoisegateKnob(int knob) const
{
    return GetNoisegateMapping().HasKnob(knob);
}
bool ConcreteDeviceKnobMappingBroker::IsCab2Knob(int knob) const
{
    return GetCab2Mapping().HasKnob(knob);
}

// Group and control number must both match, and the first such entry decides if the list holds
// duplicates.
int ConcreteDeviceKnobMappingBroker::GetKnob(const std::vector<CustomCCData>& list, uint8_t group,
                                             uint8_t controlNumber) const
{
    for (const CustomCCData& entry : list)
        if (entry.group == group && entry.control_number == controlNumber)
            return entry.knob;
    // No mapping row uses knob 0, so this result fails each of the knob tests above.
    return 0;
}

bool ConcreteDeviceKnobMappingBroker::TranslateKnobToPreampParam(int knob, Fx_Id_t fx, int& parameter) const
{
    return translate(GetPreampMapping(), knob, fx, parameter);
}

bool ConcreteDeviceKnobMappingBroker::TranslateKnobToPowerampParam(int knob, Fx_Id_t fx, int& parameter) const
{
    return translate(GetPowerampMapping(), knob, fx, parameter);
}

bool ConcreteDeviceKnobMappingBroker::TranslateKnobToTonestackParam(int knob, int tonestackType, int& parameter) const
{
    const KnobMappingTable& table = GetTonestackMapping();
    if (!table.HasKnob(knob))
        return false;
    // The exact type must be tried before the -1 row, which would otherwise hide it. Knob 12 with
    // type 14 gives 5; with type 11 the first search misses and the -1 row gives 3. As each
    // tonestack knob has a -1 row, a listed knob translates for any type.
    return translate(table, knob, tonestackType, parameter) || translate(table, knob, -1, parameter);
}

bool ConcreteDeviceKnobMappingBroker::TranslateKnobToReverbParam(int knob, Fx_Id_t fx, int& parameter) const
{
    return translate(GetReverbMapping(), knob, fx, parameter);
}

bool ConcreteDeviceKnobMappingBroker::TranslateKnobToNoisegateParam(int knob, Fx_Id_t fx, int& parameter) const
{
    return translate(GetNoisegateMapping(), knob, fx, parameter);
}

bool ConcreteDeviceKnobMappingBroker::TranslateKnobToCab2Param(int knob, Fx_Id_t fx, int& parameter) const
{
    return translate(GetCab2Mapping(), knob, fx, parameter);
}

// The getters of this class all return the same empty table, in which no knob is found.
const KnobMappingTable& NullDeviceKnobMappingBroker::GetPreampMapping() const
{
    return kEmpty;
}
const KnobMappingTable& NullDeviceKnobMappingBroker::GetPowerampMapping() const
{
    return kEmpty;
}
const KnobMappingTable& NullDeviceKnobMappingBroker::GetTonestackMapping() const
{
    return kEmpty;
}
const KnobMappingTable& NullDeviceKnobMappingBroker::GetReverbMapping() const
{
    return kEmpty;
}
const KnobMappingTable& NullDeviceKnobMappingBroker::GetNoisegateMapping() const
{
    return kEmpty;
}
const KnobMappingTable& NullDeviceKnobMappingBroker::GetCab2Mapping() const
{
    return kEmpty;
}

// The caller owns the broker and gets an object for every type, so an unsupported device shows as
// knobs that are not found and not as a null pointer.
std::unique_ptr<DeviceKnobMappingBroker> DeviceKnobMappingBrokerFactory::Create(vlmhw::DeviceType type)
{
    if (type == vlmhw::kDeviceTypeHead)
        return std::make_unique<Head::DeviceKnobMappingBrokerHead>();
    return std::make_unique<NullDeviceKnobMappingBroker>();
}
} // namespace VlmCustomCCHelper

namespace Head
{
// Knob tests and translations both read the table returned here, so exchanging it changes the two
// together.
const KnobMappingTable& DeviceKnobMappingBrokerHead::GetPreampMapping() const
{
    return kPreamp;
}
const KnobMappingTable& DeviceKnobMappingBrokerHead::GetPowerampMapping() const
{
    return kPoweramp;
}
const KnobMappingTable& DeviceKnobMappingBrokerHead::GetTonestackMapping() const
{
    return kTonestack;
}
const KnobMappingTable& DeviceKnobMappingBrokerHead::GetReverbMapping() const
{
    return kReverb;
}
const KnobMappingTable& DeviceKnobMappingBrokerHead::GetNoisegateMapping() const
{
    return kNoisegate;
}
const KnobMappingTable& DeviceKnobMappingBrokerHead::GetCab2Mapping() const
{
    return kCab2;
}
} // namespace Head

namespace vlmhw
{
int GetSwitchParam(Fx_Id_t fx, Key_Id_t key)
{
    // The preset covers a missing row, which is why the result of translate can be ignored. The
    // bright switch gives 9 for FX_PREAMP, -1 for FX_METALPREAMP from its row, and -1 for
    // FX_REVERB from this preset, so callers cannot tell the last two apart.
    int parameter = -1;
    translate(kSwitches, key, fx, parameter);
    return parameter;
}
} // namespace vlmhw
