/*
 * Answers the frames that concern presets, custom MIDI lists and effect blocks, working directly
 * on the device's memory. Each handler returns an empty answer both for requests it does not know
 * and for those it refuses, and the caller then tries the next one. Preset and array uploads span
 * several requests: their chunks gather under the session id, must come in order from index 0, and
 * reach the stored data only once the last one has arrived and the checksum matches. Lists share
 * one set of templates that differ only in entry size and key length.
 */
#include "SimulatedDeviceState.h"
#include "SimulatedWire.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint8_t kSet = 1, kGet = 2, kGetReply = 3, kAck = 4, kDelete = 6, kDeleted = 7;
constexpr size_t kDownloadSlice = 200;

SimulatedAnswer one(uint8_t sid, uint8_t action, uint8_t opcode, std::vector<uint8_t> payload = {})
{
    SimulatedAnswer answer;
    answer.replies.push_back({false, {}, sid, action, opcode, std::move(payload)});
    return answer;
}

// A custom list: entries of N bytes after an i32 count, keyed by their first
// keyLength bytes.
template <size_t N>
bool readEntries(const std::vector<uint8_t>& in, std::vector<std::array<uint8_t, N>>& entries)
{
    int32_t count = 0;
    // The size must match the count exactly: two 6-byte entries need 4 + 12 = 16 bytes. This check
    // is what keeps the memcpy below inside the payload. A count of 0 is valid and yields no
    // entries.
    if (!simwire::get32(in, 0, count) || count < 0 || in.size() != 4 + N * static_cast<size_t>(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        std::array<uint8_t, N> entry{};
        std::memcpy(entry.data(), in.data() + 4 + N * static_cast<size_t>(i), N);
        entries.push_back(entry);
    }
    return true;
}

// Keeps keys unique: an entry with a known key replaces the old one in place, and a new key goes
// to the end. If a request repeats a key, its last entry wins.
template <size_t N>
void saveEntries(std::vector<std::array<uint8_t, N>>& list, const std::vector<std::array<uint8_t, N>>& entries,
                 size_t keyLength)
{
    for (const auto& entry : entries)
    {
        auto same = std::find_if(list.begin(), list.end(), [&](const auto& kept) {
            return std::equal(kept.begin(), kept.begin() + static_cast<long>(keyLength), entry.begin());
        });
        if (same != list.end())
            *same = entry;
        else
            list.push_back(entry);
    }
}

// Only the key bytes are compared, so the rest of a request's entry may differ from the stored
// one. Keys that are not in the list are passed over.
template <size_t N>
void deleteEntries(std::vector<std::array<uint8_t, N>>& list, const std::vector<std::array<uint8_t, N>>& entries,
                   size_t keyLength)
{
    for (const auto& entry : entries)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& kept) {
                                      return std::equal(kept.begin(), kept.begin() + static_cast<long>(keyLength),
                                                        entry.begin());
                                  }),
                   list.end());
}

// The entries asked for by their keys (keyLength bytes each), or all for none.
template <size_t N>
std::vector<uint8_t> listReply(const std::vector<std::array<uint8_t, N>>& list, const std::vector<uint8_t>& request,
                               size_t keyLength)
{
    int32_t asked = 0;
    simwire::get32(request, 0, asked);
    std::vector<std::array<uint8_t, N>> chosen;
    if (asked <= 0)
        chosen = list;
    // Stops at the last complete key: with 2-byte keys, a request of 8 bytes that claims three
    // keys yields only two.
    for (int32_t i = 0; i < asked && request.size() >= 4 + keyLength * static_cast<size_t>(i + 1); ++i)
    {
        const uint8_t* key = request.data() + 4 + keyLength * static_cast<size_t>(i);
        for (const auto& kept : list)
            if (std::equal(kept.begin(), kept.begin() + static_cast<long>(keyLength), key))
                chosen.push_back(kept);
    }
    std::vector<uint8_t> out;
    // Counts the entries found, not the keys asked for, since unknown keys add nothing.
    simwire::put32(out, static_cast<uint32_t>(chosen.size()));
    for (const auto& entry : chosen)
        out.insert(out.end(), entry.begin(), entry.end());
    return out;
}

