#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// The radio and the save file hold a text (a channel name, a message) as bytes, one byte per
// character. Wherever the program shows such a text or writes it in a UTF-8 format (the
// window, the channel card, the CSV, a report), a byte is read as the Latin-1 character of its
// code, so a byte of 0x80 and above reads the same everywhere and every byte comes back.

// The bytes as UTF-8 text: byte n is the character U+00nn.
std::string Utf8FromBytes(std::string_view bytes);

// A character of a UTF-8 text that no byte holds.
struct UnheldCharacter {
    char32_t Code = 0;      // a character above U+00FF, or 0 for a byte that is not UTF-8
    unsigned char Byte = 0; // the byte that is no part of valid UTF-8 (when Code is 0)
    bool operator==(const UnheldCharacter &) const = default;
};

// A UTF-8 text as the bytes that hold it, with what they cannot hold.
struct TextAsBytes {
    // One byte per character: U+0000-U+00FF as the byte of its code; the replacement for each
    // character above U+00FF and for each byte that is not part of valid UTF-8.
    std::string Bytes;
    // What became the replacement, in the order of the text.
    std::vector<UnheldCharacter> Unheld;
};

// The UTF-8 text as bytes: the way back of Utf8FromBytes. Nothing is dropped: what cannot be
// held becomes the replacement, and is listed.
TextAsBytes BytesFromUtf8(std::string_view utf8, char replacement = '?');

// Which of the unheld a list names.
enum class UnheldKind {
    Characters, // characters above U+00FF
    Bytes,      // bytes that are not UTF-8
};

// The unheld of one kind named for a message, each once, in the order of the text: a character
// as itself and its code ("\"Ж\" (U+0416)"; a mark that acts on the text around it, such as a
// direction override, by its code alone), a byte by its value ("\xff"). A long list ends with
// "...". Empty when there is none of the kind.
std::string UnheldList(const std::vector<UnheldCharacter> &unheld, UnheldKind kind);

// The character as UTF-8 (a code past U+10FFFF or a surrogate gives U+FFFD).
std::string Utf8Of(char32_t code);

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD, so a format
// that must be UTF-8 stays valid whatever the text came from (a file name in another code).
std::string ValidUtf8(std::string_view text);

// Text for HTML or XML: valid UTF-8 (ValidUtf8), the five markup characters as entities (the
// apostrophe as the format's own entity: "&#39;" for HTML, "&apos;" for XML), control
// characters as EscapeControlCharacters shows them, since a browser, printer or map program
// would take them raw.
std::string MarkupEscaped(std::string_view text, const char *apostrophe);

// Bytes as UTF-8 text for a message or a report: control characters (below 32, 127 and the
// Latin-1 controls 128-159) as escapes (\n, \r, \t, \xNN), so nothing reaches a terminal as a
// command; every other byte as its Latin-1 character.
std::string ShownBytes(std::string_view bytes);

} // namespace quarn
