#pragma once

#include <QString>

#include <string>

namespace quarn {

// The program holds texts as the bytes it shows; the widgets show them as Latin-1, so every
// byte round-trips through a control.
inline QString Show(const std::string &bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string Bytes(const QString &text) {
    return text.toLatin1().toStdString();
}

} // namespace quarn
