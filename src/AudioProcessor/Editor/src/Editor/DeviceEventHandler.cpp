// The device's own messages: decoded on the MIDI input thread, applied to the
// open amp and told to the page on the message thread.
#include "Editor/ConcreteDeviceEventHandler.h"

#include "DeviceIdTables.h"
#include "Editor/DeviceBlockRelay.h"
#include "Editor/DeviceKnobWalk.h"
#include "Editor/EditorDeviceLink.h"
#include "Editor/VlmAudioEditor.h"
#include "ExternalDevice/DeviceFxId.h"
#include "ExternalDevice/HardwareDeviceContext.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "IPC/VlmIPCPipeServer.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/SigPathModel.h"
#include "VlmSysEx.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace
{
// The keys of the device's switch notices.
constexpr int32_t kCabSimKey = 10;
constexpr int32_t kNoisegateKey = 19;
constexpr int32_t kReverbKey = 20;
// Every entry of the maps the events read belongs to the first group.
constexpr uint8_t kGroup = 1;

// The value as the device's switch sets it, without sending it back.
void setActive(BlockModel& block, bool active)
{
    // The tag makes the change listener of a relayed block tell the page without uploading the
    // state, so the device does not get its own switch back.
    block.set("isActive", __VlmValue__<bool>(active), vlm::device::fromDeviceSender());
}

// The index must lie in the block: with five parameters, 0 to 4 pass and 5 is dropped. The value
// is only checked for being finite, not for lying in the parameter's range.
void setParameter(BlockModel& block, int index, float value)
{
    // The device's bytes are untrusted: no parameter outside the block, no
    // value that is not a number.
    if (index < 0 || index >= block.paramCount() || !std::isfinite(value))
        return;
    // This call takes the value first and the index second, the reverse of this function's own
    // order.
    block.setParamValueTo(value, index, vlm::device::fromDeviceSender());
}

SigPathModel& openChain(VlmAudioEditor& editor)
{
    return editor.getProcessor()->getSigPathModel();
}

// Null both when the chain has no gate and when its gate is of another class, so each caller
// checks the result.
NoiseGateModel* noiseGateOf(SigPathModel& chain)
{
    return dynamic_cast<NoiseGateModel*>(chain.noisegate());
}

std::shared_ptr<HardwareDeviceContext> connectedDevice()
{
    // Null when no device is connected or when the context is not a hardware one. The shared
    // pointer keeps the context alive in work queued for later.
    const std::shared_ptr<DeviceContext> device = VlmDeviceManager::GetDeviceContext();
    return VlmDeviceManager::IsDeviceConnecting(device) ? std::dynamic_pointer_cast<HardwareDeviceContext>(device)
                                                        : nullptr;
}

// A switch the device flipped: bright (12) or vintage (14) of the first
// preamp or power amp block.
void applyAmpSwitch(SigPathModel& chain, int32_t key, int value)
{
    // Every key but the bright one counts as vintage here, so the caller must let only these two
    // keys through.
    const bool bright = key == vlmhw::E_KEY_SW_BRIGHT;
    BlockModel* block = bright ? chain.getFirstPreampBlock() : chain.getFirstPowerampBlock();
    if (block == nullptr)
        return;
    const std::string id = block->getStr("id");
    const auto fx = vlm::device::fxIdOf(id);
    if (!fx)
    {
        if (bright)
            VLM_LOG(kVlmLogError, "HandlePassiveSysExMessage(E_KEY_SW_BRIGHT), unknown fx id = %s", id.c_str());
        else
            VLM_LOG(kVlmLogError, "HandlePassiveSysExMessage(E_KEY_SW_VINTAGE), unknown fx id = %s", id.c_str());
        return;
    }
    // Which parameter a switch moves depends on the amp, hence the lookup by fx id and key. The
    // result -1 means that this amp has no such switch, and the block stays as it is.
    const int parameter = vlmhw::GetSwitchParam(static_cast<vlmhw::Fx_Id_t>(*fx), static_cast<vlmhw::Key_Id_t>(key));
    if (parameter == -1)
        return;
    // These two amps count their vintage switch the other way round.
    const bool inverted = !bright && (*fx == vlmhw::FX_CRUNCHPOWERAMP || *fx == vlmhw::FX_GLASSYPOWERAMP);
    // For the two inverted amps a vintage value of 1 becomes 1 ^ 1 = 0 and is set as 0.0f; for
    // another power amp the same 1 is set as 1.0f. The bright switch is never inverted.
    setParameter(*block, parameter, static_cast<float>(inverted ? value ^ 1 : value));
}

// Runs on the message thread, since it changes the model and notifies the page. A key that matches
// none of the branches has no effect.
void applySwitch(VlmAudioEditor& editor, HardwareDeviceContext& device, int32_t key, int value)
{
    SigPathModel& chain = openChain(editor);
    if (key == kCabSimKey)
    {
        // An amp may hold its cabinet in either of two blocks. If both are there, only the first
        // one found is switched.
        BlockModel* cabinet = chain.block("mivo.cab2");
        if (cabinet == nullptr)
            cabinet = chain.block("mivo.IRLoader");
        if (cabinet == nullptr)
        {
            VLM_LOG(kVlmLogError, "HandlePassiveSysExMessage(ACT_NOTIFICATION), invalid block");
            return;
        }
        const std::string id = cabinet->getStr("id");
        // The id is checked before anything changes, so an unknown cabinet leaves both the device
        // context and the block as they were.
        if (!vlm::device::fxIdOf(id))
        {
            VLM_LOG(kVlmLogError, "HandlePassiveSysExMessage(ACT_NOTIFICATION), unknown fx id = %s", id.c_str());
            return;
        }
        // The context and the block get the same state, and any value but 0 counts as on for both.
        device.SetCabSim(value != 0);
        setActive(*cabinet, value != 0);
    }
    else if (key == vlmhw::E_KEY_SW_BRIGHT || key == vlmhw::E_KEY_SW_VINTAGE)
        applyAmpSwitch(chain, key, value);
    else if (key == kNoisegateKey)
    {
        // Only 1 turns the gate on; any other value turns it off.
        if (NoiseGateModel* gate = noiseGateOf(chain))
            setActive(*gate, value == 1);
        // This stands outside the test for the gate, so the page gets the raw value even when the
        // chain has no gate to set.
        Json::Value argument(Json::objectValue);
        argument["value"] = value;
        editor.notifyPage(vlm::page::notify("Remote.NoisegateSwitched", argument));
    }
    else if (key == kReverbKey)
    {
        BlockModel* reverb = chain.block("mivo.reverb");
        if (reverb == nullptr)
            return;
        // The block is set only on a real change, which spares the listeners a repeated notice. A
        // value other than 0 or 1 leaves the block alone, yet the page is still told of it below.
        if (value == 0 && reverb->isActive())
            setActive(*reverb, false);
        else if (value == 1 && !reverb->isActive())
            setActive(*reverb, true);
        Json::Value argument(Json::objectValue);
        argument["value"] = value;
        editor.notifyPage(vlm::page::notify("Remote.ReverbSwitched", argument));
    }
}
} // namespace

