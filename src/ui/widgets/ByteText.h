#pragma once

#include "TextBytes.h"

#include <QString>

#include <string>

namespace quarn {

// The program holds texts as the bytes it shows; the widgets show them by the program's one
// text rule (a byte as its Latin-1 character), so every byte round-trips through a control and
// reads as it does on the channel card and in the CSV.
inline QString Show(const std::string &bytes) {
    return QString::fromStdString(Utf8FromBytes(bytes));
}

// A character no byte holds (above U+00FF) becomes "?".
inline std::string Bytes(const QString &text) {
    return BytesFromUtf8(text.toStdString()).Bytes;
}

} // namespace quarn
