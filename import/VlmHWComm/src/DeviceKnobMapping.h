#pragma once

#include "DeviceIdTables.h"
#include "DeviceType.h"
#include "VlmDeviceRecords.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace VlmCustomCCHelper
{
// One entry of a knob table: under a knob, the parameter index for one key
// (an fx id, or a tonestack type with -1 for any other). A parameter of -1
// is a real entry that the caller gives its own meaning.
struct KnobMappingRow
{
    int knob;
    int key;
    int parameter;
};

// A fixed table of rows, knob by knob; nothing is built at run time, so any
// thread may read one.
struct KnobMappingTable
{
    const KnobMappingRow* rows;
    size_t count;

    bool HasKnob(int knob) const;
    const KnobMappingRow* Find(int knob, int key) const;
};

// Which block parameter a device knob drives, by the kind of block in the chain.
class DeviceKnobMappingBroker
{
public:
    virtual ~DeviceKnobMappingBroker() = default;

    virtual bool IsPreampKnob(int knob) const = 0;
    virtual bool IsPowerampKnob(int knob) const = 0;
    virtual bool IsTonestackKnob(int knob) const = 0;
    virtual bool IsCustomizedKnob(int knob) const = 0;
    virtual bool IsReverbKnob(int knob) const = 0;
    virtual bool IsNoisegateKnob(int knob) const = 0;
    virtual bool IsCab2Knob(int knob) const = 0;

    // The knob of the first entry with this group and control number; 0 (no knob) when none.
    virtual int GetKnob(const std::vector<CustomCCData>& list, uint8_t group, uint8_t controlNumber) const = 0;

    // True and the parameter when the table has the knob and, under it, the
    // block; false and parameter untouched otherwise.
    virtual bool TranslateKnobToPreampParam(int knob, vlmhw::Fx_Id_t fx, int& parameter) const = 0;
    virtual bool TranslateKnobToPowerampParam(int knob, vlmhw::Fx_Id_t fx, int& parameter) const = 0;
    // A tonestack type the knob does not list takes the knob's -1 entry.
    virtual bool TranslateKnobToTonestackParam(int knob, int tonestackType, int& parameter) const = 0;
    virtual bool TranslateKnobToReverbParam(int knob, vlmhw::Fx_Id_t fx, int& parameter) const = 0;
    virtual bool TranslateKnobToNoisegateParam(int knob, vlmhw::Fx_Id_t fx, int& parameter) const = 0;
    virtual bool TranslateKnobToCab2Param(int knob, vlmhw::Fx_Id_t fx, int& parameter) const = 0;

    virtual const KnobMappingTable& GetPreampMapping() const = 0;
    virtual const KnobMappingTable& GetPowerampMapping() const = 0;
    virtual const KnobMappingTable& GetTonestackMapping() const = 0;
    virtual const KnobMappingTable& GetReverbMapping() const = 0;
    virtual const KnobMappingTable& GetNoisegateMapping() const = 0;
    virtual const KnobMappingTable& GetCab2Mapping() const = 0;
};

// The tests, the look-up and the translations over the six tables a
// subclass gives.
class ConcreteDeviceKnobMappingBroker : public DeviceKnobMappingBroker
{
public:
    bool IsPreampKnob(int knob) const override;
    bool IsPowerampKnob(int knob) const override;
    bool IsTonestackKnob(int knob) const override;
    bool IsReverbKnob(int knob) const override;
    bool IsNoisegateKnob(int knob) const override;
    bool IsCab2Knob(int knob) const override;

    int GetKnob(const std::vector<CustomCCData>& list, uint8_t group, uint8_t controlNumber) const override;

    bool TranslateKnobToPreampParam(int knob, vlmhw::Fx_Id_t fx, int& parameter) const override;
    bool TranslateKnobToPowerampParam(int knob, vlmhw::Fx_Id_t fx, int& parameter) const override;
    bool TranslateKnobToTonestackParam(int knob, int tonestackType, int& parameter) const override;
    bool TranslateKnobToReverbParam(int knob, vlmhw::Fx_Id_t fx, int& parameter) const override;
    bool TranslateKnobToNoisegateParam(int knob, vlmhw::Fx_Id_t fx, int& parameter) const override;
    bool TranslateKnobToCab2Param(int knob, vlmhw::Fx_Id_t fx, int& parameter) const override;
};

// For devices without knob tables: every test and translation is false.
class NullDeviceKnobMappingBroker : public ConcreteDeviceKnobMappingBroker
{
public:
    bool IsCustomizedKnob(int) const override { return false; }
    const KnobMappingTable& GetPreampMapping() const override;
    const KnobMappingTable& GetPowerampMapping() const override;
    const KnobMappingTable& GetTonestackMapping() const override;
    const KnobMappingTable& GetReverbMapping() const override;
    const KnobMappingTable& GetNoisegateMapping() const override;
    const KnobMappingTable& GetCab2Mapping() const override;
};

struct DeviceKnobMappingBrokerFactory
{
    // The head tables for head and rack devices, the empty broker otherwise.
    static std::unique_ptr<DeviceKnobMappingBroker> Create(vlmhw::DeviceType type);
};
} // namespace VlmCustomCCHelper

namespace Head
{
// The head and rack devices' knobs; knob 6 is bound through the custom
// switch/knob list.
class DeviceKnobMappingBrokerHead : public VlmCustomCCHelper::ConcreteDeviceKnobMappingBroker
{
public:
    bool IsCustomizedKnob(int knob) const override { return knob == 6; }
    const VlmCustomCCHelper::KnobMappingTable& GetPreampMapping() const override;
    const VlmCustomCCHelper::KnobMappingTable& GetPowerampMapping() const override;
    const VlmCustomCCHelper::KnobMappingTable& GetTonestackMapping() const override;
    const VlmCustomCCHelper::KnobMappingTable& GetReverbMapping() const override;
    const VlmCustomCCHelper::KnobMappingTable& GetNoisegateMapping() const override;
    const VlmCustomCCHelper::KnobMappingTable& GetCab2Mapping() const override;
};
} // namespace Head

namespace vlmhw
{
// The device's numbering of its amplifier switches (10 cabinet simulation,
// 19 noise gate and 20 reverb are used by number).
enum Key_Id_t : int32_t
{
    E_KEY_SW_BRIGHT = 12,
    E_KEY_SW_VINTAGE = 14,
};

// The parameter the bright or vintage switch drives in a block; -1 when
// the switch or the block has none.
int GetSwitchParam(Fx_Id_t fx, Key_Id_t key);
} // namespace vlmhw