// Expects only get, set or delete, and treats whatever is neither get nor set as a delete. A get
// is handled before readEntries because its payload holds bare keys, while set and delete carry
// whole entries.
template <size_t N>
SimulatedAnswer answerList(std::vector<std::array<uint8_t, N>>& list, uint8_t sid, uint8_t action, uint8_t opcode,
                           const std::vector<uint8_t>& in, size_t keyLength, uint8_t deletedAction)
{
    if (action == kGet)
        return one(sid, kGetReply, opcode, listReply(list, in, keyLength));
    std::vector<std::array<uint8_t, N>> entries;
    if (!readEntries(in, entries))
        return {}; // a malformed list is not acknowledged
    if (action == kSet)
    {
        saveEntries(list, entries, keyLength);
        return one(sid, kAck, opcode);
    }
    deleteEntries(list, entries, keyLength);
    return one(sid, deletedAction, opcode);
}
} // namespace

// Types are the outer step: on a head, model 2 of type 3 is slot 2 + 3 * 5 = 17. The arguments are
// not checked against the counts.
int SimulatedDeviceState::slotOf(int model, int type) const
{
    return model + type * ModelCount();
}

SimulatedAnswer SimulatedDeviceState::answerPresets(uint8_t sid, uint8_t action, uint8_t opcode, const Payload& in)
{
    if (action == kGet && opcode == 16)
    {
        const bool head = config.kind == SimulatedDeviceKind::Head;
        // Reverses slotOf on a head: slot 17 gives type 3, model 2. A mini reports its flat slot
        // number in the model byte with type 0. The type comes first here, whereas a download
        // request names the model first.
        const auto type = static_cast<uint8_t>(head ? currentSlot / ModelCount() : 0);
        const auto model = static_cast<uint8_t>(head ? currentSlot % ModelCount() : currentSlot);
        return one(sid, kGetReply, 16, {type, model});
    }
    if (action == kGet && opcode == 1 && in.size() >= 2)
    {
        const int slot = slotOf(in[0], in[1]);
        const auto found = presets.find(slot);
        // A slot with nothing stored is answered with its default pattern rather than refused.
        const std::vector<uint8_t> preset = found != presets.end() ? found->second : DefaultPreset(slot);
        // Rounds up: 260 bytes make (260 + 199) / 200 = 2 chunks. An empty preset still gets one
        // chunk, so that its checksum is sent.
        const size_t total = std::max<size_t>(1, (preset.size() + kDownloadSlice - 1) / kDownloadSlice);
        SimulatedAnswer answer;
        for (size_t i = 0; i < total; ++i)
        {
            const size_t from = i * kDownloadSlice;
            const size_t n = std::min(kDownloadSlice, preset.size() - from);
            // A chunk holds total, index, model and type (first chunk only), length, data, and the
            // checksum of the whole preset (last chunk only). For 260 bytes the two chunks are 205
            // and 64 bytes long.
            std::vector<uint8_t> chunk{static_cast<uint8_t>(total), static_cast<uint8_t>(i)};
            if (i == 0)
            {
                chunk.push_back(in[0]);
                chunk.push_back(in[1]);
            }
            chunk.push_back(static_cast<uint8_t>(n));
            chunk.insert(chunk.end(), preset.begin() + static_cast<long>(from),
                         preset.begin() + static_cast<long>(from + n));
            if (i + 1 == total)
                chunk.push_back(simwire::byteSum(preset.data(), preset.size()));
            answer.replies.push_back({false, {}, sid, kGetReply, 1, std::move(chunk)});
        }
        return answer;
    }
    if (action == kSet && opcode == 1 && in.size() >= 3)
    {
        // Creates an empty record for a new session. It expects index 0, so an upload that begins
        // with a later chunk fails the order test below and is dropped.
        Chunks& upload = presetUploads[sid];
        const int index = in[1];
        size_t at = 2;
        if (index == 0)
        {
            if (in.size() < 5)
                return {};
            // Chunk 0 starts over, discarding whatever an unfinished upload of the same session
            // had gathered. Its length byte sits at 4, after model and type; in later chunks it
            // sits at 2.
            upload = Chunks{in[0], 0, in[2], in[3], {}};
            at = 4;
        }
        const size_t n = in[at];
        if (index != upload.next || in.size() < at + 1 + n)
        {
            presetUploads.erase(sid); // out of order or cut: the upload is dropped, never acknowledged
            return {};
        }
        upload.data.insert(upload.data.end(), in.begin() + static_cast<long>(at + 1),
                           in.begin() + static_cast<long>(at + 1 + n));
        ++upload.next;
        // Chunks before the last get no reply; the only acknowledgement comes once the preset is
        // stored.
        if (upload.next < upload.total)
            return {};
        // The checksum follows the last chunk's data and covers all the gathered bytes, not just
        // this chunk.
        const bool intact =
            in.size() > at + 1 + n && in[at + 1 + n] == simwire::byteSum(upload.data.data(), upload.data.size());
        // Copied first because upload refers into the map, and the erase would leave it dangling.
        const Chunks done = upload;
        presetUploads.erase(sid);
        if (!intact)
            return {};
        presets[slotOf(done.model, done.type)] = done.data;
        return one(sid, kAck, 1);
    }
    if (action == kSet && opcode == 56 && in.size() == 1)
    {
        // A number outside the slots leaves the current one unchanged, yet the request is
        // acknowledged all the same.
        if (in[0] < SlotCount())
            currentSlot = in[0];
        return one(sid, kAck, 56);
    }
    if (action == 19 && opcode == 0)
        return one(sid, 20, 0);
    if (action == 9 && opcode == 0)
    {
        FactoryReset();
        return one(sid, 16, 0);
    }
    if (action == kGet && opcode == 36)
    {
        int32_t count = 0;
        simwire::get32(in, 0, count);
        std::vector<uint8_t> out;
        // Gathered apart from out because the count goes first but is known only after the loop,
        // which ends early if the request has fewer ids than it claims. Each entry takes 10 bytes:
        // id, checksum and two zeros.
        std::vector<uint8_t> entries;
        int32_t answered = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t id = 0;
            if (!simwire::get32(in, 4 + 4 * static_cast<size_t>(i), id))
                break;
            const auto found = presets.find(id);
            // A slot with nothing stored reports 0 here, although a download of it would return
            // the default pattern.
            const uint32_t sum =
                found == presets.end() ? 0 : simwire::byteSum(found->second.data(), found->second.size());
            simwire::put32(entries, static_cast<uint32_t>(id));
            simwire::put32(entries, sum);
            entries.push_back(0);
            entries.push_back(0);
            ++answered;
        }
        simwire::put32(out, static_cast<uint32_t>(answered));
        out.insert(out.end(), entries.begin(), entries.end());
        return one(sid, kGetReply, 36, out);
    }
    if (action == kSet && opcode == 34)
    {
        int32_t address = 0, length = 0;
        // The payload is address, length, data and one checksum byte, hence 9 + length. The size
        // test has to come before back() and byteSum, which rely on it to stay within the payload.
        if (!simwire::get32(in, 0, address) || !simwire::get32(in, 4, length) || length < 0
            || in.size() != 9 + static_cast<size_t>(length)
            || in.back() != simwire::byteSum(in.data() + 8, static_cast<size_t>(length)))
            return {};
        constexpr size_t kFlashSize = 1u << 20;
        // Added as size_t, so two large values cannot overflow an int. Once this has passed,
        // address + length is at most 1048576 and the int sums below are fine.
        if (address < 0 || static_cast<size_t>(address) + static_cast<size_t>(length) > kFlashSize)
            return {};
        // This is the same image that the bootloader's WriteFlash fills, so data written here also
        // counts when afterRestart looks for a firmware record.
        if (flash.size() < static_cast<size_t>(address + length))
            flash.resize(static_cast<size_t>(address + length));
        std::copy(in.begin() + 8, in.begin() + 8 + length, flash.begin() + address);
        return one(sid, kAck, 34);
    }
    return {};
}

