#pragma once

#include <string>

namespace quarn {

// The text of the program's general error display: the error's message, with a period
// appended when its last character sorts after the period.
std::string ErrorDisplayText(const std::string &message);

} // namespace quarn
