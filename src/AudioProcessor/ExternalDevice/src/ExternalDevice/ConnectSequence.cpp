/*
 * Takes a newly connected device from its first version checks to a filled context, and answers
 * with the state the connection ends in. Versions are settled first, then the presets on the
 * device are migrated, and only after that are the slots and custom settings read. Results go into
 * the context as each step succeeds, so an early return leaves there what the earlier steps
 * stored. Slots are read through one guard, both for the migration and for the preset list.
 */
#include "ExternalDevice/ConnectSequence.h"

#include "BlockRequests.h"
#include "CustomMidiRequests.h"
#include "DeviceVersion.h"
#include "ExternalDevice/ConcretePresetMigrateDelegator.h"
#include "ExternalDevice/DevicePresetIcon.h"
#include "ExternalDevice/DevicePresetMigrator.h"
#include "ExternalDevice/HardwareDeviceContext.h"
#include "ExternalDevice/PresetConverterGuardProcess.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "PresetSlotRequests.h"
#include "SettingsRequests.h"
#include "firmware/FirmwareSessions.h"
#include "models/ConcreteDeviceModel.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

namespace
{
constexpr int kCabSimSwitchKey = 10;

std::string dottedVersion(const std::array<uint8_t, 4>& version)
{
    return GetStrVersion(version.data());
}

// A fresh dump folder for this connection; the folders of earlier ones go.
std::string makeDumpFolder(const ConnectSettings& settings, const Json::Value& header)
{
    const std::string root = ProductHelper::pathConcat(settings.documentsPath, "RemotePresetDump");
    const std::string folder = ProductHelper::pathConcat(root, ProductHelper::getUUID());
    std::error_code error;
    // Removes the whole root, so at most this connection's folder remains. A failure here is not
    // checked, as the error code is reused by the next call.
    std::filesystem::remove_all(root, error);
    if (!std::filesystem::create_directories(folder, error))
    {
        VLM_LOG(kVlmLogError, "createDirectory: %s", folder.c_str());
        VLM_LOG(kVlmLogError, "Error Message: %s", error.message().c_str());
        // The path is returned even though the folder could not be made: a missing dump folder is
        // logged but does not by itself stop the connection.
        return folder;
    }
    ProductHelper::writeJsonToFile(header, ProductHelper::pathConcat(folder, "header.json"));
    return folder;
}

// Steps 6 and 7: the device firmware against the shipped image.
DeviceState compareWithImage(const tagFirmwareInfo& info, const std::string& imagePath)
{
    uint8_t image[4] = {0, 0, 0, 0};
    if (!GetFwVersionFromBinary(imagePath, image))
    {
        // No image shipped (or unreadable): comparing with 0.0.0.0 would call
        // every device newer than the application.
        VLM_LOG(kVlmLogError, "Init VlmDeviceManager, no readable firmware image at %s, firmware checks skipped",
                imagePath.c_str());
        return Connected;
    }
    if (DeviceSession::CompareVersion(info.firmwareVersion.data(), image, 4) == -1)
        return FirmwareExpired;
    if (DeviceSession::CompareVersion(info.firmwareVersion.data(), image, 2) == 1)
        return AppExpired;
    return Connected;
}

// Step 10: the on-device migration, reading slots through the guard; a slot
// that does not decode cleanly fails it before anything is backed up.
bool migrate(vlmhw::DeviceModel& model, const PresetConverterGuard& guard,
             const vlmhw::VlmBinaryPresetConverter& converter)
{
    // No exception leaves this function: a throw from the reader, the delegator or the policy is
    // logged and becomes false, which the caller turns into Failed.
    try
    {
        vlmhw::PresetSlotReader reader = [&](int type, int index) {
            Json::Value document =
                guard.GetPreset(model, converter, static_cast<std::size_t>(type), static_cast<std::size_t>(index));
            // The guard marks a damaged slot with this member; the migration gets null instead, so
            // it cannot mistake the substitute for a real preset.
            return document.isMember("isCorrupted") ? Json::Value() : document;
        };
        auto policy = vlmhw::DevicePresetMigratorFactory().Create(
            model, std::make_unique<ConcretePresetMigrateDelegator>(), std::move(reader));
        return policy != nullptr && policy->Migrate();
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "MigrateHardwarePreset error, an exception has been caught, what=%s", error.what());
    }
    catch (...)
    {
        VLM_LOG(kVlmLogError, "MigrateHardwarePreset error, an unknow exception has been caught");
    }
    return false;
}
} // namespace

ConnectSettings ConnectSettings::Application()
{
    ConnectSettings settings;
    settings.resourcesPath = ProductHelper::bundlePath();
    settings.documentsPath = MivoAmp2HelperInstance().docPath();
    settings.decodeHelper = ProductHelper::pathConcat(settings.resourcesPath, "PresetDecodeHelper");
    return settings;
}

// With 3 types and 4 models on a device without its own coordinates, the last position is type 2,
// model 3, so type byte 3 is off the grid. A model that reports no types or no models has no grid,
// and every position is off it.
bool IsOffPresetGrid(const vlmhw::DeviceModel& model, int typeByte, int modelByte)
{
    const int models = model.GetPresetModelCount();
    const int types = model.GetPresetTypeCount();
    if (models <= 0 || types <= 0)
        return true;
    // The last position in the device's own coordinates bounds its grid.
    int lastModel = models - 1;
    int lastType = types - 1;
    // A concrete model may number its positions differently, so its own mapping of the last
    // position replaces the plain counts.
    if (const auto* concrete = dynamic_cast<const vlmhw::ConcreteDeviceModel*>(&model))
        concrete->ModelTypeToDeviceModelType(models - 1, types - 1, lastModel, lastType);
    return typeByte < 0 || modelByte < 0 || typeByte > lastType || modelByte > lastModel;
}

