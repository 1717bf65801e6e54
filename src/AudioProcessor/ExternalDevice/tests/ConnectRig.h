#pragma once

#include "ExternalDevice/HardwareDeviceContext.h"
#include "FirmwareImageMaker.h"
#include "RecordingDelegation.h"
#include "ScopedTempHome.h"
#include "SimulatedDeviceLink.h"
#include "models/DeviceModelFactory.h"

#include <filesystem>
#include <fstream>

// A simulated device that speaks a protocol this program accepts, its model,
// and the folders and helper of a connect sequence in a temporary home.
struct ConnectRig
{
    static SimulatedDeviceConfig Accepted(SimulatedDeviceConfig config)
    {
        config.protocolVersion = {2, 0, 0, 0};
        return config;
    }

    // linkTimings: the link's own waits; a device silent on purpose is given
    // the silent ones, so that its unanswered request costs no fault's wait.
    explicit ConnectRig(SimulatedDeviceConfig config = Accepted(SimulatedDeviceConfig::Head()),
                        DeviceTimings linkTimings = SimulatedDeviceLink::ShortTimings())
        : link(config, linkTimings), kind(config.kind)
    {
        vlmhw::DeviceLinkPtr owned(link.link.release());
        model = std::shared_ptr<vlmhw::DeviceModel>(vlmhw::DeviceModelFactory::Create(owned));
        settings.timings = SimulatedDeviceLink::ShortTimings();
        settings.resourcesPath = (home.path() / "resources").string();
        settings.documentsPath = (home.path() / "documents").string();
        settings.decodeHelper = PRESET_DECODE_HELPER_PATH;
    }
    ~ConnectRig() { model.reset(); } // before the simulated ports

    // The firmware image the application ships for this kind of device.
    void ShipImage(std::array<uint8_t, 4> version)
    {
        FirmwareImageRecipe recipe;
        recipe.name = kind == SimulatedDeviceKind::Mini ? "T3MN" : "T3H";
        recipe.firmwareVersion = version;
        const std::vector<uint8_t> image = MakeFirmwareImage(recipe);
        const std::filesystem::path folder = std::filesystem::path(settings.resourcesPath) / "BundleFW"
                                             / (kind == SimulatedDeviceKind::Mini ? "mini" : "head");
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "T3APWithChecksum.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }

    // A stand-in decoding helper with this shell script body.
    void StandInHelper(const std::string& body)
    {
        const std::filesystem::path path = home.path() / "stand-in-helper";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        settings.decodeHelper = path.string();
    }

    // Runs a connect sequence on a new context.
    DeviceState Connect()
    {
        context = std::make_shared<HardwareDeviceContext>(model);
        context->Init(settings);
        return context->GetDeviceState();
    }

    std::filesystem::path DumpRoot() const
    {
        return std::filesystem::path(settings.documentsPath) / "RemotePresetDump";
    }

    ScopedTempHome home;
    SimulatedDeviceLink link;
    SimulatedDeviceKind kind;
    std::shared_ptr<vlmhw::DeviceModel> model;
    ConnectSettings settings;
    std::shared_ptr<HardwareDeviceContext> context;
};
