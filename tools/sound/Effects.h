// The program's sound effects, made from scratch: soft sine tones with envelopes, filtered
// noise bursts and pitch glides. Deterministic: the same build gives the same samples.
#pragma once

#include "platform/Sound.h"
#include "tools/sound/Signal.h"

namespace mz::sound {

// Every effect stays under this length.
constexpr double LongestEffectSeconds = 0.4;

// The effect as synthesised, before its level is set.
TSignal SynthesiseEffect(TSoundEffect effect);

} // namespace mz::sound
