/*
 * Converts custom CC records to and from bytes. The shared list code handles the count, the
 * capacity and the length check, and each function supplies only the layout of one entry. Save and
 * reply entries hold the same fields in the same order.
 */
#include "VlmCustomCCHelper.h"

#include "VlmCustomListWire.h"

namespace VlmCustomCCHelper
{
int ComposeSaveOpData(const std::vector<CustomCCData>& list, uint8_t* out, int capacity)
{
    return vlmcustomlist::Compose(list, out, capacity, [](vlmpayload::Writer& writer, const CustomCCData& entry) {
        writer.U8(entry.group);
        writer.U8(entry.control_number);
        writer.I32(entry.knob);
    });
}

int ComposeDeleteOpData(const std::vector<CustomCCData>& list, uint8_t* out, int capacity)
{
    // The device reads only the knob's low byte here.
    return vlmcustomlist::Compose(list, out, capacity, [](vlmpayload::Writer& writer, const CustomCCData& entry) {
        writer.U8(entry.group);
        writer.U8(entry.control_number);
        // The cast keeps the low byte and the rest goes out as zero: a knob of 300 is sent as 44,
        // and -1 as 255.
        writer.U32(static_cast<uint8_t>(entry.knob));
    });
}

int ComposeRequestOpData(const std::vector<CustomCCData>& list, uint8_t* out, int capacity)
{
    return vlmcustomlist::Compose(list, out, capacity, [](vlmpayload::Writer& writer, const CustomCCData& entry) {
        writer.U8(entry.group);
        writer.U8(entry.control_number);
    });
}

bool FromOpData(const uint8_t* bytes, int length, std::vector<CustomCCData>& list)
{
    // An entry is two single bytes and a four-byte knob, so two entries need a length of exactly 4
    // + 2 * 6 = 16.
    return vlmcustomlist::Parse(bytes, length, 6, list, [](const uint8_t* at) {
        CustomCCData entry;
        entry.group = at[0];
        entry.control_number = at[1];
        entry.knob = vlmpayload::I32(at + 2);
        return entry;
    });
}
} // namespace VlmCustomCCHelper
