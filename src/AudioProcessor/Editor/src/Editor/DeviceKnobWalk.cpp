// A head's knob turned: which block of the open amp and which of its
// parameters follow the knob, and the control value as that parameter's value.
#include "Editor/DeviceKnobWalk.h"

#include "DeviceIdTables.h"
#include "Editor/DeviceBlockRelay.h"
#include "Editor/VlmAudioEditor.h"
#include "ExternalDevice/DeviceFxId.h"
#include "ExternalDevice/KnobValues.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/SigPathModel.h"

#include <string>

namespace
{
using Broker = VlmCustomCCHelper::DeviceKnobMappingBroker;

// The knobs that switch a whole block rather than turn a parameter.
constexpr int kReverbSwitchKnob = 20;
constexpr int kNoisegateSwitchKnob = 28;
// Splits the MIDI range of 0 to 127 in two equal halves: 63 is still off, 64 is on.
constexpr int kSwitchOnFrom = 64;
const char* const kReverb = "mivo.reverb";
const char* const kNoisegate = "mivo.noisegate";
const char* const kCabinet = "mivo.cab2";

// A customised knob bound to the cabinet drives another cabinet block when
// the amp has no "mivo.cab2", in this order.
const struct
{
    const char* block;
    int parameter;
} kCabinetStandIns[] = {{"mivo.IRLoader", 5}, {"mivo.cab2celestion", 2}};

void notify(VlmAudioEditor& editor, const Json::Value& argument)
{
    const std::string script = vlm::page::notify("Remote.ParamChanged", argument);
    VLM_LOG(kVlmLogLog, "* * * * * will notify %s", script.c_str());
    editor.notifyPage(script);
}

// A switch knob: the block follows the control's upper or lower half, and the page hears of it.
void switchByKnob(VlmAudioEditor& editor, BlockModel* block, int value, Json::Value argument)
{
    const bool on = value >= kSwitchOnFrom;
    // The block is set only when the state flips, but the page is told of each turn, with the raw
    // control value: moving from 70 to 90 changes no state and still sends 90.
    if (block != nullptr && on != block->isActive())
        block->set("isActive", __VlmValue__<bool>(on), vlm::device::fromDeviceSender());
    argument["value"] = value;
    notify(editor, argument);
}

// Where one knob leads: the block's id, its parameter, the block itself.
struct Destination
{
    std::string blockId;
    // Stays -1 until a translation or the custom map supplies an index; the last step sets nothing
    // for -1.
    int parameter = -1;
    BlockModel* target = nullptr;
};

// An amp block found by its kind; false when its id is not the device's.
bool ampBlock(BlockModel* block, int knob, bool (Broker::*translate)(int, vlmhw::Fx_Id_t, int&) const,
              const Broker& knobs, Destination& to)
{
    to.target = block;
    // A missing block is not an error: the walk goes on with an empty id and no target, and sets
    // nothing at its end.
    if (block == nullptr)
        return true;
    to.blockId = block->getStr("id");
    const auto fx = vlm::device::fxIdOf(to.blockId);
    if (!fx)
    {
        VLM_LOG(kVlmLogError, "T3PassiveControlChanged, unknown fx id = %s", to.blockId.c_str());
        return false;
    }
    (knobs.*translate)(knob, static_cast<vlmhw::Fx_Id_t>(*fx), to.parameter);
    // The result of the translation is not tested here. A knob that maps to no parameter is left
    // to the checks of the caller.
    return true;
}
} // namespace

