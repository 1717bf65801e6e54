#pragma once

#include <string>
#include <vector>

// The sound cards as the kernel lists them (/proc/asound/cards), and which
// input counts as the computer's own: only an on-board codec's input is
// muted at start (its microphone hears the speakers); a USB, FireWire or other
// external interface is what the player plugs the instrument into.
namespace vlm::device
{
struct SoundCard
{
    int index = -1;
    std::string id;       // "PCH", "USB"
    std::string driver;   // "HDA-Intel", "USB-Audio"
    std::string name;     // "HDA Intel PCH": the start of the device names that ALSA gives its inputs
    std::string longName; // "HDA Intel PCH at 0xf7f10000 irq 33"
};

// The cards of a /proc/asound/cards text, in its order; lines of any other
// shape are skipped.
std::vector<SoundCard> parseSoundCardList(const std::string& text);

// True for the drivers of codecs on the main board (HD Audio, Sound Open
// Firmware, AC'97 controllers); every other driver counts as external.
bool isOnBoardCard(const SoundCard& card);

// The card an input device name belongs to ("HDA Intel PCH, ALC3246 Analog",
// "hw:CARD=PCH,DEV=0", "hw:1,0"), or null when it names none ("default",
// "pulse", a JACK client).
const SoundCard* cardOfDevice(const std::string& deviceName, const std::vector<SoundCard>& cards);

// Whether the input device is the computer's own input, to be muted at start.
// A device of a known card follows the card; one that names no card (a sound
// server chooses) counts as built-in only when every card is on-board. No
// input, or no card at all, is never muted.
bool isBuiltInInput(const std::string& inputDeviceName, const std::vector<SoundCard>& cards);
} // namespace vlm::device
