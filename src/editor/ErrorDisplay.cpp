/*
 * Closes a message with a period by comparing its last byte: "Failed" gains one, "Failed!" and an
 * empty text do not. The unsigned cast makes bytes from 0x80 up, as in UTF-8 letters, count as
 * above the period even where char is signed.
 */
#include "ErrorDisplay.h"

namespace quarn {

std::string ErrorDisplayText(const std::string &message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

} // namespace quarn
