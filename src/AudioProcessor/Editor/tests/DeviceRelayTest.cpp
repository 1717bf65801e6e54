// The editor's device relay: device states and events reach the page and
// the command socket, the migration's backups go to the library, and the
// document's block changes reach a connected device.
#include "AmpDocumentJson.h"
#include "EditorFixture.h"
#include "SimulatedHead.h"

#include "DeviceIdTables.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Helper/MivoAmp2Helper.h"
#include "IPC/VlmIPCPipeServer.h"
#include "IpcTestPeer.h"
#include "RecordingDeviceContext.h"
#include "SocketSession.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"
#include "models/DeviceModels.h"

#include <future>
#include <stdexcept>
#include <regex>
#include <thread>

namespace editor_device_relay_test
{
// Shared ground for the device tests. A test plays the page through turn(), plays the device
// manager through delegation(), and reads the outcome from the scripts the page recorded, from a
// simulated head or from a recording context.
struct DeviceRelay : EditorFixture
{
    // The editor goes first, while its device context is still set. The context belongs to the
    // device manager and not to the fixture, so one left behind would be seen as a connected
    // device by the next test.
    void TearDown() override
    {
        EditorFixture::TearDown();
        VlmDeviceManager::SetDeviceContext(nullptr);
    }

    // Asks the manager anew on each call, because the answer changes with the editor's life. A
    // test that needs the delegation after the editor's end must keep its own shared pointer.
    std::shared_ptr<VlmDeviceDelegation> delegation() const { return VlmDeviceManager::GetDelegation(); }
    SigPathModel& chain() { return processor.getSigPathModel(); }

    // A chain of a preamp and a cabinet, whatever the bundle's default amp is.
    void loadChain()
    {
        Json::Value document(Json::objectValue);
        document["blocks"]["items"].append(testamps::block("mivo.preamp", true, {{1, 0.5}}));
        document["blocks"]["items"].append(testamps::block("mivo.cab2", true, {{0, 0.2}}));
        // A failed assertion leaves only loadChain(), not the test that called it, so callers
        // still check the block they need for null.
        ASSERT_TRUE(chain().deserializeJson(document));
    }

    // The first block of the chain that the device knows; null when none.
    BlockModel* deviceBlock()
    {
        for (int i = 0; i < chain().blockCount(); ++i)
            if (vlmhw::GetFxStringToIdTable().count(chain().nthBlock(i)->getStr("id")) != 0)
                return chain().nthBlock(i);
        return nullptr;
    }

    // Keeps only the device notices, so a test can compare the whole list exactly even when other
    // notices, such as those of the signal path, were sent too.
    std::vector<std::string> remoteScripts()
    {
        std::vector<std::string> found;
        for (const std::string& script : page->takeScripts())
            if (script.find("Remote.") != std::string::npos)
                found.push_back(script);
        return found;
    }

    // Goes through the page's own command instead of the model, so that the change counts as the
    // page's and the rule against echoes applies.
    Json::Value turn(BlockModel& block, int index, double value)
    {
        Json::Value params(Json::objectValue);
        params["id"] = block.getStr("id");
        params["index"] = index;
        params["value"] = value;
        return call("Fx.SetParameter", params);
    }

