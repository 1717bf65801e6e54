// "UpdateFirmware": an image from the page's https address or the
// application's own file, checked, then flashed with detection held off.
#include "Remote/RemoteNativeCommandHandler.h"
#include "Remote/RemoteParams.h"

#include "ExternalDevice/HardwareDeviceContext.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/CommandParams.h"
#include "NativeCommandHandler/PageScript.h"
#include "Update/HttpFetcher.h"
#include "Webview/IWebview.h"
#include "firmware/FirmwareImageCheck.h"
#include "firmware/FirmwareSessions.h"

#include <algorithm>
#include <climits>

namespace
{
// Carries 0 to 99 while the image is being flashed, then one closing value: 100 for success or -1
// for failure.
const char* const kProgress = "Remote.FirmwareUpdateProgress";

// What the update's callbacks work with; lives on the worker's stack.
struct FlashRun
{
    // Borrowed pointers: runFirmwareUpdate holds the shared device for as long as the callbacks
    // can run.
    HardwareDeviceContext* device = nullptr;
    IWebview* page = nullptr;
    CommandWorkers* workers = nullptr;
    std::chrono::milliseconds switchWait{0};
};

// Waits the whole switchWait, drops the connection, then tries to open the device up to ten times
// with a tenth of the wait after each failed try. With the default 5000 ms that is 5 s, then ten
// tries 500 ms apart, so about 10 s of waiting before it gives up.
bool switchToBootloader(VlmDevice*, FirmwareUpdateSession*, void* user)
{
    auto* run = static_cast<FlashRun*>(user);
    if (!run->workers->pause(run->switchWait))
        return false;
    run->device->Close();
    // A device slow to come back gets a few more looks.
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        if (run->device->Open())
            return true;
        // A pause that answers false ends the tries at once, and the session sees a failed switch.
        if (!run->workers->pause(run->switchWait / 10))
            return false;
    }
    return false;
}

// Only waits. Nothing is reopened here, because runFirmwareUpdate rebuilds the connection once
// Perform has returned.
bool switchToFirmware(VlmDevice*, FirmwareUpdateSession*, void* user)
{
    auto* run = static_cast<FlashRun*>(user);
    return run->workers->pause(run->switchWait);
}

void showProgress(VlmDevice*, FirmwareUpdateSession*, int percent, void* user)
{
    // 100 and -1 belong to the end of the whole update.
    static_cast<FlashRun*>(user)->page->evaluateScript(vlm::page::notify(kProgress, std::clamp(percent, 0, 99)));
}

// The largest image the user's settings document allows: a positive whole
// number of bytes, the default when the key is absent or holds anything else.
std::size_t maxImageBytes(const Json::Value& settings)
{
    const Json::Value& cap = vlm::commands::member(settings, FirmwareSettings::kMaxImageBytesKey);
    // An absent key is the normal case and is not logged; only a value of the wrong kind is.
    if (cap.isNull())
        return FirmwareSettings::kDefaultMaxImageBytes;
    // Negative numbers, fractions and text fail isUInt64; zero passes it and needs its own test.
    if (!cap.isUInt64() || cap.asUInt64() == 0)
    {
        VLM_LOG(kVlmLogError, "%s is not a positive whole number of bytes, using the default",
                FirmwareSettings::kMaxImageBytesKey);
        return FirmwareSettings::kDefaultMaxImageBytes;
    }
    // libcurl takes the limit as a long.
    return static_cast<std::size_t>(std::min<Json::UInt64>(cap.asUInt64(), LONG_MAX));
}

bool fetchImage(const std::string& url, const FirmwareSettings& settings, std::size_t cap, std::vector<uint8_t>& image)
{
    vlm::update::CurlHttpFetcher::Limits limits;
    limits.connectSeconds = settings.connectSeconds;
    limits.documentSeconds = settings.transferSeconds;
    // The cast cannot overflow, since maxImageBytes returns at most LONG_MAX.
    limits.maxDocumentBytes = static_cast<long>(cap);
    std::string body;
    std::string error;
    if (!vlm::update::CurlHttpFetcher(limits, settings.caFile).get(url, body, error))
    {
        VLM_LOG(kVlmLogError, "firmware download failed: %s", error.c_str());
        return false;
    }
    image.assign(body.begin(), body.end());
    return true;
}

