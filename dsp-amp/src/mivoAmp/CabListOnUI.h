#pragma once

// The cabinets offered by "mivo.cab2" (row = parameter 0 code x 1000) and the
// microphones of both two-microphone cabinets. Rows 1-29 are also the
// cabinets of the legacy cabinet's codes.
struct CabListRow
{
    int kind;   // collection: 0 main, 1 filter voicings, 2, 3, 4
    int type;   // row within the collection
    int source; // 0 response, 1 filter voicing
    const char* name;
};

inline constexpr int kCabListCount = 46;
inline constexpr CabListRow CabListOnUI[kCabListCount] = {
    {0, 0, 0, "Bypass"},
    {0, 33, 0, "1x12 Black Lux"},
    {0, 27, 0, "1x12 Tweed Lux"},
    {0, 38, 0, "2x12 Green25"},
    {0, 23, 0, "2x12 Jazz Clean"},
    {0, 30, 0, "2x12 Black Duo"},
    {0, 18, 0, "2x12 British 30"},
    {0, 15, 0, "2x12 Alnico Blue"},
    {0, 34, 0, "4x10 Tweed Bass"},
    {0, 25, 0, "4x12 OR V-30s"},
    {0, 9, 0, "4x12 Celest V-30s"},
    {0, 6, 0, "4x12 Celest T-75s"},
    {0, 39, 0, "4x12 Hiway 4123"},
    {0, 12, 0, "4x12 Treadplate"},
    {0, 32, 0, "4x12 Green 25s"},
    {1, 0, 1, "Acoustic"},
    {1, 1, 1, "Acoustic Sim"},
    {1, 2, 1, "2x10 Bass Pro"},
    {1, 3, 1, "4x10 Bass GK"},
    {1, 4, 1, "6x10 Bass Blue"},
    {1, 5, 1, "8x10 Bass Super"},
    {0, 46, 0, "1x12 C-12K"},
    {0, 40, 0, "4x10 P10Q"},
    {0, 47, 0, "2x12 Vibro"},
    {0, 42, 0, "4x12 1965A"},
    {0, 48, 0, "2x12 Chrome"},
    {0, 43, 0, "2x12 Orange"},
    {0, 44, 0, "4x12 Thrasher"},
    {0, 45, 0, "4x12 Legend"},
    {0, 41, 0, "4x12 ENG"},
    {2, 8, 0, "1x12 Blues Lux"},
    {3, 2, 0, "1x12 Hot Rod"},
    {2, 12, 0, "1x12 Vibro Lux"},
    {3, 3, 0, "1x12 Solo Star"},
    {2, 1, 0, "1x18 Big Bass"},
    {4, 1, 0, "2x10 Bass GK CX"},
    {3, 0, 0, "2x10 Bass Superb Duo"},
    {4, 2, 0, "2x12 Bass GK Neo"},
    {2, 14, 0, "2x12 British 900"},
    {2, 28, 0, "2x12 Hiway Fane"},
    {3, 8, 0, "4x12 Rectifier"},
    {4, 0, 0, "4x12 British Fiber"},
    {3, 7, 0, "4x12 Metal V"},
    {2, 36, 0, "4x12 British G12V"},
    {2, 6, 0, "6x10 Bass Superb Six"},
    {2, 5, 0, "8x10 Bass Superb Eight"},
};

struct MicListRow
{
    int type; // mivoAmp2MicSim type
    const char* name;
};

inline constexpr int kMicListCount = 5;
inline constexpr MicListRow MicListOnUI[kMicListCount] = {
    {0, "Bypass"}, {1, "SM57"}, {2, "MD421"}, {3, "R121"}, {4, "C414B"},
};

// Row of a choice code (index x 0.001): floor(1000 x) in float, as the codes
// are stored; -1 for a negative or non-finite value.
int choiceRow(float code);
