#pragma once

#include "RadioState.h"

namespace quarn::radiosim {

// Puts count (0 to 220) varied, valid memory channels into the state: 2 m and 70 cm
// frequencies on different steps, simplex and shifted repeaters, tones, some split channels
// with a transmit record in the band of their receive frequency (the only band the radio
// transmits in on such a channel), some locked out, names of up to 8 characters. Channels
// 000-199 are filled first, then L0, U0, L1, ... The same count always gives the same
// channels.
void FillChannels(RadioState &state, int count);

// Gives the VFOs, the band powers, the call channels (model A; call channel 1 split), the DTMF
// memories and the DTMF options values that differ from the radio's start-up state.
void FillLists(RadioState &state);

} // namespace quarn::radiosim
