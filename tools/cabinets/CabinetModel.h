#pragma once

#include "Voicing.h"

#include <cstdint>
#include <string>

// What a cabinet response is made of: speaker, cabinet, microphone and its
// placement. Each collection's rows are described from their names (and the
// closed-back flags of the catalogue), then voiced by one shared model.
namespace cabgen
{
// A speaker's character: low resonance, cone break-up peaks and dips, and the
// frequency above which the cone stops radiating.
struct Speaker
{
    const char* name;
    double inches;
    double resonanceHz;
    double rolloffHz;
    struct Peak
    {
        double freq, gainDb, q;
    } cone[4];
};

enum class Mic
{
    Dynamic57,
    Dynamic7,
    Dynamic421,
    Ribbon121,
    TubeCondenser47,
    Condenser87,
    Condenser414,
};

enum class Placement
{
    Cap,
    CapEdge,
    Cone,
    ConeEdge,
    OffAxis,
};

struct CabinetDescription
{
    std::string responseName;
    const Speaker* speaker;
    int speakerCount;
    bool closedBack;
    // A bass cabinet with a horn carries on above the cone's roll-off.
    bool hasTweeter;
    Mic mic;
    Placement placement;
    double distanceInches;
};

// Rows of the main collection and of kinds 2 to 4, described from the name.
CabinetDescription describeByName(const std::string& responseName, bool closedBack);
// A row of the speaker collections: speaker 0..14, size 0..2 (1x12, 2x12, 4x12),
// back 0 open / 1 closed, microphone 0 SM57, 1 MD421, 2 R 121.
CabinetDescription describeCelestion(const std::string& responseName, int speaker, int size, int back, int mic);

// The voicing of a description. The small per-response variations (a few per
// cent on every corner, two extra cone peaks) come from a hash of the name,
// so that every row sounds like itself and the output never changes.
Voicing voice(const CabinetDescription& d);

uint64_t nameHash(const std::string& name);
} // namespace cabgen
