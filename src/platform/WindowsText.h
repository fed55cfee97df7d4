#pragma once

// Paths and texts are UTF-8 in the program; the Win32 calls take UTF-16. Only for the
// platform's own Windows code.
#ifdef _WIN32

#include <string>

namespace quarn::platform {

std::wstring WideFromUtf8(const std::string &text);
std::string Utf8FromWide(const std::wstring &text);

// The errno value that tells the same as a Win32 error code, so that every system's failures
// are reported by one set of reasons (strerror).
int ErrnoFromWin32(unsigned long error);

} // namespace quarn::platform

#endif
