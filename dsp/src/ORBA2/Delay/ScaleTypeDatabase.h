#pragma once

// The keys of the harmonizer delay: record k is root k / 2 (C = 0) in scale
// k mod 2 (0 major, 1 minor). Documents store the key by its record.
struct ScaleType
{
    int index;
    const wchar_t* name;
    int root;
    int scale;
};

inline constexpr ScaleType s_ScaleTypeDatabase[] = {
    {0, L"C Maj", 0, 0},       {1, L"C Min", 0, 1},       {2, L"C#/Db Maj", 1, 0},   {3, L"C#/Db Min", 1, 1},
    {4, L"D Maj", 2, 0},       {5, L"D Min", 2, 1},       {6, L"D#/Eb Maj", 3, 0},   {7, L"D#/Eb Min", 3, 1},
    {8, L"E Maj", 4, 0},       {9, L"E Min", 4, 1},       {10, L"F Maj", 5, 0},      {11, L"F Min", 5, 1},
    {12, L"F#/Gb Maj", 6, 0},  {13, L"F#/Gb Min", 6, 1},  {14, L"G Maj", 7, 0},      {15, L"G Min", 7, 1},
    {16, L"G#/Ab Maj", 8, 0},  {17, L"G#/Ab Min", 8, 1},  {18, L"A Maj", 9, 0},      {19, L"A Min", 9, 1},
    {20, L"A#/Bb Maj", 10, 0}, {21, L"A#/Bb Min", 10, 1}, {22, L"B Maj", 11, 0},     {23, L"B Min", 11, 1},
};
inline constexpr int kScaleTypeCount = static_cast<int>(sizeof s_ScaleTypeDatabase / sizeof s_ScaleTypeDatabase[0]);

// The record of index k; one past the table plays (and reads) C major.
inline const ScaleType& scaleTypeAt(int k)
{
    return k >= 0 && k < kScaleTypeCount ? s_ScaleTypeDatabase[k] : s_ScaleTypeDatabase[0];
}
