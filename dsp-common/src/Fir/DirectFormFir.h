#pragma once

namespace fir
{
// out[i] = sum over k of h[k] newest[i - k] for i < n, each sum formed in
// tap order (h[0] x first, then + h[k] x for k = 1, 2, ...), so it equals the
// plain direct form to the bit. newest[-(taps - 1)] .. newest[n - 1] must be
// readable; out must not overlap them.
void directForm(const float* newest, const float* h, int taps, float* out, int n);
} // namespace fir
