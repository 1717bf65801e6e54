#pragma once

#include "CabinetModel.h"

#include <string>
#include <vector>

// Every response of the catalogue, described, voiced and rendered.
namespace cabgen
{
struct PlannedResponse
{
    std::string name;
    CabinetDescription description;
    // Main-collection responses are stored at every rate, the others at 44100 Hz.
    bool everyRate;
};

// In catalogue order, each response once: the main collection, kinds 2, 3
// and 4, then the speaker collections (back, microphone, speaker, size).
std::vector<PlannedResponse> planResponses();

// "G12M_Greenback_112_O_SM57_Bright_Celestion" for speaker 0, size 0, back 0, mic 0.
std::string celestionResponseName(int speaker, int size, int back, int mic);

struct RenderedResponse
{
    std::string name;
    std::string summary;
    // One array per stored rate (six, or only the 44100 Hz one), in the
    // catalogue's rate order.
    std::vector<std::vector<float>> arrays;
    std::vector<int> rateIndices;
};

// Renders at each stored rate with the stored length, scaled by one factor
// for all rates so that the 44100 Hz array has unit energy (sum of squares).
// The same voicing at twice the rate then has about half that energy and the
// same frequency response.
RenderedResponse renderResponse(const PlannedResponse& planned);
} // namespace cabgen