namespace vlm::device
{
// Works in three steps: the branches find the destination, the control value is converted, and the
// result is snapped and set. Noise gate and reverb knobs get their parameter only between the last
// two steps. Switch knobs finish inside their branch and return.
void applyKnobTurn(VlmAudioEditor& editor, const Broker& knobs, const KnobTurn& turn)
{
    if (editor.webview() == nullptr)
        return;
    SigPathModel& chain = editor.getProcessor()->getSigPathModel();
    const int knob = turn.knob;
    const int v = turn.value;
    Destination to;

    if (knobs.IsPreampKnob(knob))
    {
        if (!ampBlock(chain.getFirstPreampBlock(), knob, &Broker::TranslateKnobToPreampParam, knobs, to))
            return;
    }
    else if (knobs.IsPowerampKnob(knob))
    {
        if (!ampBlock(chain.getFirstPowerampBlock(), knob, &Broker::TranslateKnobToPowerampParam, knobs, to))
            return;
    }
    else if (knobs.IsTonestackKnob(knob))
    {
        to.blockId = "mivo.tonestack";
        to.target = chain.block(to.blockId);
        if (to.target != nullptr)
        {
            // Parameter 0 holds the tonestack type divided by 1000. Adding 0.5 rounds to the
            // nearest type, as a float product can fall just short of it: 0.002 gives about 2.0 +
            // 0.5, cut to 2. The type is needed because it decides which parameter a knob drives.
            const int tonestackType = static_cast<int>(to.target->paramValueForIndex(0) * 1000.0f + 0.5f);
            knobs.TranslateKnobToTonestackParam(knob, tonestackType, to.parameter);
        }
    }
    else if (knobs.IsReverbKnob(knob))
    {
        to.blockId = kReverb;
        to.target = chain.block(to.blockId);
        // The switch is a knob of its own, whatever control the map puts it on.
        if (knob == kReverbSwitchKnob && to.target != nullptr)
        {
            Json::Value argument(Json::objectValue);
            argument["block_id"] = kReverb;
            switchByKnob(editor, to.target, v, argument);
            return;
        }
    }
    else if (knobs.IsNoisegateKnob(knob))
    {
        to.blockId = kNoisegate;
        if (knob == kNoisegateSwitchKnob)
        {
            Json::Value argument(Json::objectValue);
            // The page knows the gate by this id, while the lookups in this function use
            // "mivo.noisegate".
            argument["block_id"] = "t3.noisegate";
            argument["is_switch"] = true;
            switchByKnob(editor, dynamic_cast<NoiseGateModel*>(chain.noisegate()), v, argument);
            return;
        }
    }
    else if (knobs.IsCab2Knob(knob))
    {
        to.blockId = kCabinet;
        to.target = chain.block(to.blockId);
        const auto fx = vlm::device::fxIdOf(to.blockId);
        if (!fx)
        {
            VLM_LOG(kVlmLogError, "T3PassiveControlChanged, unknown fx id = %s", to.blockId.c_str());
            return;
        }
        knobs.TranslateKnobToCab2Param(knob, static_cast<vlmhw::Fx_Id_t>(*fx), to.parameter);
    }
    else if (knobs.IsCustomizedKnob(knob))
    {
        // Without an entry in the custom map the knob has no destination, so the turn is ignored.
        if (!turn.custom)
            return;
        const auto& names = vlmhw::GetFxIdToStringTable();
        const auto name = names.find(turn.custom->dsp_block_id);
        if (name == names.end())
        {
            VLM_LOG(kVlmLogError, "T3PassiveControlChanged, unknown fx id = %d", turn.custom->dsp_block_id);
            return;
        }
        to.blockId = name->second;
        to.target = chain.block(to.blockId);
        to.parameter = turn.custom->dsp_param_index;
        if (to.target == nullptr && to.blockId == kCabinet)
            for (const auto& standIn : kCabinetStandIns)
                if (BlockModel* block = chain.block(standIn.block))
                {
                    // Id, parameter and block change together. A knob bound to parameter 3 of a
                    // missing "mivo.cab2" drives parameter 5 of "mivo.IRLoader", and the
                    // conversion below then uses that id and index.
                    to = {standIn.block, standIn.parameter, block};
                    break;
                }
    }

    // For the gate's and the reverb's own knobs the parameter is still -1 here, so their
    // conversion can depend only on the block id and the control value.
    float value = knobParameterValue(to.blockId, to.parameter, v);
    if (to.blockId == kNoisegate)
    {
        const auto fx = vlm::device::fxIdOf(to.blockId);
        if (!fx)
        {
            VLM_LOG(kVlmLogError, "Unknown fx id = %s", to.blockId.c_str());
            return;
        }
        knobs.TranslateKnobToNoisegateParam(knob, static_cast<vlmhw::Fx_Id_t>(*fx), to.parameter);
        to.target = dynamic_cast<NoiseGateModel*>(chain.noisegate());
        // The gate's page notice is sent from here, and only when the knob leads to a parameter.
        if (to.parameter != -1)
        {
            Json::Value argument(Json::objectValue);
            argument["block_id"] = "t3.noisegate";
            argument["param_index"] = to.parameter;
            argument["value"] = value;
            notify(editor, argument);
        }
    }
    if (to.blockId == kReverb)
    {
        const auto fx = vlm::device::fxIdOf(to.blockId);
        if (!fx)
        {
            VLM_LOG(kVlmLogError, "Unknown fx id = %s", to.blockId.c_str());
            return;
        }
        knobs.TranslateKnobToReverbParam(knob, static_cast<vlmhw::Fx_Id_t>(*fx), to.parameter);
        // This parameter has a conversion of its own, which starts again from the raw control
        // value and replaces the result above.
        if (to.parameter == 6)
            value = reverbTimeValue(v);
    }
    // The stops belong to one parameter, so snapping has to wait until the index is final.
    value = snapToStop(value, chain.GetParamStopAt(to.blockId, to.parameter));
    // Catches whatever found no destination, such as a knob that no branch claims, and an index
    // from the custom map that the block does not have.
    if (to.target != nullptr && to.parameter >= 0 && to.parameter < to.target->paramCount())
        to.target->setParamValueTo(value, to.parameter, vlm::device::fromDeviceSender());
}
} // namespace vlm::device