DeviceState RunConnectSequence(HardwareDeviceContext& context, const ConnectSettings& settings)
{
    const std::shared_ptr<vlmhw::DeviceModel> model = context.LockModel();
    if (model == nullptr)
        return Failed;

    const std::string imagePath = ProductHelper::pathConcat(
        settings.resourcesPath,
        std::vector<std::string>{"BundleFW", model->GetDeviceType() == vlmhw::kDeviceTypeMini ? "mini" : "head",
                                 "T3APWithChecksum.bin"});
    // Stored before the first verdict, so the context has the image path even when the device is
    // in bootloader mode or its firmware is expired.
    context.SetBundleFWPath(imagePath);

    if (model->IsBootloaderMode())
        return Bootloader;

    DownloadFirmwareVersionSession firmware;
    if (!model->PerformDeviceSession(firmware))
        return Failed;
    const tagFirmwareInfo info = firmware.GetFirmwareInfo();
    // Kept before the comparison, so the device's version can still be read from the context after
    // an expired verdict.
    context.SetFirmwareInfo(info);
    if (const DeviceState verdict = compareWithImage(info, imagePath); verdict != Connected)
        return verdict;

    if (context.GetSerialNumber().empty())
        return Failed;

    DownloadMidiVersionSession protocol;
    protocol.SetTimeout(DeviceTimings::millis(settings.timings.protocolVersionTimeout));
    if (!model->PerformDeviceSession(protocol))
        return Failed;
    // The application's version is on the left here, the reverse of the image check: 1 means the
    // device speaks an older protocol than the application, -1 a newer one.
    const int protocolOrder = DeviceSession::CompareVersion(model->GetMidiVersion(), protocol.GetResult().data(), 4);
    if (protocolOrder == 1)
        return FirmwareExpired;
    if (protocolOrder == -1)
        return AppExpired;

    // The converter and the guard come before the migration, which reads
    // every slot through the guard too.
    const auto converter = model->GetBinaryPresetConverter();
    if (converter == nullptr)
        return Failed;
    Json::Value header(Json::objectValue);
    header["hw_sn"] = context.GetSerialNumber();
    header["firmware"] = dottedVersion(info.firmwareVersion);
    // The folder is made while the arguments are evaluated, so it is there, where it could be
    // made, before the guard reads its first slot.
    const PresetConverterGuardProcess guard(makeDumpFolder(settings, header), header, settings.decodeHelper,
                                            settings.timings.decodeTimeout);

    // Must come before the slots are read for the list, or the list would hold the documents from
    // before the migration.
    if (!migrate(*model, guard, *converter))
        return Failed;

    std::vector<Json::Value> presets;
    const int types = model->GetPresetTypeCount();
    const int models = model->GetPresetModelCount();
    bool complete = true;
    for (int type = 0; type < types && complete; ++type)
        for (int index = 0; index < models && complete; ++index)
        {
            Json::Value document =
                guard.GetPreset(*model, *converter, static_cast<std::size_t>(type), static_cast<std::size_t>(index));
            // Only a null document counts as not given. A slot marked isCorrupted is kept in the
            // list here, unlike in the migration.
            if (document.isNull())
            {
                // One slot the device did not give fails the connection by the count below.
                presets.clear();
                // Ends both loops, since each tests this flag; no further slot is asked for.
                complete = false;
                continue;
            }
            document["icon"] = MakeDevicePresetIcon(document["data"], document["meta"], document["template"]);
            presets.push_back(std::move(document));
        }
    // With 3 types and 4 models, a slot count of 12 needs all 12 documents; the cleared list has 0
    // and fails.
    if (presets.size() != static_cast<size_t>(model->GetPresetSlotCount()))
    {
        VLM_LOG(kVlmLogError, "Init VlmDeviceManager error, preset list count is: %ld, %ld is expected",
                static_cast<long>(presets.size()), static_cast<long>(model->GetPresetSlotCount()));
        return Failed;
    }
    context.SetPresetList(std::move(presets));

    // These three downloads are required: any one failing fails the connection, though lists
    // already stored stay in the context.
    std::vector<CustomCCData> customCC;
    if (!model->DownloadCustomCC(customCC))
        return Failed;
    context.SetCustomCCList(std::move(customCC));
    std::vector<CustomPCData> customPC;
    if (!model->DownloadCustomPC(customPC))
        return Failed;
    context.SetCustomPCList(std::move(customPC));
    DownloadCustomSwitchKnobSession switches;
    if (!model->PerformDeviceSession(switches))
        return Failed;
    context.SetCustomSwitchKnobList(switches.GetResult());

    // Cleared first, so a device that does not answer the query leaves the switch off rather than
    // at an earlier value. Unlike the downloads above, a failure here does not end the connection.
    context.SetCabSim(false);
    GetSwitchOnOffSession cabSim(kCabSimSwitchKey);
    if (model->PerformDeviceSession(cabSim))
        context.SetCabSim(cabSim.GetResult() != 0);

    // Also optional: if the position cannot be read it is left alone, and the outcome of moving
    // the device back is not checked.
    GetCurrentPresetSlotSession position;
    if (model->PerformDeviceSession(position) && IsOffPresetGrid(*model, position.GetType(), position.GetModel()))
    {
        SetToHwPresetPositionSession back;
        model->PerformDeviceSession(back);
    }
    return Connected;
}