namespace vlm
{
std::unique_ptr<DeviceEventHandler> DeviceEventHandlerFactory::Create(const std::shared_ptr<vlmhw::DeviceModel>& model,
                                                                      VlmAudioEditor* editor)
{
    if (editor == nullptr)
    {
        VLM_LOG(kVlmLogError, "DeviceEventHandlerFactory::Create, a_owner should not be nullptr");
        return nullptr;
    }
    // A missing model gives null without an error line, unlike the two logged failures.
    if (model == nullptr)
        return nullptr;
    const vlmhw::DeviceType type = model->GetDeviceType();
    if (type == vlmhw::kDeviceTypeMini)
        return std::make_unique<HeadMiniDeviceEventHandler>(model, *editor);
    if (type == vlmhw::kDeviceTypeHead)
        return std::make_unique<HeadDeviceEventHandler>(model, *editor);
    VLM_LOG(kVlmLogError, "DeviceEventHandlerFactory::Create, unknown device type = %d", type);
    return nullptr;
}

// ---- what both kinds share ----

ConcreteDeviceEventHandler::ConcreteDeviceEventHandler(const std::shared_ptr<vlmhw::DeviceModel>& model,
                                                       VlmAudioEditor& editor)
    : mapping(VlmCustomCCHelper::DeviceKnobMappingBrokerFactory::Create(model->GetDeviceType())),
      link(editor.deviceRelayLink()), editor(editor), model(model)
{
    // Throwing before the registration matters: the destructor does not run for an object whose
    // constructor threw, so the model would be left with a dangling delegate.
    if (mapping == nullptr)
        throw std::logic_error("Invalid CC mapping broker");
    model->RegisterEventDelegate(this);
}

ConcreteDeviceEventHandler::~ConcreteDeviceEventHandler()
{
    // Waits for an event in progress; none starts after.
    if (const auto registered = model.lock())
        registered->UnregisterEventDelegate(this);
    // The workers end after the unregistering, because an event still in progress could start
    // another one.
    workers.endAll();
}

void ConcreteDeviceEventHandler::OnPassiveEvent(const vlmhw::DeviceModel&, const std::vector<uint8_t>& bytes)
{
    // The flag is tested before the lock is taken, so events that are switched off never wait for
    // one in progress.
    if (!editor.deviceEventsEnabled || bytes.empty())
        return;
    // Events are handled one at a time; slow work therefore goes to a worker or the message
    // thread.
    std::lock_guard<std::mutex> scope(lock);
    const Device device = connectedDevice();
    if (device == nullptr)
        return;
    // The low half of a MIDI status byte is the channel, which does not matter here: 0xB3 & 0xF0
    // gives 0xB0, a control change on any channel.
    const uint8_t status = bytes[0] & 0xF0;
    if (status == 0xB0)
    {
        // A control change needs two data bytes after the status; a shorter message is dropped
        // rather than read past its end. The masks keep both numbers within 0 to 127.
        if (bytes.size() >= 3)
            OnControlChanged(bytes[1] & 0x7F, bytes[2] & 0x7F, device);
    }
    else if (status == 0xC0)
    {
        // A program change has a single data byte, so two bytes are enough.
        if (bytes.size() >= 2)
            OnProgramChanged(bytes[1] & 0x7F, device);
    }
    else if (VlmSysEx::IsVlmSysEx(bytes.data(), static_cast<int>(bytes.size())))
        OnPassiveSysExMessage(device::decodeNotice(bytes.data(), static_cast<int>(bytes.size())), device);
}

void ConcreteDeviceEventHandler::onMessageThread(std::function<void(VlmAudioEditor&)> apply) const
{
    // The callback holds the shared link and not the handler, which may be gone by the time it
    // runs. Once the link is closed, with() drops the call.
    juce::MessageManager::callAsync([target = link, apply = std::move(apply)] {
        if (target != nullptr)
            target->with(apply);
    });
}

void ConcreteDeviceEventHandler::handleProgramChange(int program, const Device& device)
{
    int type = 0;
    int model = 0;
    // A program that the device's map does not translate ends here, before anything is queued.
    if (!device->TranslatePCToTypeModel(kGroup, static_cast<uint8_t>(program), type, model))
        return;
    onMessageThread([type, model](VlmAudioEditor& editor) {
        if (editor.webview() == nullptr)
            return;
        // The amp is looked up when the callback runs, so the comparison is with the amp open at
        // that moment and not with the one open when the message came in.
        Amp2Model& amp = *editor.getProcessor()->GetAppModel().project()->amp2();
        // The page loads the preset the device picked, unless it is the open one.
        const bool otherType = amp.hasProperty("type") && amp.getInt("type") != type;
        // A property the amp lacks does not count as different. With type 1 and model 2 open, a
        // pick of type 1 and model 3 differs in the model alone, and that is enough to notify the
        // page.
        const bool otherModel = amp.hasProperty("model") && amp.getInt("model") != model;
        if (!otherType && !otherModel)
            return;
        Json::Value slot(Json::objectValue);
        slot["type"] = type;
        slot["model"] = model;
        editor.notifyPage(vlm::page::notify("Remote.PresetChanged", slot));
        editor.notifyPage(vlm::page::postMessage("PreviewStopped"));
    });
}

void ConcreteDeviceEventHandler::handleNotice(const device::DeviceNotice& notice, const Device& device)
{
    switch (notice.kind)
    {
    case device::NoticeKind::PresetSaved:
    {
        const int slot = notice.slot;
        // Slots count from 0: on a device with eight slots, 7 passes and 8 is refused.
        if (slot >= static_cast<int>(device->GetPresetSlotCount()))
        {
            VLM_LOG(kVlmLogError, "HandlePassiveSysExMessage, preset slot %d is not on the device", slot);
            return;
        }
        // The reload asks the device for the whole preset: not on the MIDI thread.
        workers.start("DevicePresetSaved", [target = link, device, slot] {
            // The preset list is read only after this has succeeded, so that it includes what was
            // just saved.
            if (!device->SyncDevicePreset(static_cast<std::size_t>(slot)))
            {
                VLM_LOG(kVlmLogError, "HandlePassiveSysExMessage, SyncDevicePreset failed");
                return;
            }
            const std::vector<Json::Value> presets = device->GetPresetList();
            // The list is a separate copy and may be shorter than the slot count tested earlier,
            // so the index is checked again before it is used.
            if (static_cast<std::size_t>(slot) >= presets.size())
                return;
            Json::Value param(Json::objectValue);
            for (const char* part : {"data", "meta", "template"})
                param[part] = presets[static_cast<std::size_t>(slot)][part];
            // Capturing param by reference works because with() runs the call on this thread
            // before it returns.
            target->with([&param](VlmAudioEditor& editor) {
                editor.notifyPage(vlm::page::notify("Remote.PresetSaved"));
                // The page gets the bare notice, while the command socket gets the preset's three
                // parts with it, and only if its server exists.
                if (editor.GetIPCServer() != nullptr)
                    editor.broadcastNotice("Remote.PresetSaved", param);
            });
        });
        return;
    }
    // A preset switch reported by SysEx takes the same path as a MIDI program change.
    case device::NoticeKind::PresetSwitched: handleProgramChange(notice.program, device); return;
    case device::NoticeKind::Switch:
        // The captured device pointer keeps the context alive until the message thread has applied
        // the switch.
        onMessageThread([device, key = notice.key, value = notice.value](VlmAudioEditor& editor) {
            applySwitch(editor, *device, key, value);
        });
        return;
    case device::NoticeKind::BlockParameter:
    case device::NoticeKind::None: return;
    }
}

// ---- heads and racks ----

void HeadDeviceEventHandler::OnControlChanged(int control, int value, const Device& device)
{
    device::KnobTurn turn;
    turn.control = control;
    turn.value = value;
    // The device's maps are read now and kept in the turn, so the queued callback works with the
    // mapping in force when the knob moved.
    turn.knob = knobs()->GetKnob(device->GetCustomCCList(), kGroup, static_cast<uint8_t>(control));
    const std::vector<CustomSwitchKnobData> custom = device->GetCustomSwitchKnobList();
    if (!custom.empty())
        turn.custom = custom.front();
    onMessageThread(
        [mapping = knobs(), turn](VlmAudioEditor& editor) { device::applyKnobTurn(editor, *mapping, turn); });
}

void HeadDeviceEventHandler::OnProgramChanged(int program, const Device& device)
{
    handleProgramChange(program, device);
}

void HeadDeviceEventHandler::OnPassiveSysExMessage(const device::DeviceNotice& notice, const Device& device)
{
    // Block value reports are the minis'.
    if (notice.kind != device::NoticeKind::BlockParameter)
        handleNotice(notice, device);
}

// ---- minis ----

void HeadMiniDeviceEventHandler::OnPassiveSysExMessage(const device::DeviceNotice& notice, const Device& device)
{
    if (notice.kind == device::NoticeKind::BlockParameter)
        handleBlockParameter(notice);
    else
        handleNotice(notice, device);
}

void HeadMiniDeviceEventHandler::handleBlockParameter(const device::DeviceNotice& notice)
{
    const auto& names = vlmhw::GetFxIdToStringTable();
    const auto name = names.find(notice.fx);
    // An fx id without a block name, or a value that is not finite, is dropped before anything is
    // queued, so the page's JSON below never holds such a value.
    if (name == names.end() || !std::isfinite(notice.parameterValue))
        return;
    onMessageThread([notice, block = name->second](VlmAudioEditor& editor) {
        // The open amp's chain, whichever amp is open now.
        SigPathModel& chain = openChain(editor);
        if (notice.fx == vlmhw::FX_NOISEGATE)
        {
            if (editor.webview() == nullptr)
            {
                VLM_LOG(kVlmLogError,
                        "HeadMiniDeviceEventHandler::HandleNoisegateSysExMessage, view should not be nullptr");
                return;
            }
            // The page is told below whether or not the gate took the value.
            if (NoiseGateModel* gate = noiseGateOf(chain))
                setParameter(*gate, notice.index, notice.parameterValue);
            Json::Value argument(Json::objectValue);
            argument["block_id"] = "t3.noisegate";
            argument["param_index"] = notice.index;
            argument["value"] = notice.parameterValue;
            editor.notifyPage(vlm::page::notify("Remote.ParamChanged", argument));
            return;
        }
        // No page notice is sent here: setting the parameter triggers the block's change listener,
        // which tells the page. A report for a block the open chain lacks is dropped.
        if (BlockModel* target = chain.block(block))
            setParameter(*target, notice.index, notice.parameterValue);
    });
}
} // namespace vlm
