#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarn {

// Largest save file a load takes: a complete file is about 25 kB.
inline constexpr std::size_t kMaxSaveFileBytes = 1u << 20;
// Largest CSV file an import takes.
inline constexpr std::size_t kMaxCsvFileBytes = 10u << 20;

// Reads a whole input file into bytes, refusing before the first byte is read anything that is
// not a regular file (a folder, a FIFO, a device such as /dev/zero) and a file larger than
// maxBytes, so that no input can block a load or fill the memory. On failure why says the
// reason as a sentence fragment ("No such file or directory", "It is not a regular file").
bool ReadInputFile(const std::string &path, std::size_t maxBytes, std::string &bytes,
                   std::string &why);

// A text from outside (a file name, a field, a reply) made safe to print or show: control
// characters become escapes (\n, \r, \t, \xNN), so nothing reaches a terminal as a command.
std::string EscapeControlCharacters(std::string_view text);

// The text escaped, cut to maxChars characters ("..." marks a cut) and put in double quotes, for
// a message that names what a line or field holds.
std::string QuoteForMessage(std::string_view text, std::size_t maxChars = 40);

} // namespace quarn
