#pragma once

#include "Tables/KnobTable.h"
#include "mivoAmp/PreampTables.h"

// The tone and gain knob tables of the drive pedals and preamps, one
// KnobTableSet per family and value set. Every set is told by its rows (three
// gains and two corners per knob position); a GainKnob computes the table of
// the running rate from them (setKnobTables), except where a set keeps a
// stored table whose coefficient departs from the corner rule: those tables
// are below, put in the set at their rates.

// The TS9 set of the tone knob.
inline constexpr KnobRows kToneKnobTS9Rows = {
    {0.23403224f, 0.26203224f, 0.26203224f, 60.0f, 2990.0f},
    {0.2518923f, 0.2798923f, 0.2798923f, 310.0f, 3010.0f},
    {0.23925775f, 0.35125774f, 0.35125774f, 300.0f, 3000.0f},
    {0.24821143f, 0.6822114f, 0.5842114f, 1110.0f, 2040.0f},
    {0.24753717f, 0.0f, 1.0f, 830.0f, 1530.0f},
};

// The OCD set: a mid-heavy voicing whose top row opens the highs.
inline constexpr KnobRows kToneKnobOCDRows = {
    {0.0004f, 0.530521f, 0.07f, 35.0f, 590.0f},         {0.0004f, 0.532339f, 0.098f, 35.0f, 560.0f},
    {0.284137f, 0.536137f, 0.168f, 60.0f, 520.0f},      {0.293367f, 0.531367f, 0.287f, 60.0f, 520.0f},
    {0.429506f, 0.541506f, 0.961506f, 140.0f, 6600.0f},
};

// The Muff set.
inline constexpr KnobRows kToneKnobMuffRows = {
    {0.6863945f, 0.4763945f, 0.014f, 510.0f, 1240.0f},      {1.0f, 0.19727708f, 0.4982418f, 660.0f, 4030.0f},
    {0.3742981f, 0.10829809f, 0.5002981f, 540.0f, 3360.0f}, {0.25658426f, 0.08858426f, 0.8165842f, 500.0f, 3200.0f},
    {0.14054161f, 0.00054162f, 1.0f, 620.0f, 2460.0f},
};

// The fuzz control of the hard-clipped fuzzes (ahead of the clipper).
inline constexpr KnobRows kFuzzVolRows = {
    {0.042168f, 0.042168f, 0.0f, 90.0f, 630.0f},        {0.042125f, 0.042125f, 0.02f, 50.0f, 830.0f},
    {0.037057f, 0.129057f, 0.145057f, 470.0f, 1570.0f}, {0.036755f, 0.748755f, 0.684755f, 600.0f, 1220.0f},
    {0.030262f, 1.0f, 1.0f, 590.0f, 2210.0f},
};

// Set B of the JCM800 gain knob: set A (kGainJCM800) with more level in its lower half.
inline constexpr KnobRows kGainJCM800SetBRows = {
    {0.01f, 0.01f, 0.114f, kGainJCM800[0].cornerA, kGainJCM800[0].cornerB},
    {0.012f, 0.016f, 0.289f, kGainJCM800[1].cornerA, kGainJCM800[1].cornerB},
    {0.068803f, 0.096803f, 1.0f, kGainJCM800[2].cornerA, kGainJCM800[2].cornerB},
    kGainJCM800[3],
    kGainJCM800[4],
};

// The Sansamp's presence control.
inline constexpr KnobRows kPresenceSansampRows = {
    {0.05213379f, 0.26213378f, 0.26213378f, 150.0f, 3070.0f}, {0.05777899f, 0.309779f, 0.309779f, 180.0f, 3000.0f},
    {0.05177431f, 0.38777432f, 0.40177432f, 240.0f, 2370.0f}, {0.06148416f, 0.53748417f, 0.56548417f, 350.0f, 2500.0f},
    {0.05876003f, 0.92676f, 1.0f, 650.0f, 1360.0f},
};

// Stored tables that keep a coefficient off the corner rule (the rest of each
// is the rule at its rate): the OCD set's top corner B at 22050 and 32000 Hz,
// the Muff set's corner B at knob 0.25 and 22050 Hz.
inline constexpr KnobTable kToneKnobOCD_22 = {
    {0.0004f, 0.530521f, 0.07f, 0.009923742f, 0.15474889f},
    {0.0004f, 0.532339f, 0.098f, 0.009923742f, 0.14749224f},
    {0.284137f, 0.536137f, 0.168f, 0.016951777f, 0.1377197f},
    {0.293367f, 0.531367f, 0.287f, 0.016951777f, 0.1377197f},
    {0.429506f, 0.541506f, 0.961506f, 0.039107982f, 0.84683275f},
};
inline constexpr KnobTable kToneKnobOCD_32 = {
    {0.0004f, 0.530521f, 0.07f, 0.0068486743f, 0.10938784f},
    {0.0004f, 0.532339f, 0.098f, 0.0068486743f, 0.10412622f},
    {0.284137f, 0.536137f, 0.168f, 0.011711849f, 0.09706234f},
    {0.293367f, 0.531367f, 0.287f, 0.011711849f, 0.09706234f},
    {0.429506f, 0.541506f, 0.961506f, 0.027114553f, 0.72632533f},
};
inline constexpr KnobTable kToneKnobMuff_22 = {
    {0.6863945f, 0.4763945f, 0.014f, 0.13525912f, 0.29766175f},
    {1.0f, 0.19727708f, 0.4982418f, 0.17144175f, 0.6828335f},
    {0.3742981f, 0.10829809f, 0.5002981f, 0.1426199f, 0.6161248f},
    {0.25658426f, 0.08858426f, 0.8165842f, 0.13279152f, 0.59821796f},
    {0.14054161f, 0.00054162f, 1.0f, 0.16194376f, 0.5039017f},
};

// Indexed as kTableRates: 22050, 32000, 44100, 48000, 88200, 96000 Hz.
inline constexpr KnobTableSet kToneKnobTS9 = {{}, &kToneKnobTS9Rows};
inline constexpr KnobTableSet kToneKnobOCD = {{&kToneKnobOCD_22, &kToneKnobOCD_32}, &kToneKnobOCDRows};
inline constexpr KnobTableSet kToneKnobMuff = {{&kToneKnobMuff_22}, &kToneKnobMuffRows};
inline constexpr KnobTableSet kFuzzVol = {{}, &kFuzzVolRows};
inline constexpr KnobTableSet kGainJCM800SetA = {{}, &kGainJCM800};
inline constexpr KnobTableSet kGainJCM800SetB = {{}, &kGainJCM800SetBRows};
inline constexpr KnobTableSet kPresenceSansamp = {{}, &kPresenceSansampRows};
