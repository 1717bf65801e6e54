/*
 * Replaces a hardware device with an in-memory one, so that tests can run device operations and
 * compare the exact order of calls. FakeDeviceModel keeps presets by slot as bytes made by
 * JsonTextConverter, and writes its uploads, downloads and migration changes to an EventLog that
 * other fakes can share. Tests set its public state directly. With answers set to false, the two
 * migration queries throw, while requests such as uploads and downloads return false or nothing.
 */
#pragma once

#include "models/DeviceModel.h"

#include <json/reader.h>
#include <json/writer.h>

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A shared record of what the fakes were asked to do, in order.
struct EventLog
{
    void add(std::string event)
    {
        // The lock lets fakes on different threads add events without damaging the vector.
        std::lock_guard<std::mutex> scope(mutex);
        events.push_back(std::move(event));
    }
    std::vector<std::string> taken()
    {
        std::lock_guard<std::mutex> scope(mutex);
        // Handing the events out also empties the log, so each call returns only what happened
        // since the one before.
        return std::exchange(events, {});
    }

private:
    std::mutex mutex;
    std::vector<std::string> events;
};

// A preset converter whose binary form is the JSON text of the three
// documents; a preset that starts with '!' makes the decoder throw.
class JsonTextConverter : public vlmhw::VlmBinaryPresetConverter
{
public:
    static std::vector<unsigned char> Encode(const Json::Value& document)
    {
        Json::StreamWriterBuilder writer;
        // Empty indentation makes the writer put the whole document on one line.
        writer["indentation"] = "";
        const std::string text = Json::writeString(writer, document);
        // No terminating zero is stored; the vector's size alone marks the end of the text.
        return {text.begin(), text.end()};
    }
    static Json::Value Document(const std::string& name)
    {
        // The same name goes into all three parts under a different key each, so a test can
        // recognise a preset by whichever part it reads.
        Json::Value document(Json::objectValue);
        document["data"]["name"] = name;
        document["meta"]["displayName"] = name;
        document["template"]["face"] = name;
        return document;
    }

    std::vector<unsigned char> CreateFromJsonString(const std::string& data, const std::string& meta,
                                                    const std::string& templ) const override
    {
        // Joins the three texts into the single document that the Get methods take apart again, so
        // a preset survives the round trip.
        Json::Value document(Json::objectValue);
        document["data"] = parse(data);
        document["meta"] = parse(meta);
        document["template"] = parse(templ);
        return Encode(document);
    }
    Json::Value GetDataJson(const unsigned char* bytes, size_t offset, size_t size) const override
    {
        // The size counts from the offset onwards, not from the start of the buffer.
        return member(bytes + offset, size, "data");
    }
    Json::Value GetMetaJson(const unsigned char* bytes, size_t offset, size_t size) const override
    {
        return member(bytes + offset, size, "meta");
    }
    Json::Value GetTemplateJson(const unsigned char* bytes, size_t offset, size_t size) const override
    {
        return member(bytes + offset, size, "template");
    }
    using VlmBinaryPresetConverter::GetDataJson;
    using VlmBinaryPresetConverter::GetMetaJson;
    using VlmBinaryPresetConverter::GetTemplateJson;

private:
    static Json::Value parse(const std::string& text)
    {
        Json::Value value;
        std::string errors;
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        // The result and the error text are dropped, so unreadable text raises nothing here;
        // member answers null if what comes back is not an object.
        reader->parse(text.data(), text.data() + text.size(), &value, &errors);
        return value;
    }
    static Json::Value member(const unsigned char* bytes, size_t size, const char* name)
    {
        // The size is tested first because an empty preset has no first byte to look at.
        if (size > 0 && bytes[0] == '!')
            throw std::runtime_error("damaged preset");
        const Json::Value whole = parse(std::string(bytes, bytes + size));
        // On a const value the lookup gives null for an absent name instead of inserting it.
        return whole.isObject() ? whole[name] : Json::Value();
    }
};

// A device model without a device: presets by slot, the migration values,
// and every change it is asked for written to the log.
class FakeDeviceModel : public vlmhw::DeviceModel
{
public:
    FakeDeviceModel(vlmhw::DeviceType type, EventLog& log)
        : type(type), log(log), types(type == vlmhw::kDeviceTypeMini ? 2 : 5),
          models(type == vlmhw::kDeviceTypeMini ? 8 : 5)
    {
        // A mini gets 2 types of 8 models, slots 0 to 15; other kinds get 5 of 5, slots 0 to 24.
        // Naming each preset after its slot makes a moved or mixed-up preset visible.
        for (int slot = 0; slot < types * models; ++slot)
            presets[slot] = JsonTextConverter::Encode(JsonTextConverter::Document("slot " + std::to_string(slot)));
    }

    // The device's state, for the test to set and read.
    std::map<int, std::vector<unsigned char>> presets; // by slot
    // Starts equal to currentVersion, which means nothing to migrate; a test sets it to 0 to call
    // for a migration.
    uint32_t migrateVersion = 1;
    uint32_t currentVersion = 1;
    uint32_t sessionId = 0;
    bool answers = true; // false: every request fails
    std::vector<CustomCCData> customCC;
    std::vector<CustomPCData> customPC;
    std::shared_ptr<vlmhw::VlmBinaryPresetConverter> converter = std::make_shared<JsonTextConverter>();

