#pragma once

#include <array>
#include <string_view>

// Cabinet pictures for amp icons, relative to the bundle's "HTML" folder.
namespace vlm::cabicons
{
inline constexpr std::string_view kCabFolder = "images/SigPath/Cab/CabTypes/BlockControlPanel.cab.";
inline constexpr std::string_view kSpeakerFolder = "images/SigPath/Cab/CabTypes/Celestion/BlockControlPanel.Cab.";

// "mivo.cab2": one picture per row of its cabinet list.
inline constexpr std::array<std::string_view, 46> kCab2Pictures = {
    "Studio.png",        "65Deluxe.png",
    "TweedDeluxe.png",   "Match.png",
    "JC120.png",         "Twin.png",
    "AC30.png",          "DrZ.png",
    "Bassman.png",       "Orange.png",
    "Marshall.png",      "Bogner.png",
    "Hiwatt.png",        "Rect.png",
    "5150.png",          "Acoustic.png",
    "Acoustic1.png",     "RedHead.png",
    "GK700.png",         "SVT.png",
    "SuperBassman.png",  "65DeluxeReverb.png",
    "66Bassman.png",     "VibroKing.png",
    "1965A.png",         "VHT212.png",
    "Orange212.png",     "RandallThrasher.png",
    "Soldano412.png",    "Engl.png",
    "BluesLux.png",      "HotRod.png",
    "VibroLux.png",      "SoloStar.png",
    "BigBass.png",       "BassGKCX.png",
    "BassSuperbDuo.png", "BassGKNeo.png",
    "British900.png",    "HiwayFane.png",
    "Rectifier.png",     "BritishCarbon.png",
    "MetalV.png",        "BritishG12V.png",
    "BassSuperbSix.png", "BassSuperbEight.png",
};

// "mivo.cab2celestion": row 0 is the studio cabinet, then ten speakers of
// three rows each.
inline constexpr int kSpeakerRowsEach = 3;
inline constexpr std::array<std::string_view, 10> kSpeakerPictures = {
    "G12M-Greenback.png", "G12H-75-Creamback.png", "G12M-65-Creamback.png", "G12-65.png",           "Vintage30.png",
    "CelestionBlue.png",  "Neo-Creamback.png",     "G12H-150-Redback.png",  "G12H-Anniversary.png", "A-Type.png",
};
inline constexpr int kSpeakerTableRows = 1 + kSpeakerRowsEach * static_cast<int>(kSpeakerPictures.size());
static_assert(kSpeakerTableRows == 31);

// Values that name a picture whatever the block type.
inline constexpr int kSuperBassmanValue = 98;
inline constexpr int kAcousticValue = 99;
} // namespace vlm::cabicons
