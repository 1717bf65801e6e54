#pragma once

// The cabinet collections as lists of names: which response each row plays,
// and whether the cabinet is closed at the back. Plain constexpr data with no
// dependencies, shared by the engines and by the generator of the responses
// (tools/cabinets), so that the two can never disagree about a row.
namespace CabCatalog
{
// Rates at which responses are stored, with the name ending and stored length
// (about 21.4 ms at every rate).
struct StoredRate
{
    float rate;
    const char* suffix;
    int length;
};

inline constexpr StoredRate kStoredRates[6] = {
    {22050.0f, "22", 471},  {32000.0f, "32", 683},  {44100.0f, "44", 942},
    {48000.0f, "48", 1028}, {88200.0f, "88", 1885}, {96000.0f, "96", 2057},
};
inline constexpr int kRateCount = 6;
inline constexpr int kRate44Index = 2;
inline constexpr int kLength44 = 942;

// One row of a collection: the name shown for it, the response it plays and
// whether the cabinet is closed-back (1) or open-back (0).
struct ResponseRow
{
    const char* name;
    const char* response;
    int closed;
};

// The main collection: stored at every rate (the fixed amplifier models, the
// legacy cabinet and kind 0 of the two-microphone cabinet use it).
inline constexpr int kMainRowCount = 49;
inline constexpr ResponseRow kMainRows[kMainRowCount] = {
    {"CabNone", "BassmanP10Q_SM7_CapEdge", 1},
    {"Bassman59", "BassmanP10Q_SM7_CapEdge", 1},
    {"noname", "BassmanP10Q_SM7_ConeEdge", 1},
    {"noname", "Marshall1960A_G12Ms_SM7_CapEdge_1in", 1},
    {"noname", "Marshall1960A_G12Ms_SM57_CapEdge_1in", 1},
    {"noname", "Marshall1960A_G12Ms_SM57_CapEdge_1in", 1},
    {"noname", "Marshall1960B_T75s_SM7_ConeEdge_1in", 1},
    {"noname", "Marshall1960B_T75s_SM57_CapEdge_1in", 1},
    {"noname", "Marshall1960B_T75s_SM57_ConeEdge_1in", 1},
    {"noname", "Marshall1960B_V30s_SM7_ConeEdge_1in", 1},
    {"noname", "Marshall1960B_V30s_SM57_CapEdge_1in", 1},
    {"noname", "MesaRectifierV30s_SM7_ConeEdge_1in", 1},
    {"noname", "MesaRectifierV30s_SM57_CapEdge_1in", 1},
    {"noname", "TwinJensenC12N_SM7_ConeEdge_1in", 0},
    {"noname", "TwinJensenC12N_SM57_CapEdge_1in", 0},
    {"noname", "VoxAC30Blues_SM7_ConeEdge_1in", 0},
    {"noname", "VoxAC30Blues_SM57_CapEdge_1in", 0},
    {"noname", "VoxAC30Silvers_SM7_ConeEdge_1in", 0},
    {"noname", "VoxAC30Blue_SM7_OnAsix_Eleven", 0},
    {"noname", "Bassman_1958_4x10_L6", 1},
    {"noname", "Marhshall_Greenbacks_SM7_OnAxis_Eleven", 1},
    {"noname", "Blackface_1965_2x12_L6", 0},
    {"noname", "AmpegSVT810_70", 1},
    {"noname", "JC120_Roland12s_R121_CapEdge_3in", 0},
    {"noname", "Marshall1960B_T75s_R121_CapEdge_1in", 1},
    {"noname", "Marshall1960B_V30s_R121_CapEdge_1in", 1},
    {"noname", "Sheffield1200s_5150_R121_CapEdge_1in", 0},
    {"noname", "TweedDeluxeP12R_R121_CapEdge_3in", 0},
    {"noname", "TwinJensenC12N_R121_CapEdge_1in", 0},
    {"noname", "VoxAC30Blues_R121_CapEdge_3in", 0},
    {"noname", "TwinJensenC12N_R121_CapEdge_0in", 0},
    {"noname", "TweedDeluxeP12R_R121_ConeEdge_3in", 0},
    {"noname", "Marshall1960A_G12Ms_R121_CapEdge_3in", 1},
    {"noname", "DeluxeRev12K56_U47_ConeEdge_3in", 0},
    {"noname", "BassmanP10Qs_U47_Cone_3in", 1},
    {"noname", "B15D140_R121_FF15d_12inUp", 0},
    {"noname", "AquilarDB115_R121_CapEdge_24in", 0},
    {"noname", "Hartke45XL_R121_CapEdge_24in", 0},
    {"noname", "Matchless_G12M25_R121_CapEdge_1in", 0},
    {"noname", "HiwattSE4123_R121_ConeEdge_1in", 1},
    {"noname", "BassmanP10Qs_C414_CapEdge_1in", 1},
    {"noname", "ENGLProV30s_SM7_CapEdge_1in", 1},
    {"noname", "Marshall1960A_G12Ms_U87_CapEdge_1in", 1},
    {"noname", "Orange4x12_V30s_U87_CapEdge_1in", 1},
    {"noname", "Randall_Uberkab_T75V30_SM7_CapEdge_1in", 1},
    {"noname", "Soldano412BLegendV12s_SM7_CapEdge_1in", 1},
    {"noname", "TweedDeluxeP12R_C414_CapEdge_1in", 0},
    {"noname", "TwinJensenC12N_C414_CapEdge_1in", 0},
    {"noname", "VHT_Uberkab_V30_SM7_CapEdge_1in", 0},
};

// Kind 2: a collection of 52 cabinets (bass and guitar), 44100 Hz only,
// each taken with a dynamic microphone on the cap.
inline constexpr int kKind2RowCount = 52;
inline constexpr ResponseRow kKind2Rows[kKind2RowCount] = {
    {"noname", "bass115_WGrandBlvd_dyn57_0", 1},    {"noname", "bass118_AZBen_dyn57_0", 1},
    {"noname", "bass210_CalifLow_dyn57_0", 1},      {"noname", "bass212_VoiceV125_dyn57_0", 1},
    {"noname", "bass410_AZWork_dyn57_0", 1},        {"noname", "bass810_Fridge_dyn57_0", 1},
    {"noname", "bass910_Fridge9_dyn57_0", 1},       {"noname", "gt112_Alichino_dyn57_0", 0},
    {"noname", "gt112_BDeLuxe_dyn57_0", 0},         {"noname", "gt112_CalifC90_dyn57_0", 0},
    {"noname", "gt112_RandRD112_dyn57_0", 1},       {"noname", "gt112_VibroUtah_dyn57_0", 0},
    {"noname", "gt112_VibroV30_dyn57_0", 0},        {"noname", "gt212_Blonde63_dyn57_0", 1},
    {"noname", "gt212_BritStd_dyn57_0", 0},         {"noname", "gt212_CalifStd2_dyn57_0", 1},
    {"noname", "gt212_Eddie_dyn57_0", 1},           {"noname", "gt212_GldFingerSB_dyn57_0", 0},
    {"noname", "gt212_Jazz120_dyn57_0", 0},         {"noname", "gt212_JubilGreen_dyn57_0", 1},
    {"noname", "gt212_JubilV30_dyn57_0", 1},        {"noname", "gt212_Monarch_dyn57_0", 0},
    {"noname", "gt212_Silver77_dyn57_0", 0},        {"noname", "gt212_SilverJen_dyn57_0", 0},
    {"noname", "gt212_Voice30_dyn57_0", 0},         {"noname", "gt212_Voice65_dyn57_0", 0},
    {"noname", "gt212_VoiceModrn_dyn57_0", 0},      {"noname", "gt212_WattFanC_dyn57_0", 1},
    {"noname", "gt212_WattFanO_dyn57_0", 0},        {"noname", "gt410_Brit65C_dyn57_0", 1},
    {"noname", "gt410_Brit65O_dyn57_0", 0},         {"noname", "gt412_Angl60C_dyn57_0", 1},
    {"noname", "gt412_AnglPro30_dyn57_0", 1},       {"noname", "gt412_AnglVintC_dyn57_0", 1},
    {"noname", "gt412_Bogreen_dyn57_0", 1},         {"noname", "gt412_Brit1935_dyn57_0", 1},
    {"noname", "gt412_Brit30th_dyn57_0", 1},        {"noname", "gt412_Brit60A_dyn57_0", 1},
    {"noname", "gt412_BritVintC_dyn57_0", 1},       {"noname", "gt412_BritVintO_dyn57_0", 0},
    {"noname", "gt412_CalifHorizontal_dyn57_0", 1}, {"noname", "gt412_CalifRecto_dyn57_0", 1},
    {"noname", "gt412_CalifStdC_dyn57_0", 1},       {"noname", "gt412_CalifStdO_dyn57_0", 0},
    {"noname", "gt412_Fastback25_dyn57_0", 1},      {"noname", "gt412_GreenArtC_dyn57_0", 1},
    {"noname", "gt412_GreenArtO_dyn57_0", 0},       {"noname", "gt412_GreenTri_dyn57_0", 1},
    {"noname", "gt412_RandNB412_dyn57_0", 1},       {"noname", "gt412_Tanger30C_dyn57_0", 1},
    {"noname", "gt412_Tanger30O_dyn57_0", 0},       {"noname", "gt412_XTCab_dyn57_0", 1},
};

// Kind 3: a second collection of nine cabinets, 44100 Hz only.
inline constexpr int kKind3RowCount = 9;
inline constexpr ResponseRow kKind3Rows[kKind3RowCount] = {
    {"noname", "bass212_SVT212AV_dyn57_0", 1},
    {"noname", "gt112_65DeluxeReverb_dyn57_0", 1},
    {"noname", "gt112_57Deluxe_dyn57_0", 1},
    {"noname", "gt112_MB_MKIII_dyn57_0", 0},
    {"noname", "gt212_PPC_OB_dyn57_0", 0},
    {"noname", "gt410_59Bassman_dyn57_0", 0},
    {"noname", "gt412_Metal_V1_dyn57_0", 1},
    {"noname", "gt412_Metal_V3_dyn57_0", 1},
    {"noname", "gt412_RectifierTraditionalSlant_dyn57_0", 1},
};

// Kind 4: three further cabinets, 44100 Hz only.
inline constexpr int kKind4RowCount = 3;
inline constexpr ResponseRow kKind4Rows[kKind4RowCount] = {
    {"noname", "G12H_Anni_412C_SM57_Bright_Celestion", 1},
    {"noname", "bass410_GK410_FR_dyn57_0", 1},
    {"noname", "bass412_GK412_FR_dyn57_0", 1},
};

// The speaker collections: 15 speakers in three cabinet sizes, each taken
// open- and closed-back with three microphones, 44100 Hz only. Row 0 plays
// the 1x12 open-back SM57 response of the first speaker.
inline constexpr int kCelestionSpeakerCount = 15;
inline constexpr const char* kCelestionSpeakers[kCelestionSpeakerCount] = {
    "G12M Greenback", "G12H-75 Creamback", "G12M-65 Creamback", "G12-65",           "Vintage 30",
    "Celestion Blue", "Neo Creamback",     "G12H-150 Redback",  "G12H Anniversary", "A-Type",
    "V-Type",         "G12T-75",           "G12H-55",           "Classic Lead 80",  "Cel Gold",
};
inline constexpr int kCelestionSizeCount = 3;
// Shown size and the size code of the response name.
inline constexpr const char* kCelestionSizeNames[kCelestionSizeCount] = {"1x12", "2x12", "4x12"};
inline constexpr const char* kCelestionSizeCodes[kCelestionSizeCount] = {"112", "212", "412"};
inline constexpr int kCelestionRowCount = 1 + kCelestionSpeakerCount * kCelestionSizeCount;
inline constexpr const char* kCelestionNoneName = "Cab None";
// Back 0 open ("O"), 1 closed ("C").
inline constexpr int kCelestionBackCount = 2;
inline constexpr const char* kCelestionBackCodes[kCelestionBackCount] = {"O", "C"};
// Microphone tables 0 SM57, 1 MD421, 2 R 121.
inline constexpr int kCelestionMicCount = 3;
inline constexpr const char* kCelestionMicCodes[kCelestionMicCount] = {"SM57", "MD421", "R_121"};

// Speaker and size of Celestion row 1..45.
constexpr int celestionSpeakerOfRow(int row)
{
    return (row - 1) / kCelestionSizeCount;
}
constexpr int celestionSizeOfRow(int row)
{
    return (row - 1) % kCelestionSizeCount;
}
} // namespace CabCatalog
