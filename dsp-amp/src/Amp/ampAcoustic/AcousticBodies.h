#pragma once

// The guitar-body impulse responses of the acoustic models and the gains
// their models play them at. The responses are generated (tools/acousticbody)
// into AcousticBodyResponses.cpp; each is scaled so that, at the gain its
// model gives it, the wet path has unit energy.
namespace acousticbody
{
constexpr int kBodyTaps = 453;
constexpr int kMartinTaps = 1024;
constexpr int kTypeCount = 6;

// Six responses of one set, in the order of the type codes 0..5.
struct BodySet
{
    const float* responses[kTypeCount];
};

// Guitar-type sets (body simulators): Standard, Jumbo, Enhanced, Piezo,
// Dreadnought, Bluegrass.
extern const BodySet kGuitarTypePlain;
extern const BodySet kGuitarTypeOrba;
extern const BodySet kGuitarTypeTRV;
// Acoustic-type sets (body imaging): Dreadnought, Orchestra, Concert, Jumbo,
// Nylon, Bluegrass.
extern const BodySet kAcousticTypePlain;
extern const BodySet kAcousticTypeAura;
extern const BodySet kAcousticTypeTRV;
// The acoustic amplifier's one body.
extern const float acMartinD18[kMartinTaps];

// Gains by type code.
inline constexpr float kGuitarTypeWetGain[kTypeCount] = {1.0f, 0.8f, 0.8f, 0.4f, 0.8f, 0.8f};
inline constexpr float kGuitarTypeTRVGain[kTypeCount] = {0.17782794f,  0.17782794f,  0.12589255f,
                                                         0.063095726f, 0.044668358f, 0.063095726f};
inline constexpr float kAcousticTypeWetGain[kTypeCount] = {1.0f, 0.8f, 0.8f, 0.4f, 0.8f, 0.8f};
inline constexpr float kAcousticTypeTRVGain[kTypeCount] = {0.2f, 0.225f, 0.375f, 0.29f, 0.34f, 0.2f};
inline constexpr float kMartinBodyGain = 0.4f;
} // namespace acousticbody
