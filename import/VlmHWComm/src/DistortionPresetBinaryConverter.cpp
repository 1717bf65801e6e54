/*
 * Converts the three sections of a preset between bytes and JSON text. Decoding copies the given
 * range, steps over the LZW records in front of the wanted section and lets that section's
 * converter fill a document. Encoding yields the bytes of one section at a time. A failure or a
 * standard exception in either direction comes back as an empty result.
 */
#include "DistortionPresetBinaryConverter.h"

#include "PresetByteWriters.h"
#include "PresetDocumentPreparation.h"
#include "PresetJsonKinds.h"
#include "PresetLzwRecord.h"

namespace vlmhw::Distortion
{
ConcretePresetBinaryConverter::ConcretePresetBinaryConverter()
{
    // The order of these calls is the byte order of the bodies, for writing and reading alike. The
    // node keeps pointers to members of this same object, which is why copying is deleted: a copy
    // would point into the original.
    data_.Add(&blocks_);
    data_.Add(&metronome_);
    data_.Add(&noisegate_);
}

std::string ConcretePresetBinaryConverter::DecodeAfterRecords(const PresetSectionConverter& section,
                                                              unsigned int recordsBefore, const unsigned char* bytes,
                                                              unsigned long offset, unsigned long length) const
{
    try
    {
        const std::vector<unsigned char> preset = CopyPresetRange(bytes, offset, length);
        PresetBinaryContentInStreamWrapper in(preset);
        for (unsigned int r = 0; r < recordsBefore; ++r)
        {
            uint32_t streamLength = 0;
            // A record is a u32 stream length and the stream padded to four, so a length of 5
            // moves on 8 bytes. The check against the remaining bytes comes first, so that a
            // damaged length ends in an empty result.
            if (!in.ReadU32(streamLength) || paddedToFour(streamLength) > in.Remaining()
                || !in.Skip(static_cast<size_t>(paddedToFour(streamLength))))
                return {};
        }
        Json::Value document;
        // A document filled only in part is dropped here.
        if (!section.Decode(in, document))
            return {};
        return document.toStyledString();
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::string ConcretePresetBinaryConverter::DecodeData(const unsigned char* bytes, unsigned long offset,
                                                      unsigned long length) const
{
    return DecodeAfterRecords(data_, 2, bytes, offset, length);
}

std::string ConcretePresetBinaryConverter::DecodeTemplate(const unsigned char* bytes, unsigned long offset,
                                                          unsigned long length) const
{
    return DecodeAfterRecords(template_, 1, bytes, offset, length);
}

std::string ConcretePresetBinaryConverter::DecodeMeta(const unsigned char* bytes, unsigned long offset,
                                                      unsigned long length) const
{
    return DecodeAfterRecords(meta_, 0, bytes, offset, length);
}

std::vector<unsigned char> ConcretePresetBinaryConverter::EncodeData(const std::string& text) const
{
    try
    {
        Json::Value document;
        if (!parsePresetJson(text, document))
            return {};
        // Real-time data is taken out before encoding, so it does not reach the stored bytes.
        return data_.Encode(RemoveRealTimeData(document));
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::vector<unsigned char> ConcretePresetBinaryConverter::EncodeTemplate(const std::string& text) const
{
    try
    {
        // Unlike the data section, the text is not parsed here, so malformed JSON is not turned
        // away at this step.
        return EncodeLzw(text);
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::vector<unsigned char> ConcretePresetBinaryConverter::EncodeMeta(const std::string& text) const
{
    try
    {
        return EncodeLzw(text);
    }
    catch (const std::exception&)
    {
        return {};
    }
}
} // namespace vlmhw::Distortion
