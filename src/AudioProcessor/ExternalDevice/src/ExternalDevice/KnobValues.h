#pragma once

#include <string>
#include <vector>

// A device knob's control value (0 to 127) as the value of the block
// parameter it drives. Most parameters take the control's share of its
// range; switches and stepped knobs of the amp blocks take fixed steps.
namespace vlm::device
{
float knobParameterValue(const std::string& blockId, int parameter, int controlValue);
// The reverb's time knob, in steps of 0.1 from 0 to 0.8.
float reverbTimeValue(int controlValue);
// The nearest of a knob's allowed values, which lie evenly over 0..1 (a tie
// keeps the lower one); the value itself when there are none.
float snapToStop(float value, const std::vector<float>& stops);
} // namespace vlm::device
