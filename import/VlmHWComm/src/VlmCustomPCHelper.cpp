/*
 * Converts custom PC records to and from bytes, and looks up the type and model that a group and
 * program number stand for. The shared list code does the framing, while the lambdas fix the field
 * order of an entry. FromOpData reads the order that the save form writes, and the list it fills
 * can be passed to the lookup.
 */
#include "VlmCustomPCHelper.h"

#include "VlmCustomListWire.h"

namespace VlmCustomPCHelper
{
int ComposeSaveOpData(const std::vector<CustomPCData>& list, uint8_t* out, int capacity)
{
    return vlmcustomlist::Compose(list, out, capacity, [](vlmpayload::Writer& writer, const CustomPCData& entry) {
        writer.U8(entry.group);
        writer.U8(entry.preset_number);
        writer.I32(entry.type);
        writer.I32(entry.model);
    });
}

int ComposeDeleteOpData(const std::vector<CustomPCData>& list, uint8_t* out, int capacity)
{
    // The device reads only the low bytes of type and model here.
    return vlmcustomlist::Compose(list, out, capacity, [](vlmpayload::Writer& writer, const CustomPCData& entry) {
        writer.U8(entry.group);
        writer.U8(entry.preset_number);
        // Narrowing before widening clears the upper bytes: a type of 258 is sent as 2.
        writer.U32(static_cast<uint8_t>(entry.type));
        writer.U32(static_cast<uint8_t>(entry.model));
    });
}

int ComposeRequestOpData(const std::vector<CustomPCData>& list, uint8_t* out, int capacity)
{
    return vlmcustomlist::Compose(list, out, capacity, [](vlmpayload::Writer& writer, const CustomPCData& entry) {
        writer.U8(entry.group);
        writer.U8(entry.preset_number);
    });
}

bool FromOpData(const uint8_t* bytes, int length, std::vector<CustomPCData>& list)
{
    // An entry is two single bytes and two four-byte numbers, which puts model at offset 6; three
    // entries need a length of 4 + 3 * 10 = 34.
    return vlmcustomlist::Parse(bytes, length, 10, list, [](const uint8_t* at) {
        CustomPCData entry;
        entry.group = at[0];
        entry.preset_number = at[1];
        entry.type = vlmpayload::I32(at + 2);
        entry.model = vlmpayload::I32(at + 6);
        return entry;
    });
}

bool TranslatePCToTypeModel(const std::vector<CustomPCData>& list, uint8_t group, uint8_t presetNumber, int& type,
                            int& model)
{
    for (const CustomPCData& entry : list)
    {
        // Both fields must match: with entries (0, 5) and (1, 5), a search for group 1 and number
        // 5 passes over the first.
        if (entry.group == group && entry.preset_number == presetNumber)
        {
            type = entry.type;
            model = entry.model;
            return true;
        }
    }
    return false;
}
} // namespace VlmCustomPCHelper
