#pragma once

#include <cstdint>
#include <string>

namespace quarn {

// The radio model: 0 = TH-D7A, 1 = TH-D7E.
using RadioModelId = std::uint8_t;
inline constexpr RadioModelId kModelA = 0;
inline constexpr RadioModelId kModelE = 1;

// "TH-D7A" or "TH-D7E".
inline std::string ModelName(RadioModelId model) {
    return model == kModelE ? "TH-D7E" : "TH-D7A";
}
// The letter backup names and saved settings give the model: 'A' or 'E'.
inline char ModelLetter(RadioModelId model) {
    return model == kModelE ? 'E' : 'A';
}
// The model such a letter names: 'E' the TH-D7E, any other the TH-D7A.
inline RadioModelId ModelOfLetter(char letter) {
    return letter == 'E' ? kModelE : kModelA;
}

} // namespace quarn
