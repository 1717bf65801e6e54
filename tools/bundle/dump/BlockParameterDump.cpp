// Prints, as one JSON object, every registered effect's parameters as the
// library answers them: for each id, per parameter its index, its name, its
// law's kind (with the words of a choice and the texts of a switch), the range
// its knob travels where that is not 0..1 (as the block documents give it),
// and the distinct texts of the stored values 0, 0.001 .. 0.019, 0.02 .. 1
// (each with the first value that shows it; for a value kept in its physical
// unit the same steps over its own range); for a fixed amplifier model also
// each knob's role and the knobs that switch its sections.
// tools/bundle/data/blocks/make_blocks.py writes the block name files from it.
#include "Amp/FixedAmpFrame.h"
#include "Core/FxBase.h"
#include "Core/LibCommon.h"
#include "Lib/FxRegistry.h"
#include "utility/StringConversion.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// FxBase keeps its rows to its variants; this view reads them for any effect.
struct RowView : FxBase
{
    static const ParameterRow& of(const FxBase& fx, int index) { return (fx.*&RowView::row)(index); }
};

std::string quoted(const std::wstring& text)
{
    std::string out = "\"";
    for (char c : wstrToUtf8(text))
    {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// The stored values whose texts are listed, as the decimal text printed and the value set.
std::vector<std::pair<std::string, float>> sampledValues()
{
    std::vector<std::pair<std::string, float>> values;
    for (int k = 0; k < 20; ++k)
    {
        char text[16];
        std::snprintf(text, sizeof text, k == 0 ? "0" : "0.%03d", k);
        values.emplace_back(k == 0 ? "0" : std::string(text), static_cast<float>(k) / 1000.0f);
    }
    for (int k = 2; k < 100; ++k)
    {
        char text[16];
        std::snprintf(text, sizeof text, k % 10 == 0 ? "0.%d" : "0.%02d", k % 10 == 0 ? k / 10 : k);
        values.emplace_back(text, static_cast<float>(k) / 100.0f);
    }
    values.emplace_back("1", 1.0f);
    return values;
}

// The same steps over a physical range, on its travel's scale, printed as "%g".
std::vector<std::pair<std::string, float>> sampledValues(const ParameterRange& range)
{
    std::vector<std::pair<std::string, float>> values;
    const bool logScale = range.logTravel && range.low > 0.0f && range.high > range.low;
    for (const auto& [printed, t] : sampledValues())
    {
        const float value =
            logScale ? range.low * std::pow(range.high / range.low, t) : range.low + t * (range.high - range.low);
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        values.emplace_back(text, value);
    }
    return values;
}

// A knob's travel where it is not 0..1: a value kept in its physical unit
// (with the unit and the travel's scale) or a code past 1.
std::string travelOf(IFxCommon& fx, int index)
{
    const ParameterRange range = parameterRangeOf(fx, index);
    if (!range.inUnit && range.low == 0.0f && range.high == 1.0f)
        return {};
    char bounds[64];
    std::snprintf(bounds, sizeof bounds, "\"low\": %g, \"high\": %g", static_cast<double>(range.low),
                  static_cast<double>(range.high));
    return ", \"range\": {" + std::string(bounds) + ", \"unit\": " + quoted(range.unit) + ", \"inUnit\": "
           + (range.inUnit ? "true" : "false") + ", \"travel\": \"" + (range.logTravel ? "log" : "linear") + "\"}";
}

std::string lawOf(IFxCommon& fx, int index)
{
    auto* base = dynamic_cast<FxBase*>(&fx);
    if (base == nullptr || index >= base->getNumParameters())
        return {};
    const ParameterLaw& law = RowView::of(*base, index).law;
    if (law.kind == LawKind::Choices)
    {
        std::string words;
        for (int k = 0; k < law.count; ++k)
            words += (k > 0 ? ", " : "") + quoted(law.words[k]);
        return ", \"law\": \"choices\", \"words\": [" + words + "]";
    }
    if (law.kind == LawKind::Switch)
        return ", \"law\": \"switch\", \"on\": " + quoted(law.on) + ", \"off\": " + quoted(law.off);
    return law.kind == LawKind::Custom ? ", \"law\": \"custom\"" : ", \"law\": \"linear\"";
}

std::string amplifierRoleOf(IFxCommon& fx, int index)
{
    const auto* amp = dynamic_cast<FixedAmpFrame*>(&fx);
    if (amp == nullptr)
        return {};
    const FixedAmpModel& model = amp->data();
    std::string out;
    if (index < model.knobCount && model.roles != nullptr)
        out += ", \"role\": " + std::to_string(static_cast<int>(model.roles[index]));
    out += ", \"sections\": [";
    for (int s = 0; s < 3; ++s)
        out += (s > 0 ? ", " : "") + std::to_string(model.sectionSwitches[s]);
    return out + "]";
}

// On an effect of its own: the sweep moves no other parameter's text or count.
std::string textsOf(const std::string& id, int index)
{
    static const auto unitValues = sampledValues();
    std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
    const ParameterRange range = parameterRangeOf(*fx, index);
    const auto values = range.inUnit ? sampledValues(range) : unitValues;
    std::vector<std::wstring> seen;
    std::string texts;
    for (const auto& [printed, value] : values)
    {
        fx->setParameter(index, value);
        const std::wstring text = fx->getParameterText(index);
        bool known = false;
        for (const auto& s : seen)
            known = known || s == text;
        if (known)
            continue;
        seen.push_back(text);
        texts += (texts.empty() ? "" : ", ") + std::string("[") + printed + ", " + quoted(text) + "]";
    }
    return ", \"ndistinct\": " + std::to_string(seen.size()) + ", \"texts\": [" + texts + "]";
}
} // namespace

int main()
{
    LibCommon::sampleRate = 44100.0f;
    std::printf("{\n");
    bool first = true;
    for (const std::string& id : DSPLib::GetFxIds())
    {
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        if (fx == nullptr)
            return 1;
        std::printf("%s  \"%s\": [", first ? "" : ",\n", id.c_str());
        first = false;
        const int count = fx->getNumParameters();
        for (int i = 0; i < count; ++i)
            std::printf("%s\n    {\"i\": %d, \"name\": %s%s%s%s%s}", i > 0 ? "," : "", i,
                        quoted(fx->getParameterName(i)).c_str(), lawOf(*fx, i).c_str(), travelOf(*fx, i).c_str(),
                        amplifierRoleOf(*fx, i).c_str(), textsOf(id, i).c_str());
        std::printf("]");
    }
    std::printf("\n}\n");
    return 0;
}
