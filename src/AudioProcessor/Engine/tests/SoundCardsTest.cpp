// Which input counts as the computer's own: decided from what the card is,
// with card lists as the kernel writes them.
#include "Device/SoundCards.h"

#include <gtest/gtest.h>

#include <string>

using namespace vlm::device;

namespace
{
const char* const kLaptop = " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                            "                      HDA Intel PCH at 0xf7f10000 irq 33\n"
                            " 1 [NVidia         ]: HDA-Intel - HDA NVidia\n"
                            "                      HDA NVidia at 0xf7080000 irq 17\n";
const char* const kInterfaceOnly =
    " 0 [USB            ]: USB-Audio - Scarlett 2i2 USB\n"
    "                      Focusrite Scarlett 2i2 USB at usb-0000:00:14.0-1, high speed\n";
const char* const kLaptopWithInterface =
    " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
    "                      HDA Intel PCH at 0xf7f10000 irq 33\n"
    " 1 [USB            ]: USB-Audio - Scarlett 2i2 USB\n"
    "                      Focusrite Scarlett 2i2 USB at usb-0000:00:14.0-1, high speed\n"
    " 2 [sofhdadsp      ]: sof-hda-dsp - sof-hda-dsp\n"
    "                      LENOVO-20XW0055GE-ThinkPadX1Carbon\n"
    " 3 [Fireface       ]: Fireface - Fireface800\n"
    "                      RME Fireface800, GUID 000a350012345678 at fw1.0, S400\n";
} // namespace

TEST(SoundCards, TheKernelListGivesIdDriverAndNames)
{
    const auto cards = parseSoundCardList(kLaptopWithInterface);
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[1].index, 1);
    EXPECT_EQ(cards[1].id, "USB");
    EXPECT_EQ(cards[1].driver, "USB-Audio");
    EXPECT_EQ(cards[1].name, "Scarlett 2i2 USB");
    EXPECT_EQ(cards[1].longName, "Focusrite Scarlett 2i2 USB at usb-0000:00:14.0-1, high speed");
    EXPECT_EQ(cards[2].driver, "sof-hda-dsp");
    EXPECT_EQ(parseSoundCardList("0 [PCH ]: HDA-Intel - HDA Intel PCH\r\n  on board\r\n")[0].name, "HDA Intel PCH");
    EXPECT_TRUE(parseSoundCardList("--- no soundcards ---\n").empty());
    EXPECT_TRUE(parseSoundCardList("").empty());
}

TEST(SoundCards, OnlyOnBoardCodecInputsAreBuiltIn)
{
    struct Case
    {
        const char* cards;
        const char* input;
        bool builtIn;
        const char* why;
    } cases[] = {
        {kInterfaceOnly, "Scarlett 2i2 USB, USB Audio", false, "the only card, an interface"},
        {kInterfaceOnly, "hw:CARD=USB,DEV=0", false, "the interface by its id"},
        {kInterfaceOnly, "Default ALSA Input", false, "the sound server's choice among interfaces only"},
        {kLaptop, "HDA Intel PCH, ALC3246 Analog", true, "the on-board codec"},
        {kLaptop, "HDA Intel PCH, ALC3246 Analog; Front microphone", true, "the codec through the ALSA type"},
        {kLaptop, "hw:0,0", true, "the codec by its number"},
        {kLaptop, "Default ALSA Input", true, "whatever the server picks is on-board"},
        {kLaptop, "pulse", true, "whatever the server picks is on-board"},
        {kLaptopWithInterface, "Scarlett 2i2 USB, USB Audio", false, "USB beside an on-board codec"},
        {kLaptopWithInterface, "hw:CARD=USB,DEV=0", false, "USB by its id"},
        {kLaptopWithInterface, "Fireface800, Fireface800", false, "FireWire"},
        {kLaptopWithInterface, "HDA Intel PCH, ALC3246 Analog", true, "the codec beside an interface"},
        {kLaptopWithInterface, "sof-hda-dsp, HDA Analog (*)", true, "a laptop's DSP codec"},
        {kLaptopWithInterface, "Default ALSA Input", false, "an interface is there: never mute the player's route"},
        {kLaptopWithInterface, "", false, "no input"},
        {"", "Default ALSA Input", false, "no card known"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isBuiltInInput(c.input, parseSoundCardList(c.cards)), c.builtIn) << c.input << ": " << c.why;
}

TEST(SoundCards, LongestCardNameWinsAndNamesMustEndAtTheComma)
{
    const auto cards = parseSoundCardList(" 0 [Audio          ]: HDA-Intel - Audio\n"
                                          "                      on board\n"
                                          " 1 [AudioPro       ]: USB-Audio - Audio Pro\n"
                                          "                      a USB interface\n");
    const SoundCard* card = cardOfDevice("Audio Pro, USB Audio", cards);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->id, "AudioPro");
    EXPECT_EQ(cardOfDevice("Audio, ALC892 Analog", cards)->id, "Audio");
    EXPECT_EQ(cardOfDevice("Audiophile, x", cards), nullptr);
}