SimulatedAnswer SimulatedDeviceState::answerCustomLists(uint8_t sid, uint8_t action, uint8_t opcode, const Payload& in)
{
    // Needed because answerList would take an unknown action for a delete.
    if (action != kSet && action != kGet && action != kDelete)
        return {};
    if (opcode == 2)
        return answerList(customCC, sid, action, opcode, in, 2, kDeleted);
    if (opcode == 3)
        return answerList(customPC, sid, action, opcode, in, 2, kDeleted);
    if (opcode != 24)
        return {};
    if (action == kGet)
    {
        // Asked for by custom id (i32), the first four bytes of an entry.
        return one(sid, kGetReply, 24, listReply(customSwitches, in, 4));
    }
    // A delete of switches is answered with action 6 again, where the other two lists answer 7.
    return answerList(customSwitches, sid, action, opcode, in, 4, kDelete);
}

SimulatedAnswer SimulatedDeviceState::answerBlocks(uint8_t sid, uint8_t action, uint8_t opcode, const Payload& in)
{
    // What these mean depends on the request: an fx id and an index for parameters, but a count in
    // first for opcodes 5 and 41.
    int32_t first = 0, second = 0;
    const bool hasFirst = simwire::get32(in, 0, first);
    const bool hasSecond = simwire::get32(in, 4, second);
    // Action and opcode form one key, action in the high byte: setting a parameter is 1 << 8 | 4 =
    // 260, reading it 516.
    switch (action << 8 | opcode)
    {
    case kSet << 8 | 4:
        if (float value = 0; hasSecond && simwire::getFloat(in, 8, value))
            parameters[{first, second}] = value;
        return {}; // parameter sets are not answered
    case kGet << 8 | 4:
    {
        if (!hasSecond)
            return {};
        const auto found = parameters.find({first, second});
        std::vector<uint8_t> out;
        // A parameter that was never set reads as 0.5; blocks and switches without an entry read
        // as 1 further down.
        simwire::putFloat(out, found == parameters.end() ? 0.5f : found->second);
        return one(sid, kGetReply, 4, out);
    }
    case kSet << 8 | 21:
        if (hasFirst && in.size() >= 5)
            blockOn[first] = in[4];
        return {};
    case kGet << 8 | 21:
    {
        if (!hasFirst)
            return {};
        const auto found = blockOn.find(first);
        return one(sid, kGetReply, 21, {found == blockOn.end() ? uint8_t{1} : found->second});
    }
    case kGet << 8 | 22:
    {
        if (!hasFirst)
            return {};
        const auto found = switches.find(first);
        return one(sid, kGetReply, 22, {found == switches.end() ? uint8_t{1} : found->second});
    }
    case kSet << 8 | 5:
    {
        // Here first counts pairs of one-byte id and state, so two pairs need 4 + 4 = 8 bytes.
        // They land in the same map that opcode 21 reads.
        if (!hasFirst || first < 0 || in.size() != 4 + 2 * static_cast<size_t>(first))
            return {};
        for (int32_t i = 0; i < first; ++i)
            blockOn[in[4 + 2 * static_cast<size_t>(i)]] = in[5 + 2 * static_cast<size_t>(i)];
        return one(sid, kAck, 5);
    }
    case kSet << 8 | 6:
        if (!hasSecond)
            return {};
        // Only records the pair, in order of arrival and with repeats; blocks and parameters stay
        // as they are.
        exchanges.emplace_back(first, second);
        return one(sid, kAck, 6);
    case kSet << 8 | 41:
    {
        if (!hasFirst || first < 0 || in.size() != 4 + static_cast<size_t>(first))
            return {};
        irMiscText.assign(in.begin() + 4, in.end());
        return one(sid, kAck, 41);
    }
    case kSet << 8 | 45:
    {
        if (in.size() < 3)
            return {};
        Chunks& upload = arrayUploads[sid];
        // Array chunks name no model or type, so the data starts at byte 3 in the first chunk as
        // in the others.
        if (in[1] == 0)
            upload = Chunks{in[0], 0, 0, 0, {}};
        const size_t n = in[2];
        if (in[1] != upload.next || in.size() < 3 + n)
        {
            arrayUploads.erase(sid);
            return {};
        }
        upload.data.insert(upload.data.end(), in.begin() + 3, in.begin() + 3 + static_cast<long>(n));
        if (++upload.next < upload.total)
            return {};
        // Copied before the erase, which ends upload. The session is gone before the contents are
        // checked, so a refused array has to be sent again from chunk 0.
        const std::vector<uint8_t> data = upload.data;
        arrayUploads.erase(sid);
        int32_t fx = 0, index = 0, count = 0;
        // The gathered data carries its own checksum as its last byte: three values make 12 + 12 +
        // 1 = 25 bytes. The exact size lets the loop below read each float without checking the
        // result.
        if (data.size() < 13 || !simwire::get32(data, 0, fx) || !simwire::get32(data, 4, index)
            || !simwire::get32(data, 8, count) || count < 0 || data.size() != 13 + 4 * static_cast<size_t>(count)
            || data.back() != simwire::byteSum(data.data(), data.size() - 1))
            return {};
        std::vector<float> values(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            simwire::getFloat(data, 12 + 4 * static_cast<size_t>(i), values[static_cast<size_t>(i)]);
        arrays[{fx, index}] = values;
        return one(sid, kAck, 45);
    }
    default: return {};
    }
}
