/*
 * Tests the check that decides whether a firmware image may be used for a given device. Images
 * come from a generator; they are then damaged in one respect at a time and must be refused with a
 * reason. Where a test aims at a condition other than the checksum, it seals the image again after
 * the edit, since a stale checksum would cause the refusal by itself.
 */
#include "FirmwareImageMaker.h"
#include "firmware/FirmwareImageCheck.h"
#include "firmware/FirmwareInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace firmware_image_check_test
{
constexpr int kRecord = tagFirmwareInfo::kImageRecordOffset;

// Clears all four name bytes first, so a shorter name leaves no rest of the old one. Longer names
// are cut to four bytes, and a four-letter name has no terminating zero.
void setName(std::vector<uint8_t>& image, const char* name)
{
    std::memset(image.data() + kRecord, 0, 4);
    std::memcpy(image.data() + kRecord, name, std::min<size_t>(4, std::strlen(name)));
}

TEST(FirmwareImageCheck, GeneratedImagesPass)
{
    for (const char* name : {"T3H", "KSer", "T3MN"})
    {
        const auto image = MakeFirmwareImage({name, {1, 3, 0, 0}, {1, 0, 0, 0}, 5000, 7});
        const auto verdict = CheckFirmwareImage(image, name);
        EXPECT_TRUE(verdict.accepted) << name << ": " << verdict.failure;
        // An empty device name skips the comparison with the device but not the other checks.
        EXPECT_TRUE(CheckFirmwareImage(image, "").accepted) << "bootloader device, name unknown";
    }
    EXPECT_TRUE(CheckFirmwareImage(MakeFirmwareImage({"T3H", {}, {}, 1108, 2}), "T3H").accepted);
}

TEST(FirmwareImageCheck, RefusesEachBrokenCondition)
{
    const auto good = MakeFirmwareImage({});
    struct Case
    {
        const char* what;
        std::vector<uint8_t> image;
        std::string deviceName;
    };
    std::vector<Case> cases;
    auto changed = good;
    // Not sealed again, so the stored checksum no longer fits the content.
    changed[77] ^= 0x10;
    cases.push_back({"one changed byte", changed, "T3H"});
    cases.push_back({"another family's name", good, "T3MN"});
    auto outside = good;
    // Sealed again and checked without a device name, so only the list of known firmware names can
    // refuse it.
    setName(outside, "T3HX");
    SealFirmwareImage(outside);
    cases.push_back({"name outside the pattern", outside, ""});
    auto reaching = good;
    // Sector entries are eight bytes each and start 20 bytes into the record, so this raises the
    // size in the eighth entry, index 7.
    reaching[kRecord + 20 + 8 * 7] += 1; // the last sector one word longer than the image
    SealFirmwareImage(reaching);
    cases.push_back({"sector past the end", reaching, "T3H"});
    // At 1107 bytes the image is one byte shorter than the smallest one accepted above.
    cases.push_back({"cut below the record", std::vector<uint8_t>(good.begin(), good.begin() + 1107), ""});
    cases.push_back({"not whole words", [&] {
                         auto v = good;
                         v.push_back(0);
                         return v;
                     }(),
                     ""});
    for (const Case& c : cases)
    {
        const auto verdict = CheckFirmwareImage(c.image, c.deviceName);
        EXPECT_FALSE(verdict.accepted) << c.what;
        // A refusal must also carry a reason, or the caller would have nothing to report.
        EXPECT_FALSE(verdict.failure.empty()) << c.what;
    }
}

// Cut, grown and random images are refused and never read past their end
// (the sanitizer build watches the reads).
TEST(FirmwareImageCheck, MutatedImagesAreRefused)
{
    const auto good = MakeFirmwareImage({"T3H", {}, {}, 2048, 3});
    // The fixed seed makes each run produce the same images, so a failure can be repeated.
    std::mt19937 random(11);
    // Starts at zero, so the empty image is covered too; steps of 97 bytes give lengths both on
    // and off word boundaries.
    for (size_t cut = 0; cut < good.size(); cut += 97)
        EXPECT_FALSE(CheckFirmwareImage(std::vector<uint8_t>(good.begin(), good.begin() + cut), "").accepted) << cut;
    auto grown = good;
    // Four extra bytes keep the length a multiple of the word size, so the refusal cannot come
    // from the whole-word rule.
    grown.insert(grown.end(), {1, 2, 3, 4});
    EXPECT_FALSE(CheckFirmwareImage(grown, "").accepted);
    for (int round = 0; round < 50; ++round)
    {
        // Lengths run from 1108 to 1108 + 4 * 199 = 1904, whole words and long enough to get past
        // the plain length checks.
        std::vector<uint8_t> noise(1108 + 4 * (random() % 200));
        for (auto& byte : noise)
            byte = static_cast<uint8_t>(random());
        EXPECT_FALSE(CheckFirmwareImage(noise, "").accepted);
        // Outside the record: its versions are, by definition, not summed.
        auto flipped = good;
        // Draws from the image size less the record, then moves positions at or after the record's
        // start past its end. Every byte outside the record can be hit and none inside it.
        size_t at = random() % (flipped.size() - tagFirmwareInfo::kSize);
        if (at >= static_cast<size_t>(kRecord))
            at += tagFirmwareInfo::kSize;
        // The mask lies between 1 and 255 and is never zero, so the byte is certain to change.
        flipped[at] ^= static_cast<uint8_t>(1 + random() % 255);
        EXPECT_FALSE(CheckFirmwareImage(flipped, "").accepted);
    }
}
} // namespace firmware_image_check_test
