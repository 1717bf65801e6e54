#include "Device/SoundCards.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace vlm::device
{
namespace
{
std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool startsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// "hw:CARD=PCH,DEV=0" -> "PCH"; "hw:1,0" or "hw:PCH,0" -> "1" or "PCH".
std::string cardReference(const std::string& deviceName)
{
    static const std::regex byKey(R"(CARD=([^,\s]+))");
    static const std::regex byPosition(R"(^[a-z]+:([^,=\s]+)(,|$))");
    std::smatch m;
    if (std::regex_search(deviceName, m, byKey) || std::regex_search(deviceName, m, byPosition))
        return m[1].str();
    return {};
}
} // namespace

std::vector<SoundCard> parseSoundCardList(const std::string& text)
{
    // " 0 [PCH            ]: HDA-Intel - HDA Intel PCH"
    // "                      HDA Intel PCH at 0xf7f10000 irq 33"
    static const std::regex heading(R"(^\s*(\d+)\s+\[([^\]]*)\]:\s*(\S+)\s+-\s+(.*)$)");
    std::vector<SoundCard> cards;
    std::istringstream lines(text);
    std::string line;
    bool expectLongName = false;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::smatch m;
        if (std::regex_match(line, m, heading))
        {
            SoundCard card;
            card.index = std::stoi(m[1].str());
            card.id = trimmed(m[2].str());
            card.driver = m[3].str();
            card.name = trimmed(m[4].str());
            cards.push_back(card);
            expectLongName = true;
        }
        else if (expectLongName)
        {
            cards.back().longName = trimmed(line);
            expectLongName = false;
        }
    }
    return cards;
}

bool isOnBoardCard(const SoundCard& card)
{
    // snd-hda-intel serves every HD Audio controller on a main board (Intel,
    // AMD, NVIDIA); "sof-..." are the Sound Open Firmware DSPs of laptops;
    // intel8x0 names its AC'97 controllers "ICH...".
    const std::string& d = card.driver;
    return d == "HDA-Intel" || startsWith(d, "sof-") || startsWith(d, "ICH");
}

const SoundCard* cardOfDevice(const std::string& deviceName, const std::vector<SoundCard>& cards)
{
    const std::string reference = cardReference(deviceName);
    if (!reference.empty())
        for (const SoundCard& card : cards)
            if (card.id == reference || std::to_string(card.index) == reference)
                return &card;
    // ALSA names a card's devices "<card name>, <device name>"; the longest
    // matching card name wins when one card's name starts another's.
    const SoundCard* best = nullptr;
    for (const SoundCard& card : cards)
        if (!card.name.empty() && (deviceName == card.name || startsWith(deviceName, card.name + ", ")))
            if (best == nullptr || card.name.size() > best->name.size())
                best = &card;
    return best;
}

bool isBuiltInInput(const std::string& inputDeviceName, const std::vector<SoundCard>& cards)
{
    if (trimmed(inputDeviceName).empty() || cards.empty())
        return false;
    if (const SoundCard* card = cardOfDevice(inputDeviceName, cards))
        return isOnBoardCard(*card);
    return std::all_of(cards.begin(), cards.end(), isOnBoardCard);
}
} // namespace vlm::device
