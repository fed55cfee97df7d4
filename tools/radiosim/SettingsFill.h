#pragma once

#include "RadioState.h"

namespace quarn::radiosim {

// Gives every radio, APRS, SSTV and Sky Command setting the model has a valid value that differs
// from a fresh radio's and from the program's start-up values, so that a download shows each
// setting changed. The link settings (TC, BCN, AI, DL) stay as they are.
void FillSettings(RadioState &state);

} // namespace quarn::radiosim
