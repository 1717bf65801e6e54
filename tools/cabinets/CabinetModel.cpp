/*
 * Turns a cabinet recording's name, or a set of menu indices, into a list of filter sections and
 * reflections that imitate that cabinet and microphone. A description is made first, either by
 * searching the name for known fragments or by mapping indices, and it points at one of the
 * constant speaker records. Voicing then runs cabinet, speaker and microphone in that order, each
 * appending to the same result and drawing small variations from one generator seeded by the
 * name's hash. Because that generator is shared, the number and order of draws is part of the
 * outcome: one draw more or fewer changes the values that follow it.
 */
#include "CabinetModel.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace cabgen
{
namespace
{
// Speakers by their character. Cone peaks are {frequency Hz, gain dB, Q};
// unused entries have a gain of 0.
const Speaker kGreenback{"G12M Greenback", 12, 75, 5000, {{1500, 3, 1.2}, {2600, 2.5, 3}, {4200, -3, 4}, {700, 1, 1}}};
// After the name come the size in inches, the resonance in Hz and the roll-off in Hz, then the
// cone peaks. The voicing moves these figures a little for each response name, so they are centres
// and not final values.
const Speaker kCreamback75{"G12H-75 Creamback", 12, 80, 5500, {{1200, 2, 1}, {2800, 3, 2}, {4500, -2, 4}, {400, 1, 1}}};
const Speaker kCreamback65{
    "G12M-65 Creamback", 12, 78, 5200, {{1400, 3, 1.2}, {2400, 2, 2.5}, {3800, -2, 5}, {250, 1, 1}}};
const Speaker kG12_65{"G12-65", 12, 82, 6000, {{1000, 2, 1}, {3000, 3, 2.5}, {5200, 1.5, 4}, {500, -1, 1.5}}};
const Speaker kV30{"Vintage 30", 12, 85, 5600, {{800, -2, 1.5}, {2500, 5, 2.5}, {4400, 3, 4}, {3400, -4, 6}}};
const Speaker kAlnicoBlue{"Celestion Blue", 12, 75, 6800, {{1100, 2, 1.5}, {3000, 5, 2}, {4800, 3, 3}, {600, -1, 1}}};
const Speaker kNeoCreamback{
    "Neo Creamback", 12, 85, 5800, {{1300, 2, 1.2}, {3000, 3.5, 2.2}, {4800, -2, 4}, {350, 1, 1}}};
const Speaker kRedback{"G12H-150 Redback", 12, 70, 5000, {{600, -1.5, 1}, {2300, 3, 2}, {3800, 2, 3}, {180, 1, 1}}};
const Speaker kAnniversary{
    "G12H Anniversary", 12, 75, 5600, {{250, 1.5, 1}, {2200, 3, 2}, {4000, 3, 3}, {900, -1, 1.5}}};
const Speaker kAType{"A-Type", 12, 80, 7000, {{700, 2, 1}, {2000, 2, 1.5}, {5000, 2, 2}, {1300, -1, 2}}};
const Speaker kVType{"V-Type", 12, 85, 6200, {{1200, 2, 1}, {2700, 4, 2.5}, {5200, 2, 3}, {600, -1.5, 1.5}}};
const Speaker kT75{"G12T-75", 12, 90, 6200, {{700, -3.5, 1}, {3300, 4, 2}, {5000, 2, 3}, {150, 1, 1}}};
const Speaker kG12H55{"G12H-55", 12, 75, 6400, {{1800, 2.5, 1.5}, {3600, 3.5, 2.5}, {900, -1, 1.5}, {300, 0.5, 1}}};
// The last cone entry has a gain of 0, so voiceSpeaker skips it without drawing from the
// generator. Giving it a gain would add a peak and also shift the variation that follows it.
const Speaker kClassicLead{"Classic Lead 80", 12, 70, 7500, {{1500, 1, 1}, {3000, 2, 1.5}, {600, 0.5, 1}, {0, 0, 1}}};
const Speaker kGold{"Cel Gold", 12, 72, 7000, {{1000, 2, 1}, {2500, 3, 2}, {6000, 1.5, 3}, {400, 0.5, 1}}};
const Speaker kSilver{"Silver bulldog", 12, 80, 6000, {{2200, 3, 2}, {4000, 2, 3}, {900, -1, 1.5}, {0, 0, 1}}};
const Speaker kJensenC12N{"Jensen C12N", 12, 95, 7000, {{600, -2, 1}, {3500, 3, 2}, {6000, 2, 3}, {1500, 0.5, 1.5}}};
const Speaker kJensenP12R{"Jensen P12R", 12, 100, 5000, {{900, 3, 1}, {2600, 3, 2}, {4000, -1.5, 4}, {0, 0, 1}}};
const Speaker kJensenC12K{"Jensen C12K", 12, 90, 5800, {{1500, 2, 1.5}, {3300, 3, 2}, {700, -1, 1.5}, {0, 0, 1}}};
// At 10 inches this speaker gets no shared presence rise in voiceSpeaker, and a bass name may
// still select it, since describeByName bars only 12-inch speakers there.
const Speaker kJensenP10Q{"Jensen P10Q", 10, 110, 5200, {{1200, 3, 1}, {3000, 2.5, 2.5}, {4500, -2, 4}, {0, 0, 1}}};
const Speaker kSheffield{"Sheffield 1200", 12, 80, 5800, {{500, -2, 1}, {2800, 4, 2}, {4300, 1.5, 4}, {0, 0, 1}}};
const Speaker kJCSpeaker{"Roland 12", 12, 85, 7500, {{3500, 3, 2}, {6500, 2, 3}, {900, -1, 1.5}, {0, 0, 1}}};
const Speaker kFane{"Fane 4123", 12, 70, 5500, {{1100, 2, 1}, {3000, 3, 2}, {4600, -1.5, 4}, {0, 0, 1}}};
const Speaker kEVM{"EVM 12L", 12, 72, 6500, {{1500, 1.5, 1}, {3200, 2.5, 2}, {700, -1, 1.2}, {0, 0, 1}}};
const Speaker kBass10{"bass 10", 10, 55, 4000, {{800, 2, 1}, {2000, 3, 2}, {300, -1.5, 1.2}, {0, 0, 1}}};
const Speaker kBass10Alu{"aluminium bass 10", 10, 60, 5000, {{2500, 4, 2}, {4500, 3, 3}, {600, -1, 1.2}, {0, 0, 1}}};
// The 50 Hz resonance matters beyond the low end: it is under the 65 Hz limit in voiceSpeaker,
// which keeps the guitar presence rise off this 12-inch speaker.
const Speaker kBass12{"bass 12", 12, 50, 3800, {{700, 2, 1}, {1800, 2, 2}, {250, -1, 1}, {0, 0, 1}}};
const Speaker kBass15{"bass 15", 15, 45, 3000, {{600, 2.5, 1}, {1500, 2, 2}, {200, -1, 1}, {0, 0, 1}}};
const Speaker kBass15D140{"JBL D140", 15, 42, 3500, {{900, 3, 1.2}, {2400, 2.5, 2.5}, {300, -1.5, 1}, {0, 0, 1}}};
const Speaker kBass18{"bass 18", 18, 38, 2500, {{500, 2, 1}, {1200, 1.5, 2}, {150, -1, 1}, {0, 0, 1}}};

// describeCelestion indexes this table directly, so the position is the meaning: 0 is the
// Greenback and 14 the Cel Gold. Reordering it gives existing indices a different speaker.
const Speaker* const kCelestion[15] = {&kGreenback,  &kCreamback75,  &kCreamback65, &kG12_65,      &kV30,
                                       &kAlnicoBlue, &kNeoCreamback, &kRedback,     &kAnniversary, &kAType,
                                       &kVType,      &kT75,          &kG12H55,      &kClassicLead, &kGold};

// Name fragments that tell the speaker, the most specific first.
struct SpeakerKey
{
    // Matched anywhere in the name, with upper and lower case kept apart.
    const char* fragment;
    const Speaker* speaker;
};
// The first match wins, so order decides between overlapping fragments. "Brit30th" stands before
// "Brit" and gives the Anniversary; behind it, the same name would give the Greenback.
const SpeakerKey kSpeakerKeys[] = {
    {"G12M25", &kGreenback},
    {"Fastback25", &kGreenback},
    {"Green", &kGreenback},
    {"G12M", &kGreenback},
    {"Anni", &kAnniversary},
    {"T75V30", &kT75},
    {"T75", &kT75},
    {"V30", &kV30},
    {"V12", &kV30},
    {"Recto", &kV30},
    {"Rectifier", &kV30},
    {"Metal", &kV30},
    {"Angl", &kV30},
    {"Tanger", &kV30},
    {"Calif", &kV30},
    {"XTCab", &kV30},
    {"PPC", &kV30},
    {"Blues", &kAlnicoBlue},
    {"Blue", &kAlnicoBlue},
    {"Voice", &kAlnicoBlue},
    {"Silvers", &kSilver},
    {"Silver77", &kSilver},
    {"C12N", &kJensenC12N},
    {"SilverJen", &kJensenC12N},
    {"Vibro", &kJensenC12N},
    {"Blonde", &kJensenC12N},
    {"Blackface", &kJensenC12N},
    {"P12R", &kJensenP12R},
    {"57Deluxe", &kJensenP12R},
    {"12K", &kJensenC12K},
    {"65Deluxe", &kJensenC12K},
    {"BDeLuxe", &kJensenC12K},
    {"P10Q", &kJensenP10Q},
    {"59Bassman", &kJensenP10Q},
    {"Bassman", &kJensenP10Q},
    {"Brit65", &kJensenP10Q},
    {"Sheffield", &kSheffield},
    {"Eddie", &kSheffield},
    {"Roland", &kJCSpeaker},
    {"Jazz", &kJCSpeaker},
    {"Hiwatt", &kFane},
    {"Watt", &kFane},
    {"MB_MKIII", &kEVM},
    {"RandRD", &kEVM},
    {"Alichino", &kG12_65},
    {"Monarch", &kCreamback65},
    {"GldFinger", &kG12H55},
    {"Brit30th", &kAnniversary},
    {"Brit", &kGreenback},
    {"Bogreen", &kGreenback},
    {"RandNB", &kRedback},
    {"D140", &kBass15D140},
    {"Hartke", &kBass10Alu},
};

// Guitar speakers for names that tell none (chosen by the name's hash).
const Speaker* const kGuitarFallback[] = {&kG12_65, &kCreamback75, &kNeoCreamback, &kVType, &kGold, &kEVM};

bool contains(const std::string& s, const char* fragment)
{
    return s.find(fragment) != std::string::npos;
}

// Cabinet size from names like "bass410_...", "gt212_...", "..._412C_..." or
// the main collection's cabinet names.
struct CabinetKey
{
    const char* fragment;
    int count;
    // Used only for bass names, to pick a bass speaker of that size. A guitar name takes just the
    // count from here and its size from the speaker record.
    double inches;
};
// The first match wins, and the size digits stand before the brand names so that a stated size
// beats a brand's usual one: "Mesa_212" gives 2 speakers, not the 4 of "Mesa".
const CabinetKey kCabinetKeys[] = {
    {"810", 8, 10},          {"910", 8, 10},       {"4x10", 4, 10},        {"410", 4, 10},       {"45XL", 4, 10},
    {"210", 2, 10},          {"115", 1, 15},       {"118", 1, 18},         {"B15", 1, 15},       {"412", 4, 12},
    {"4x12", 4, 12},         {"212", 2, 12},       {"2x12", 2, 12},        {"112", 1, 12},       {"P10Q", 4, 10},
    {"Marshall1960", 4, 12}, {"Marhshall", 4, 12}, {"Mesa", 4, 12},        {"Sheffield", 4, 12}, {"Hiwatt", 4, 12},
    {"ENGL", 4, 12},         {"VHT", 2, 12},       {"Uberkab", 4, 12},     {"Twin", 2, 12},      {"VoxAC30", 2, 12},
    {"JC120", 2, 12},        {"Matchless", 2, 12}, {"TweedDeluxe", 1, 12}, {"DeluxeRev", 1, 12},
};

// Advances the caller's state by a fixed step, then scrambles a copy of it, so neighbouring states
// give unlike results. The arithmetic is unsigned and wraps, which gives the same sequence on
// every platform.
uint64_t splitmix(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Deterministic variation drawn from the name's hash. Compilers evaluate a
// call's arguments in different orders (GCC from the last, Clang from the
// first), so a call takes at most one draw among its arguments; the others
// are drawn on lines of their own before it, in the order GCC drew them.
class Variation
{
public:
    // The same seed replays the same sequence, so a response name leads to the same voicing on
    // each run.
    explicit Variation(uint64_t seed) : state(seed) {}
    // Uniform in [-1, 1].
    double symmetric() { return static_cast<double>(splitmix(state) >> 11) * (2.0 / 9007199254740992.0) - 1.0; }
    // Stretches one draw over the range: -1 gives a, 0 the middle. With 2 and 4, a draw of 0.5
    // gives 3.5.
    double between(double a, double b) { return a + (b - a) * 0.5 * (symmetric() + 1.0); }
    // Even in ratio and not in Hz, so low octaves are as likely as high ones: for 600 to 5000 the
    // middle draw gives about 1732, not 2800. Both ends must be above zero.
    double logBetween(double a, double b) { return a * std::pow(b / a, 0.5 * (symmetric() + 1.0)); }
    // A corner moved by up to `spread` of itself.
    double nudge(double value, double spread) { return value * (1.0 + spread * symmetric()); }

private:
    uint64_t state;
};

// Tests run from top to bottom and the first hit decides, so a name holding both "SM57" and "U87"
// is a 57. A name that tells no microphone also becomes a 57.
Mic micFromName(const std::string& n)
{
    if (contains(n, "SM57") || contains(n, "dyn57"))
        return Mic::Dynamic57;
    if (contains(n, "SM7"))
        return Mic::Dynamic7;
    if (contains(n, "MD421"))
        return Mic::Dynamic421;
    if (contains(n, "R121") || contains(n, "R_121"))
        return Mic::Ribbon121;
    if (contains(n, "U47"))
        return Mic::TubeCondenser47;
    if (contains(n, "U87") || contains(n, "L6"))
        return Mic::Condenser87;
    if (contains(n, "C414"))
        return Mic::Condenser414;
    return Mic::Dynamic57;
}

// "ConeEdge" must be tested before "Cone", which it contains; the other way round the cone edge
// could never be chosen. A name without a hint means the cap.
Placement placementFromName(const std::string& n)
{
    if (contains(n, "CapEdge") || contains(n, "Bright"))
        return Placement::CapEdge;
    if (contains(n, "ConeEdge"))
        return Placement::ConeEdge;
    if (contains(n, "Cone"))
        return Placement::Cone;
    if (contains(n, "FF15d"))
        return Placement::OffAxis;
    return Placement::Cap;
}

// Tries each underscore in turn and takes the first that is followed by digits and then "in":
// "V30_57_3in" skips "_57" and gives 3. Without such a part, "_0" anywhere in the name means half
// an inch, and otherwise one inch is assumed.
double distanceFromName(const std::string& n)
{
    // "..._3in": the distance in inches.
    for (size_t at = n.find('_'); at != std::string::npos; at = n.find('_', at + 1))
    {
        size_t end = at + 1;
        while (end < n.size() && n[end] >= '0' && n[end] <= '9')
            ++end;
        // At the end of the name, end equals the length, which compare accepts as an empty
        // remainder that doesn't match. At least one digit is required, so stod has a number to
        // read.
        if (end > at + 1 && n.compare(end, 2, "in") == 0)
            return std::stod(n.substr(at + 1, end - at - 1));
    }
    return contains(n, "_0") ? 0.5 : 1.0;
}

const char* micName(Mic m)
{
    switch (m)
    {
    case Mic::Dynamic57: return "dynamic (57)";
    case Mic::Dynamic7: return "broadcast dynamic (7)";
    case Mic::Dynamic421: return "large dynamic (421)";
    case Mic::Ribbon121: return "ribbon (121)";
    case Mic::TubeCondenser47: return "tube condenser (47)";
    case Mic::Condenser87: return "condenser (87)";
    case Mic::Condenser414: return "condenser (414)";
    }
    // Reached only for a value outside the cases above. The switch has no default, which lets
    // compilers warn when a new Mic lacks its case.
    return "";
}

const char* placementName(Placement p)
{
    switch (p)
    {
    case Placement::Cap: return "on the cap";
    case Placement::CapEdge: return "at the cap edge";
    case Placement::Cone: return "on the cone";
    case Placement::ConeEdge: return "at the cone edge";
    case Placement::OffAxis: return "off axis";
    }
    return "";
}

// Appends, so sections stand in the order of the calls. The high-pass and low-pass calls pass a
// gain of 0, and for cone peaks the shape is their Q.
void add(Voicing& v, SectionKind kind, double gainDb, double freq, double shape)
{
    v.sections.push_back({kind, gainDb, freq, shape});
}

// Low end: the speaker's resonance in its box. Closed boxes make a tighter,
// louder resonance; open backs lose the lowest octave as the rear wave cancels
// the front one, and that rear wave comes back off the wall behind.
void voiceCabinet(const CabinetDescription& d, Variation& vary, Voicing& v)
{
    // The pointer must be set before voicing; both describe functions see to that.
    const Speaker& s = *d.speaker;
    // More cones lower the resonance and a single one raises it. A 75 Hz speaker lands at 66 Hz in
    // a cabinet of four and at 86.25 Hz alone, before the 5% variation.
    const double sizeFactor = d.speakerCount >= 8 ? 0.8 : d.speakerCount >= 4 ? 0.88 : d.speakerCount >= 2 ? 1.0 : 1.15;
    const double resonance = vary.nudge(s.resonanceHz * sizeFactor, 0.05);
    // The cut follows the varied resonance, so the two move together. At 66 Hz it sits near 51 Hz
    // for a closed back and near 61 Hz for an open one, which thus loses more bass.
    const double lowCut = resonance * (d.closedBack ? 0.78 : 0.92);
    add(v, SectionKind::HighPass, 0, lowCut, d.closedBack ? 0.75 : 0.6);
    add(v, SectionKind::Peak, d.closedBack ? vary.between(3.5, 5) : vary.between(1.5, 2.5), resonance * 1.1,
        d.closedBack ? 1.5 : 1.0);
    // The single-speaker branch draws three values and the other one, so changing the count also
    // changes the variation of what follows.
    if (d.speakerCount == 1)
    {
        // A small box: less low-mid body and a nasal ring from its panels.
        add(v, SectionKind::LowShelf, -1.5, vary.nudge(250, 0.08), 0.8);
        const double ringHz = vary.nudge(1000, 0.1);
        add(v, SectionKind::Peak, vary.between(1.5, 2.5), ringHz, 1.2);
    }
    else
    {
        // The other cones reach a close microphone a little later and much
        // quieter, mostly in the low mids (about 30 cm further away).
        v.reflections.push_back({vary.between(0.7, 1.1), 0.12 * std::sqrt(d.speakerCount - 1.0), 2000});
    }
    if (d.closedBack)
    {
        // Thickness of a large sealed box, then the dip of the standing wave
        // between front and back panel (about 30 cm deep).
        const double thickness = d.speakerCount >= 4 ? 3.0 : 1.2;
        // Scales inversely with the cone size: 190 Hz for 12 inches, 228 Hz for 10 and 152 Hz for
        // 15, before the variation.
        add(v, SectionKind::Peak, thickness, vary.nudge(190 * 12 / s.inches, 0.08), 1.0);
        const double dipHz = vary.nudge(560, 0.1);
        add(v, SectionKind::Peak, -vary.between(2, 3.5), dipHz, 3.5);
    }
    else
    {
        add(v, SectionKind::LowShelf, -3, vary.nudge(130, 0.08), 0.7);
        // The negative second value turns the rear wave's sign against the direct sound. Three
        // draws may share this line because a braced list is evaluated from left to right, unlike
        // the arguments of a call.
        v.reflections.push_back({vary.between(1.2, 2.6), -vary.between(0.22, 0.32), vary.nudge(1500, 0.1)});
    }
}

// Cone: break-up peaks and dips, then the roll-off where the cone stops
// radiating (fourth order), and a horn's top end on bass cabinets that have one.
void voiceSpeaker(const CabinetDescription& d, Variation& vary, Voicing& v)
{
    const Speaker& s = *d.speaker;
    // The cone's general presence rise, which every guitar cabinet shares.
    if (s.inches == 12 && s.resonanceHz >= 65)
    {
        // Only speakers that pass the test above use up these two draws.
        const double presenceHz = vary.nudge(2800, 0.06);
        add(v, SectionKind::Peak, vary.between(2.5, 4), presenceHz, 0.9);
    }
    for (const auto& p : s.cone)
        if (p.gainDb != 0.0)
        {
            const double freq = vary.nudge(p.freq, 0.04);
            // Scaling by 0.85 to 1.15 keeps the sign, so a peak stays a peak and a dip a dip: 3 dB
            // becomes 2.55 to 3.45 dB.
            add(v, SectionKind::Peak, p.gainDb * vary.between(0.85, 1.15), freq, p.q);
        }
    // Two peaks of this very speaker (no two cones break up alike).
    for (int i = 0; i < 2; ++i)
    {
        // Size and sign are drawn apart, which keeps the gain at least 1 dB away from zero; one
        // draw from -2.5 to 2.5 could give a peak too small to matter.
        const double magnitude = vary.between(1.0, 2.5);
        const double gain = magnitude * (vary.symmetric() < 0 ? -1.0 : 1.0);
        const double q = vary.between(3, 7);
        add(v, SectionKind::Peak, gain, vary.logBetween(600, 5000), q);
    }
    // A tweeter replaces the cone's own limit with 9 kHz. The value is drawn once and used for
    // both low-passes below, so their spacing holds: 5000 Hz goes with 6500 Hz.
    const double rolloff = vary.nudge(d.hasTweeter ? 9000 : s.rolloffHz, 0.04);
    add(v, SectionKind::LowPass, 0, rolloff, 0.9);
    add(v, SectionKind::LowPass, 0, rolloff * 1.3, 0.6);
    if (d.hasTweeter)
        add(v, SectionKind::Peak, 3, vary.nudge(6000, 0.05), 1.5);
}

// The microphone's own curve and the proximity effect of a directional
// microphone close to the cone; distance costs treble and brings the floor
// reflection in.
void voiceMicrophone(const CabinetDescription& d, Variation& vary, Voicing& v)
{
    // Multiplies the proximity boost worked out after the two switches; a microphone that doesn't
    // set it keeps 1.
    double proximityScale = 1.0;
    switch (d.mic)
    {
    case Mic::Dynamic57:
        add(v, SectionKind::HighPass, 0, 55, 0.6);
        add(v, SectionKind::Peak, 4.5, vary.nudge(5500, 0.03), 1.3);
        add(v, SectionKind::Peak, -1.5, 8500, 2);
        break;
    case Mic::Dynamic7:
        add(v, SectionKind::HighPass, 0, 45, 0.6);
        add(v, SectionKind::Peak, 2, vary.nudge(4000, 0.03), 0.9);
        add(v, SectionKind::HighShelf, -2, 9000, 0.7);
        break;
    case Mic::Dynamic421:
        add(v, SectionKind::Peak, -2, 450, 1.2);
        add(v, SectionKind::Peak, 3.5, vary.nudge(3500, 0.03), 1.5);
        add(v, SectionKind::LowShelf, 2, 120, 0.8);
        break;
    case Mic::Ribbon121:
        proximityScale = 1.4; // figure-of-eight: the strongest proximity effect
        add(v, SectionKind::LowShelf, 2.5, 180, 0.8);
        add(v, SectionKind::Peak, 1, 1000, 0.8);
        add(v, SectionKind::HighShelf, -5, vary.nudge(3500, 0.04), 0.7);
        break;
    // The three condenser cases use fixed values and draw nothing, whereas the dynamics and the
    // ribbon draw once each.
    case Mic::TubeCondenser47:
        proximityScale = 0.8;
        add(v, SectionKind::LowShelf, 1.5, 200, 0.8);
        add(v, SectionKind::Peak, 2, 3000, 1);
        add(v, SectionKind::HighShelf, 1, 8000, 0.7);
        break;
    case Mic::Condenser87:
        proximityScale = 0.8;
        add(v, SectionKind::Peak, 1, 4000, 1.5);
        add(v, SectionKind::Peak, 2, 10000, 1);
        break;
    case Mic::Condenser414:
        proximityScale = 0.8;
        add(v, SectionKind::Peak, 1.5, 3500, 1.5);
        add(v, SectionKind::Peak, 3, 9000, 1.2);
        break;
    }

    // Each placement draws once, so a change of placement alone leaves the later reflection's
    // variation as it was.
    switch (d.placement)
    {
    case Placement::Cap: add(v, SectionKind::Peak, 3, vary.nudge(4500, 0.05), 1.2); break;
    case Placement::CapEdge: add(v, SectionKind::Peak, 1, vary.nudge(3800, 0.05), 1.4); break;
    case Placement::Cone: add(v, SectionKind::HighShelf, -3, vary.nudge(3200, 0.05), 0.8); break;
    case Placement::ConeEdge:
        add(v, SectionKind::HighShelf, -6, vary.nudge(2500, 0.05), 0.7);
        add(v, SectionKind::Peak, -1.5, 1600, 1.2);
        break;
    case Placement::OffAxis: add(v, SectionKind::HighShelf, -4, vary.nudge(3500, 0.05), 0.8); break;
    }

    const double dist = d.distanceInches;
    // Falls off exponentially with distance. At 1 inch it gives about 2.6 dB for a dynamic and 3.6
    // dB for the ribbon; a dynamic drops under the 0.05 dB limit near 7 inches, and the shelf is
    // then left out.
    const double proximityDb = 5.0 * std::exp(-dist / 1.5) * proximityScale;
    if (proximityDb > 0.05)
        add(v, SectionKind::LowShelf, proximityDb, 180, 0.8);
    // Grows by 0.22 dB an inch but starts only beyond 2 inches: none at 2, -0.66 dB at 3.
    if (dist > 2.0)
        add(v, SectionKind::HighShelf, -0.22 * dist, 7000, 0.7);
    // Farther microphones get a later reflection: 6 inches adds 0.3 to the drawn first value.
    // These are the last draws of the voicing, so crossing this limit changes no other variation.
    if (dist >= 6.0)
        v.reflections.push_back({vary.between(2.0, 4.0) + dist * 0.05, vary.between(0.15, 0.25), 4000});
}
} // namespace

// Seeds the variation and picks the fallback speaker, so renaming a response changes its sound.
// Reading the bytes as unsigned keeps characters above 127 from being sign-extended, which would
// differ between platforms.
uint64_t nameHash(const std::string& name)
{
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : name)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Takes the speaker count from the cabinet table, then lets a speaker fragment override the
// speaker, and fills what is still open with defaults. Only the back can't be read from the name,
// so the caller passes it.
CabinetDescription describeByName(const std::string& n, bool closedBack)
{
    CabinetDescription d{};
    d.responseName = n;
    d.closedBack = closedBack;
    // Zero marks that no cabinet fragment has matched yet; the default count below depends on it.
    d.speakerCount = 0;

    // The "bass" test holds only at the very start of the name and in lower case, so "Bassman"
    // doesn't make a guitar cabinet a bass one.
    const bool bass = n.rfind("bass", 0) == 0 || contains(n, "SVT") || contains(n, "B15") || contains(n, "Aquilar")
                      || contains(n, "Hartke") || contains(n, "GK4");
    for (const auto& k : kCabinetKeys)
        if (contains(n, k.fragment))
        {
            d.speakerCount = k.count;
            // The size picks the nearest bass speaker at or below it, with 10 inches as the floor.
            // This is a first choice that a fragment such as "Hartke" or "D140" can still replace.
            if (bass)
                d.speaker = k.inches >= 18   ? &kBass18
                            : k.inches >= 15 ? &kBass15
                            : k.inches >= 12 ? &kBass12
                                             : &kBass10;
            break;
        }
    if (d.speakerCount == 0)
        d.speakerCount = bass ? 4 : 2;

    // For a bass name the 12-inch guitar speakers are passed over: "bass410_V30" keeps the bass 10
    // chosen above, though "V30" matches.
    for (const auto& k : kSpeakerKeys)
        if (contains(n, k.fragment) && (!bass || k.speaker->inches != 12 || k.speaker == &kBass12))
        {
            d.speaker = k.speaker;
            break;
        }
    if (d.speaker == nullptr)
    {
        // The remainder keeps the index inside the table. Adding or removing an entry changes the
        // speaker of many names that rely on this fallback.
        const auto count = sizeof(kGuitarFallback) / sizeof(kGuitarFallback[0]);
        d.speaker = bass ? &kBass10 : kGuitarFallback[nameHash(n) % count];
    }
    // Both underscores are needed, so a name that ends in "_FR" has no tweeter.
    d.hasTweeter = contains(n, "_FR_");
    d.mic = micFromName(n);
    d.placement = placementFromName(n);
    d.distanceInches = distanceFromName(n);
    return d;
}

// Builds the description from indices instead of the name, which is kept because its hash still
// drives the variation. Sizes 0, 1 and the rest mean one, two and four speakers; a back of 1 is
// closed; microphones 0, 1 and the rest mean 57, 421 and ribbon.
CabinetDescription describeCelestion(const std::string& responseName, int speaker, int size, int back, int mic)
{
    CabinetDescription d{};
    d.responseName = responseName;
    // The index isn't checked here, so the caller must keep it within 0 to 14.
    d.speaker = kCelestion[speaker];
    d.speakerCount = size == 0 ? 1 : size == 1 ? 2 : 4;
    d.closedBack = back == 1;
    d.hasTweeter = false;
    d.mic = mic == 0 ? Mic::Dynamic57 : mic == 1 ? Mic::Dynamic421 : Mic::Ribbon121;
    d.placement = Placement::CapEdge; // the "bright" position
    d.distanceInches = 1.0;
    return d;
}

// Needs a complete description with its speaker set. The generator lives only for this call, so
// the result depends on the description alone and not on earlier calls.
Voicing voice(const CabinetDescription& d)
{
    Voicing v;
    Variation vary(nameHash(d.responseName));
    // These three calls must keep their order, since each one continues the generator where the
    // last left it and appends after its sections.
    voiceCabinet(d, vary, v);
    voiceSpeaker(d, vary, v);
    voiceMicrophone(d, vary, v);
    char line[256];
    // Writes at most 255 characters and a terminator; a longer text is cut short, which affects
    // only the summary.
    std::snprintf(line, sizeof line, "%dx%g %s-back cabinet, %s speaker, %s microphone %s at %g in", d.speakerCount,
                  d.speaker->inches, d.closedBack ? "closed" : "open", d.speaker->name, micName(d.mic),
                  placementName(d.placement), d.distanceInches);
    v.summary = line;
    return v;
}
} // namespace cabgen
