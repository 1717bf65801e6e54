#pragma once

#include <json/json.h>

#include <functional>

// The input meter's over-threshold notice: armed by a poll with
// {"bThreshold": true, "dbLevel": <int dB>}, sent once when the level goes
// above the threshold, then disarmed until the page arms it again. One per
// editor (the program has one), touched on the message thread only.
class InputMeter
{
public:
    static constexpr int kDefaultThresholdDb = -40;

    // Applies the poll's parameters, then answers whether the level at the
    // input (dB) crosses the armed threshold; a crossing disarms it.
    bool crossesThreshold(const Json::Value& params, float levelDb);

    bool armed() const { return thresholdArmed; }
    int thresholdDb() const { return threshold; }

private:
    bool thresholdArmed = false;
    int threshold = kDefaultThresholdDb;
};