    // Runs a delegation call on a thread of its own, as the device manager does.
    template <typename Call>
    void onDeviceThread(Call call)
    {
        // The call may itself wait for the message thread, which is this one. Blocking here at
        // once would then hang both, so messages are pumped until the call is done. get()
        // afterwards rethrows what the call threw.
        auto done = std::async(std::launch::async, call);
        pumpUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        done.get();
    }
};

TEST_F(DeviceRelay, TheEditorHandsItsDelegationToTheDeviceManagerAndTakesItBack)
{
    // This copy keeps the delegation object alive when the editor is destroyed two lines below.
    const std::shared_ptr<VlmDeviceDelegation> mine = delegation();
    ASSERT_NE(mine, nullptr);
    editor.reset();
    EXPECT_EQ(delegation(), nullptr);
    // A device thread still holding it gets null answers, never a dead editor.
    SimulatedHead head;
    EXPECT_TRUE(mine->GetDefaultPreset().isNull());
    EXPECT_TRUE(mine->OnBackupPreset({Json::Value(Json::objectValue)}, *head.model).isNull());
    EXPECT_FALSE(mine->HasBackupPreset(*head.model, 1));
    // There is no result to compare: the test passes here by returning without touching the
    // destroyed editor.
    mine->OnStateChanged(head.context.get());
}

TEST_F(DeviceRelay, APageKnobTurnIsUploadedWithoutEchoOnlyWhileADeviceIsConnected)
{
    loadChain();
    BlockModel* block = deviceBlock();
    ASSERT_NE(block, nullptr);
    // The device knows a block by number and the document knows it by text, so the expected
    // message has to be built from the table's number.
    const int number = vlmhw::GetFxStringToIdTable().at(block->getStr("id"));
    page->takeScripts();
    EXPECT_EQ(turn(*block, 1, 0.5), Json::Value(true));
    EXPECT_TRUE(remoteScripts().empty());

    // The head counts as connected from its construction, so it is made only after the turn that
    // must stay local.
    SimulatedHead head;
    // 0.25, 0.5 and 0.75 have exact float forms, so the double sent by the page and the float in
    // the expected message give the same bytes.
    EXPECT_EQ(turn(*block, 1, 0.25), Json::Value(true));
    EXPECT_EQ(head.heard(4), std::vector<SimulatedHead::Bytes>{SimulatedHead::parameter(number, 1, 0.25f)});
    EXPECT_TRUE(remoteScripts().empty());

    // Loading a chain adds its blocks anew: each is relayed, once.
    chain().deserializeJson(chain().serializeToJson());
    // The old pointer belongs to the chain before the load and must not be used again.
    block = deviceBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(turn(*block, 2, 0.75), Json::Value(true));
    // Comparing with a list of exactly one message also catches a block that is relayed twice
    // after the reload.
    EXPECT_EQ(head.heard(4), std::vector<SimulatedHead::Bytes>{SimulatedHead::parameter(number, 2, 0.75f)});
    // A change the document makes itself also reaches the page.
    block->setParamValueTo(0.5f, 2, nullptr);
    // This change went straight to the model and not through the page's command, so the page does
    // not know it yet and is told once.
    EXPECT_EQ(remoteScripts().size(), 1u);
    EXPECT_EQ(head.heard(4).size(), 1u);
}

TEST_F(DeviceRelay, TheCabinetFollowsTheDevicesSwitchWithoutTellingTheDevice)
{
    loadChain();
    BlockModel* cabinet = chain().block("mivo.cab2");
    ASSERT_NE(cabinet, nullptr);
    // Starts switched on, so that both staying on without a device and being switched off by one
    // can be seen.
    cabinet->set("isActive", __VlmValue__<bool>(true), nullptr);
    editor->switchCabFxByCabSim();
    EXPECT_TRUE(cabinet->getBool("isActive")) << "no device";

    auto device = std::make_shared<RecordingDeviceContext>();
    // Set before the context is handed over, so the manager never has a device with the other
    // switch position.
    device->cabSim = false;
    VlmDeviceManager::SetDeviceContext(device);
    page->takeScripts();
    editor->switchCabFxByCabSim();
    EXPECT_FALSE(cabinet->getBool("isActive"));
    EXPECT_EQ(remoteScripts(), std::vector<std::string>{"Native.onNativeNotify(\"Remote.ActiveChanged\",\"mivo.cab2\")"});
    // The position came from the device. Sending it back as a request would be an echo.
    EXPECT_TRUE(device->performedRequests().empty());

    // From here on the switch says on while the cabinet is off. Only the unavailable switch, and
    // later the unfinished connection, can keep the cabinet off, so each condition is tested
    // alone.
    device->cabSimAvailable = false;
    device->cabSim = true;
    editor->switchCabFxByCabSim();
    EXPECT_FALSE(cabinet->getBool("isActive"));
    device->cabSimAvailable = true;
    device->state = Connecting;
    editor->switchCabFxByCabSim();
    EXPECT_FALSE(cabinet->getBool("isActive")) << "not ready yet";
}

TEST_F(DeviceRelay, StatesAndDisconnectionsReachThePageAndEverySocketSession)
{
    ipc_test::RecordingClient client;
    ASSERT_TRUE(editor_socket::connect(client));
    RecordingDeviceContext device;
    // Cleared first, so that finding it true afterwards can only be the work of OnStateChanged.
    editor->deviceEventsEnabled = false;
    page->takeScripts();

    // Each call is finished before the next starts, which fixes the order of the notices compared
    // below.
    onDeviceThread([&] { delegation()->OnStateChanged(&device); });
    EXPECT_TRUE(editor->deviceEventsEnabled) << "every connection enables the device's events";
    onDeviceThread([&] { delegation()->OnDisconnect(&device); });
    EXPECT_EQ(remoteScripts(), (std::vector<std::string>{
                                   "Native.onNativeNotify(\"Remote.ConnectStatusChanged\")",
                                   "Native.onNativeNotify(\"Remote.AbnormallyDisconnect\",\"0123456789abcdef\")"}));

    const std::vector<Json::Value> got = editor_socket::notices(client, 2);
    ASSERT_EQ(got.size(), 2u);
    const Json::Value& connected = got[0];
    const Json::Value& lost = got[1];
    EXPECT_EQ(connected["notify"], "Remote.ConnectStatusChanged");
    // The socket's notice carries the state as a number in an object, while the page's script for
    // the same event has no argument.
    Json::Value state(Json::objectValue);
    state["state"] = 3;
    EXPECT_EQ(connected["param"], state);
    EXPECT_EQ(lost["notify"], "Remote.AbnormallyDisconnect");
    EXPECT_FALSE(lost.isMember("param"));
    // Two notices must not share an id, even within one session.
    EXPECT_NE(connected["tid"], lost["tid"]);
}

TEST_F(DeviceRelay, PageEventsAreScriptsOfTheEditorsOwnMaking)
{
    page->takeScripts();
    Json::Value argument(Json::objectValue);
    // The text holds a quote, a bracket and a call. It has to arrive as plain data inside the
    // double-quoted JSON string and must not end the script's argument early.
    argument["name"] = "x');alert(1);//";
    // A null argument is left out of the script altogether and not written as null.
    delegation()->OnNotifyUIEvent("Remote.PresetMigrationStart", Json::Value());
    delegation()->OnNotifyUIEvent("Remote.PresetChanged", argument);
    EXPECT_EQ(remoteScripts(), (std::vector<std::string>{
                                   "Native.onNativeNotify(\"Remote.PresetMigrationStart\")",
                                   "Native.onNativeNotify(\"Remote.PresetChanged\",{\"name\":\"x');alert(1);//\"})"}));
}

TEST_F(DeviceRelay, ADeviceBeforeThePageIsAnnouncedOnceThePageExists)
{
    // SetUp already waited for a page, so a fresh editor is needed to meet the moment before one
    // exists.
    editor.reset();
    RecordingDeviceContext device;
    editor = std::make_unique<VlmAudioEditor>(processor, services());
    // No messages were pumped since the construction, so the page is not made yet. If it were, the
    // test would not show any waiting.
    ASSERT_EQ(editor->webview(), nullptr);
    auto announced = std::async(std::launch::async, [&] { delegation()->OnStateChanged(&device); });
    // Pumping lets the page be made, which in turn lets the waiting call finish.
    ASSERT_TRUE(pumpUntil([&] { return announced.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                          std::chrono::seconds(30)));
    announced.get();
    // The fixture's pointer still names the page of the destroyed editor, so it is renewed before
    // remoteScripts() reads from it.
    page = static_cast<RecordingWebview*>(editor->webview());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(remoteScripts(), std::vector<std::string>{"Native.onNativeNotify(\"Remote.ConnectStatusChanged\")"});
}

TEST_F(DeviceRelay, AWaitForAPageThatNeverComesEndsWithTheEditor)
{
    editor.reset();
    EditorServices headless = services();
    headless.makeWebview = nullptr;
    editor = std::make_unique<VlmAudioEditor>(processor, headless);
    RecordingDeviceContext device;
    // Taken before the thread starts, so the call has a living delegation even after the editor
    // let go of its own.
    const std::shared_ptr<VlmDeviceDelegation> held = delegation();
    std::thread waiting([&] { held->OnDisconnect(&device); });
    // Gives the thread time to enter its wait, so that the editor ends while the call is pending.
    pumpMessages(std::chrono::milliseconds(100));
    editor.reset();
    // Would hang if the editor's end did not release the wait. The join also keeps the local
    // device alive for as long as the thread uses it.
    waiting.join();
    EXPECT_EQ(delegation(), nullptr);
}

TEST_F(DeviceRelay, MigrationBackupsGoToTheWarehouseOfTheDevicesModel)
{
    SimulatedHead head;
    const vlmhw::DeviceModel& model = *head.model;
    const auto slots = static_cast<std::size_t>(model.GetPresetSlotCount());
    std::vector<Json::Value> presets(slots, Json::Value(Json::objectValue));
    // Each slot gets its own name, so the check of the last one after loading shows that order and
    // count survived: with 4 slots it must be "slot 3".
    for (std::size_t k = 0; k < slots; ++k)
        presets[k]["meta"]["displayName"] = "slot " + std::to_string(k);

    const Json::Value entry = delegation()->OnBackupPreset(presets, model);
    ASSERT_TRUE(entry.isObject());
    // regex_match needs the whole name to fit, so nothing may follow the eight digits, the dash
    // and the six digits.
    EXPECT_TRUE(std::regex_match(entry["name"].asString(), std::regex("Backup [0-9]{8}-[0-9]{6}"))) << entry["name"];
    EXPECT_EQ(entry["sn"], model.GetSerialNumber());
    const unsigned sid = entry["sid"].asUInt();
    EXPECT_TRUE(delegation()->HasBackupPreset(model, sid));
    const std::vector<Json::Value> loaded = delegation()->OnLoadBackupPreset(model, sid);
    ASSERT_EQ(loaded.size(), slots);
    EXPECT_EQ(loaded.back()["meta"]["displayName"], "slot " + std::to_string(slots - 1));

    // A name that steps out of its folder is answered with false.
    EXPECT_FALSE(delegation()->OnDeleteBackupPreset(model, "../T3"));
    EXPECT_TRUE(delegation()->OnDeletePerDeviceBackupPreset(model));
    EXPECT_FALSE(delegation()->HasBackupPreset(model, sid));
    EXPECT_TRUE(delegation()->OnLoadBackupPreset(model, sid).empty());
}

// A head whose every use throws, as the session-id search does when no id
// is free.
class ThrowingHead : public vlmhw::HeadRackDeviceModel
{
public:
    // release() hands the link over to the model, so one simulated link can serve only one such
    // head.
    explicit ThrowingHead(SimulatedDeviceLink& link)
        : HeadRackDeviceModel(vlmhw::DeviceLinkPtr(link.link.release()), vlmhw::kDeviceTypeHead, "KV47SIM00001", false)
    {
    }
    std::string GetSerialNumber() const override
    {
        throw std::runtime_error("CreateSessionID error, unable to find valid session id");
    }
};

TEST_F(DeviceRelay, AnExceptionEndsInTheDelegationWithANullAnswer)
{
    SimulatedDeviceLink link;
    const ThrowingHead model(link);
    EXPECT_TRUE(delegation()->OnBackupPreset({Json::Value(Json::objectValue)}, model).isNull());
    // Shows that the null answer came from the caught exception and not from some other refusal.
    EXPECT_TRUE(log.has("VlmAmp2DeviceDelegation::OnBackupPreset error, what = CreateSessionID error"));
    // Each call answers in its own type's empty form: null, an empty list or false.
    EXPECT_TRUE(delegation()->OnLoadBackupPreset(model, 1).empty());
    EXPECT_FALSE(delegation()->HasBackupPreset(model, 1));
    EXPECT_FALSE(delegation()->OnDeletePerDeviceBackupPreset(model));
}

TEST_F(DeviceRelay, TheDefaultPresetIsTheDefaultAmpsThreeDocuments)
{
    const Json::Value stored = processor.getPresetManager().getAmpData(MivoAmp2HelperInstance().idDefaultAmp());
    const Json::Value preset = delegation()->GetDefaultPreset();
    if (!stored.isMember("data") || !stored.isMember("meta") || !stored.isMember("template"))
        GTEST_SKIP() << "a build without the factory content";
    // JsonCpp lists member names in sorted order, so the expected list is alphabetical; it also
    // rules out extra members.
    EXPECT_EQ(preset.getMemberNames(), (std::vector<std::string>{"data", "meta", "template"}));
    EXPECT_EQ(preset["meta"], stored["meta"]);

    // Without one of them the device has no fallback preset.
    const std::string id = MivoAmp2HelperInstance().idDefaultAmp();
    const std::filesystem::path meta =
        std::filesystem::path(MivoAmp2HelperInstance().docGlobalPresetItem(processor.getCategoryPath(id), id)) /
        "meta.json";
    const std::filesystem::path aside = meta.string() + ".aside";
    std::filesystem::rename(meta, aside);
    const Json::Value without = delegation()->GetDefaultPreset();
    // Put back before the result is checked, so that later tests find the amp complete again.
    std::filesystem::rename(aside, meta);
    EXPECT_TRUE(without.isNull());
}
} // namespace editor_device_relay_test
