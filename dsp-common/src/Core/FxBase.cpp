/*
 * Keeps an effect's raw parameter values and drives its hooks from them. An edit is stored as
 * given, while the hook receives it limited by the row's law; a rate change prepares first, then
 * replays the stored values through the same hook. Audio enters through process or processPair and
 * reaches the channel hooks in bounded pieces, inside a fade that spans the whole block.
 */
#include "Core/FxBase.h"

#include "Core/VectorOps.h"

// The rows are pointed to, not copied, so they must outlive the effect.
FxBase::FxBase(const ParameterRow* rows, int count)
    : table(rows), parameterCount(count > 0 ? count : 0), values(static_cast<size_t>(parameterCount), 0.0f)
{
}

// Cannot run in this base's constructor: virtual calls there would not reach the derived hooks.
void FxBase::start()
{
    prepareForRate();
    applyAll();
    for (int k = 0; k < parameterCount; ++k)
        setParameter(nthApplied(k), table[nthApplied(k)].initial);
}

void FxBase::onSampleRateChanged()
{
    prepareForRate();
    applyAll();
}

void FxBase::applyAll()
{
    for (int k = 0; k < parameterCount; ++k)
        applyParameter(nthApplied(k), value(nthApplied(k)));
}

void FxBase::setParameter(int index, float value)
{
    if (!valid(index))
        return;
    // Stored before the hook runs, so a correction the hook makes through keepValue is not
    // overwritten.
    values[static_cast<size_t>(index)] = value;
    applyParameter(index, table[index].law.held(value));
}

void FxBase::prepareParameter(int index, float value)
{
    if (valid(index))
        prepareApply(index, table[index].law.held(value));
}

float FxBase::getParameter(int index)
{
    return valid(index) ? values[static_cast<size_t>(index)] : 0.0f;
}

std::wstring FxBase::getParameterText(int index)
{
    if (!valid(index))
        return {};
    return textFor(index, values[static_cast<size_t>(index)]);
}

std::wstring FxBase::getParameterText(int index, float value)
{
    if (valueTextFollowsRows && valid(index))
        return textFor(index, value);
    return FxCommon::getParameterText(index, value);
}

std::wstring FxBase::textFor(int index, float value)
{
    if (table[index].law.kind == LawKind::Custom)
        return customText(index, value);
    return lawText(table[index].law, value);
}

std::wstring FxBase::getParameterName(int index)
{
    if (valid(index) && table[index].name != nullptr)
        return table[index].name;
    return FxCommon::getParameterName(index);
}

std::wstring FxBase::customText(int, float value)
{
    return tenthsText(value);
}

void FxBase::processChannel(float* in, float* out, int samples)
{
    if (in != out)
        vops::copy(in, out, samples);
}

void FxBase::process(float** inputs, float** outputs, int samples)
{
    if (samples <= 0)
        return;
    processWithFade(inputs, outputs, samples, 1, [&] {
        // A block of 1200 samples, for example, runs as pieces of 512, 512 and 176.
        forEachPiece(samples, [&](int at, int n) { processChannel(inputs[0] + at, outputs[0] + at, n); });
    });
}

void FxBase::processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples)
{
    processChannel(inL, outL, samples);
    right.processChannel(inR, outR, samples);
}

void FxBase::processPair(FxBase& right, float** inputs, float** outputs, int samples)
{
    if (samples <= 0)
        return;
    // The fade of each instance is its own: one may be switched off, or in
    // the middle of a switch, while the other plays.
    const bool runLeft = enterFade(inputs, outputs, samples, 1);
    // Shifting the pointers by one makes the second channel index 0 for the right instance.
    const bool runRight = right.enterFade(inputs + 1, outputs + 1, samples, 1);
    forEachPiece(samples, [&](int at, int n) {
        if (runLeft && runRight)
            processChannelPair(right, inputs[0] + at, inputs[1] + at, outputs[0] + at, outputs[1] + at, n);
        else if (runLeft)
            processChannel(inputs[0] + at, outputs[0] + at, n);
        else if (runRight)
            right.processChannel(inputs[1] + at, outputs[1] + at, n);
    });
    // Each fade is closed after the last piece, with its own flag, even when that chain did not
    // run.
    leaveFade(runLeft, outputs, samples, 1);
    right.leaveFade(runRight, outputs + 1, samples, 1);
}

ParameterRange parameterRangeOf(IFxCommon& fx, int index)
{
    // An effect wrapped in a DecoratorFx fails this cast too and gets the default range.
    const auto* base = dynamic_cast<const FxBase*>(&fx);
    return base != nullptr ? base->parameterRange(index) : ParameterRange{};
}
