#pragma once

#include <cstdlib>

namespace quarn::fuzz {

// A broken property: abort, so that libFuzzer keeps the input that shows it.
inline void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace quarn::fuzz