    bool Open() override { return answers; }
    void Close() override {}
    vlmhw::DeviceType GetDeviceType() const override { return type; }
    std::string GetDeviceSpecName() const override { return "FAKE"; }
    std::string GetSerialNumber() const override { return "KV47FAKE0001"; }
    const uint8_t* GetUUID() const override { return uuid; }
    std::string GetDeviceModelName() const override { return type == vlmhw::kDeviceTypeMini ? "T3MN" : "T3"; }
    int GetPresetModelCount() const override { return models; }
    int GetPresetTypeCount() const override { return types; }
    // Both numbers lie outside the preset slots: 16 follows the mini's last slot 15, and 127 is
    // well past slot 24.
    int GetPreviewSlotIndex() const override { return type == vlmhw::kDeviceTypeMini ? 16 : 127; }
    bool IsPresetNeedMigrate(uint32_t& current, uint32_t& onDevice) override
    {
        // A silent device has to throw, because a returned false would read as a device that is up
        // to date.
        if (!answers)
            throw std::runtime_error("GetPresetMigrateVersion failed.");
        current = currentVersion;
        onDevice = migrateVersion;
        // Only a strictly older device needs migration; version 2 on the device against a current
        // 1 does not.
        return onDevice < current;
    }
    uint32_t GetPresetMigrateSessionID() override
    {
        // Throws as the version query does; a returned 0 would look like the cleared id that a
        // finished migration leaves.
        if (!answers)
            throw std::runtime_error("GetPresetMigrateSessionID failed.");
        return sessionId;
    }
    bool SetPresetMigrateSessionID(uint32_t id) override
    {
        // The attempt is logged before answers is looked at, so a refused change still shows in
        // the log while the stored state stays as it was. The version and upload methods follow
        // the same order.
        log.add("session id " + std::to_string(id));
        if (answers)
            sessionId = id;
        return answers;
    }
    bool SetCurrentPresetMigrationVersion() override
    {
        log.add("version");
        if (answers)
            migrateVersion = currentVersion;
        return answers;
    }
    std::shared_ptr<vlmhw::VlmBinaryPresetConverter> GetBinaryPresetConverter() const override { return converter; }
    bool IsBootloaderMode() const override { return false; }
    bool SwitchPreset(uint8_t, uint8_t) override { return answers; }
    bool PerformDeviceSession(VlmDeviceSession&) override { return answers; }
    const uint8_t* GetMidiVersion() const override { return midiVersion; }
    bool GetCurrentPresetSlot(int& model, int& typeIndex) override
    {
        // The position is fixed at model 2 of type 1, and both outputs are written even when the
        // call reports failure.
        model = 2;
        typeIndex = 1;
        return answers;
    }
    bool UploadPreset(int model, int typeIndex, const std::vector<unsigned char>& bytes) override
    {
        // The log names the type first although the model is the first argument: model 2 of type 1
        // reads "upload 1,2".
        log.add("upload " + std::to_string(typeIndex) + "," + std::to_string(model));
        if (answers)
            presets[ToSlotIndex(model, typeIndex)] = bytes;
        return answers;
    }
    // With five models per type, model 2 of type 1 is 2 + 1 * 5 = slot 7. Nothing is range-checked
    // here.
    int ToSlotIndex(int model, int typeIndex) const override { return model + typeIndex * models; }
    bool DownloadCustomCC(std::vector<CustomCCData>& list) override
    {
        // The list is overwritten even when the call returns false, so a caller has to look at the
        // result before using it.
        list = customCC;
        return answers;
    }
    bool DownloadCustomPC(std::vector<CustomPCData>& list) override
    {
        list = customPC;
        return answers;
    }
    bool UpdateCustomCC(const std::vector<CustomCCData>&) override { return answers; }
    bool UpdateCustomPC(const std::vector<CustomPCData>&) override { return answers; }
    std::vector<unsigned char> DownloadPreset(int model, int typeIndex) override
    {
        log.add("download " + std::to_string(typeIndex) + "," + std::to_string(model));
        // Using find keeps a missing slot missing, where the index operator would create it. An
        // erased slot and a silent device both come back as empty bytes.
        const auto found = presets.find(ToSlotIndex(model, typeIndex));
        return answers && found != presets.end() ? found->second : std::vector<unsigned char>();
    }
    bool UploadAllPresets(const std::vector<FolderItem>&, const Progress&) override { return answers; }
    bool UploadAllPresetsJsonContent(const std::vector<JsonItem>&, const Progress&) override { return answers; }
    void RegisterEventDelegate(vlmhw::DeviceModelEventDelegate*) override {}
    void UnregisterEventDelegate(vlmhw::DeviceModelEventDelegate*) override {}
    bool IsCabSimAvalible() const override { return type == vlmhw::kDeviceTypeHead; }
    bool TranslateTypeModelToCustomPC(uint8_t, int, int, const std::vector<CustomPCData>&, uint8_t&) const override
    {
        return false;
    }
    bool GetMidiThruMode() override { return false; }
    bool SetMidiThruMode(int) override { return answers; }

private:
    const vlmhw::DeviceType type;
    // Held by reference, so the log must outlive the model; owners declare the log first.
    EventLog& log;
    const int types;
    const int models;
    uint8_t uuid[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t midiVersion[4] = {2, 0, 0, 0};
};