bool readImageFile(const HardwareDeviceContext& device, std::size_t cap, std::vector<uint8_t>& image)
{
    if (!MivoAmp2HelperInstance().readBinaryFile(device.GetBundleFWPath(), image))
        return false;
    return image.size() <= cap;
}
} // namespace

// Checks the request and hands the work to a worker. The answer says only whether the update was
// taken on; its outcome reaches the page through the progress and completion notices.
void RemoteNativeCommandHandler::updateFirmware(NativeContext& context)
{
    *context.result = false;
    auto device = vlm::remote::currentDevice();
    if (device == nullptr)
        return;
    const DeviceState state = device->GetDeviceState();
    // A device already in its bootloader passes this test and can be flashed.
    if (state == FirmwareUpdating || state == Failed || state == Ejected)
        return;
    // The parameters are the address itself, not an object holding one. Null, like an empty
    // string, selects the application's own file; any other non-string is refused.
    const Json::Value& address = *context.params;
    if (!address.isNull() && !address.isString())
        return;
    const std::string url = address.isString() ? address.asString() : std::string();
    // The lambda shares ownership of the device, so it outlives a disconnect during the update.
    workers.start("Remote.UpdateFirmware", [this, device, url] { runFirmwareUpdate(device, url); });
    *context.result = !workers.ending();
}

void RemoteNativeCommandHandler::runFirmwareUpdate(std::shared_ptr<HardwareDeviceContext> device,
                                                   const std::string& url)
{
    IWebview* page = waitForPage();
    if (page == nullptr)
        return;
    std::vector<uint8_t> image;
    const std::size_t cap = maxImageBytes(editor->userSettings());
    const bool read = url.empty() ? readImageFile(*device, cap, image) : fetchImage(url, firmware, cap, image);
    // A device in its bootloader reports no firmware name: the image's own must fit the pattern.
    const std::string ownName = device->GetDeviceState() == Bootloader ? std::string()
                                                                        : device->GetFirmwareInfo().Get().Name();
    if (read)
    {
        const FirmwareImageVerdict verdict = CheckFirmwareImage(image, ownName, VlmDeviceManager::GetDeviceNameRegex());
        if (!verdict.accepted)
            VLM_LOG(kVlmLogError, "firmware image refused: %s", verdict.failure.c_str());
        // Emptying the image is how a refusal reaches the check below, which reports -1 and stops.
        if (!verdict.accepted)
            image.clear();
    }
    if (image.empty())
    {
        // Detection is still on and the device state unchanged here, so there is nothing to undo.
        page->evaluateScript(vlm::page::notify(kProgress, -1));
        return;
    }

    VlmDeviceManager::disable_flag = true;
    // Detection comes back whatever happens below.
    struct Release
    {
        // Runs when the function ends, so detection is still held off during RebuildConnection and
        // the two closing notices.
        ~Release() { VlmDeviceManager::disable_flag = false; }
    } release;
    // updateFirmware turns away a device in this state, which keeps a second update from starting
    // on top of this one.
    VlmDeviceManager::ChangeState(device.get(), FirmwareUpdating);
    FlashRun run{device.get(), page, &workers, firmware.switchWait};
    // The session gets a bare pointer into image, so the vector must not change until Perform
    // returns. The same holds for run, which all three callbacks receive as their user pointer.
    FirmwareUpdateSession update(image.data(), static_cast<int>(image.size()), VlmDeviceManager::GetDeviceNameRegex());
    update.SetProgressCallback(&showProgress, &run);
    update.SetSwitchBootloaderCallback(&switchToBootloader, &run);
    update.SetSwitchFirmwareCallback(&switchToFirmware, &run);
    const bool outcome = device->Perform(update);
    if (!outcome)
        VLM_LOG(kVlmLogError, "firmware update failed, result code %d", update.GetResultCode());

    // Needed after success and failure alike, since the callbacks may have closed and reopened the
    // device.
    VlmDeviceManager::RebuildConnection();
    page->evaluateScript(vlm::page::notify(kProgress, outcome ? 100 : -1));
    Json::Value param(Json::objectValue);
    param["result"] = outcome;
    editor->broadcastNotice("Remote.FirmwareUpdateCompleted", param);
}
