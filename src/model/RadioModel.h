#pragma once

#include <cstdint>

namespace quarn {

// The radio model: 0 = TH-D7A, 1 = TH-D7E.
using RadioModelId = std::uint8_t;
inline constexpr RadioModelId kModelA = 0;
inline constexpr RadioModelId kModelE = 1;

} // namespace quarn
