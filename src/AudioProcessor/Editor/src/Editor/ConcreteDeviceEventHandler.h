#pragma once

#include "ChainCommands/CommandWorkers.h"
#include "DeviceKnobMapping.h"
#include "Editor/DeviceEventHandler.h"
#include "ExternalDevice/DeviceNotice.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class EditorDeviceLink;
class HardwareDeviceContext;

namespace vlm
{
// What both device kinds share. Events arrive on the MIDI input thread and
// are handled one at a time: decoded there, while every change of the
// documents and every page notice is posted to the message thread in
// arrival order, where all other document changes happen.
class ConcreteDeviceEventHandler : public DeviceEventHandler
{
public:
    // Throws std::logic_error when the device type has no knob mapping.
    ConcreteDeviceEventHandler(const std::shared_ptr<vlmhw::DeviceModel>& model, VlmAudioEditor& editor);
    ~ConcreteDeviceEventHandler() override;

    void OnPassiveEvent(const vlmhw::DeviceModel& model, const std::vector<uint8_t>& bytes) final;
    void OnUnexpectedSysExEvent(const vlmhw::DeviceModel&, const std::vector<uint8_t>&) final {}

protected:
    using Device = std::shared_ptr<HardwareDeviceContext>;
    using Knobs = std::shared_ptr<const VlmCustomCCHelper::DeviceKnobMappingBroker>;

    virtual void OnControlChanged(int control, int value, const Device& device) = 0;
    virtual void OnProgramChanged(int program, const Device& device) = 0;
    virtual void OnPassiveSysExMessage(const device::DeviceNotice& notice, const Device& device) = 0;

    // The program change handling and the notices both kinds know.
    void handleProgramChange(int program, const Device& device);
    void handleNotice(const device::DeviceNotice& notice, const Device& device);
    // Runs `apply` on the message thread, after everything posted before it,
    // while the editor exists.
    void onMessageThread(std::function<void(VlmAudioEditor&)> apply) const;
    const Knobs& knobs() const { return mapping; }

private:
    Knobs mapping;
    std::shared_ptr<EditorDeviceLink> link;
    VlmAudioEditor& editor;
    std::weak_ptr<vlmhw::DeviceModel> model;
    std::mutex lock;
    // The reloads of presets saved on the device.
    CommandWorkers workers;
};

// Heads and racks: knobs, switches, program changes and notices.
class HeadDeviceEventHandler : public ConcreteDeviceEventHandler
{
public:
    using ConcreteDeviceEventHandler::ConcreteDeviceEventHandler;

protected:
    void OnControlChanged(int control, int value, const Device& device) override;
    void OnProgramChanged(int program, const Device& device) override;
    void OnPassiveSysExMessage(const device::DeviceNotice& notice, const Device& device) override;
};

// Minis: notices, and their block value reports.
class HeadMiniDeviceEventHandler : public ConcreteDeviceEventHandler
{
public:
    using ConcreteDeviceEventHandler::ConcreteDeviceEventHandler;

protected:
    void OnControlChanged(int, int, const Device&) override {}
    void OnProgramChanged(int, const Device&) override {}
    void OnPassiveSysExMessage(const device::DeviceNotice& notice, const Device& device) override;

private:
    void handleBlockParameter(const device::DeviceNotice& notice);
};
} // namespace vlm
