/*
 * Converts texts between one-byte-per-character storage and UTF-8, and prepares them for messages
 * and markup. Two helpers carry the conversions: AppendLatin1 widens one byte, and DecodeAt checks
 * the sequence at one position and reports length 0 for a bad one, so its callers step over a
 * single byte and go on. BytesFromUtf8 collects what it had to replace, and UnheldList can later
 * turn that collection into wording. No function keeps state between calls.
 */
#include "TextBytes.h"

#include "InputFile.h"

#include <algorithm>
#include <cstdio>

namespace quarn {

namespace {

// The well-formed UTF-8 sequence at `at`: its character and length, or length 0 when the byte
// there does not start one (a stray continuation byte, a lead byte without its continuation,
// an overlong form, a surrogate, a code past U+10FFFF).
struct Decoded {
    char32_t Code = 0;
    std::size_t Length = 0;
};

// The second byte gets the stricter tests: at least 0xA0 after 0xE0 and 0x90 after 0xF0, which
// shuts out overlong forms, at most 0x9F after 0xED for the surrogates, and at most 0x8F after
// 0xF4 for the upper limit. The position must lie inside the text, since past its end the lead
// reads as 0 and would count as a one-byte character.
Decoded DecodeAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {};
    }
    // A sequence cut off by the end of the text is refused whole; the caller then meets its
    // remaining bytes one at a time.
    if (at + length > text.size())
        return {};
    // The shift leaves the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // For the bytes D0 96 the lead gives 0x10, and (0x10 << 6) | 0x16 is 0x416.
    char32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned b = byte(i);
        if (i == 1 ? (b < low || b > high) : (b & 0xC0u) != 0x80u)
            return {};
        code = (code << 6) | (b & 0x3Fu);
    }
    return {code, length};
}

void AppendLatin1(std::string &out, unsigned char c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        // Two bytes are enough up to 0xFF: 0xE9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// What no byte holds, named for a message: a character by itself and its code, a byte that is
// not UTF-8 by its value.
std::string UnheldText(const UnheldCharacter &u) {
    static const char hex[] = "0123456789abcdef";
    // Code 0 can stand for a bad byte because a real U+0000 fits in a byte and is never listed.
    if (u.Code == 0)
        return std::string("\\x") + hex[u.Byte >> 4] + hex[u.Byte & 15];
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u.Code));
    // Marks that act on the text around them (direction, joining, tags) are named by code only.
    const char32_t c = u.Code;
    const bool acts = (c >= 0x2000 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF) ||
                      (c >= 0xE0000 && c <= 0xE007F);
    return acts ? std::string(code) : QuoteForMessage(Utf8Of(c)) + " (" + code + ")";
}

} // namespace

std::string Utf8FromBytes(std::string_view bytes) {
    std::string out;
    // Room for the worst case, where every byte is 0x80 or above and takes two.
    out.reserve(bytes.size() * 2);
    for (const char c : bytes)
        AppendLatin1(out, static_cast<unsigned char>(c));
    return out;
}

TextAsBytes BytesFromUtf8(std::string_view utf8, char replacement) {
    TextAsBytes result;
    result.Bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded d = DecodeAt(utf8, at);
        if (d.Length == 0) {
            result.Bytes += replacement;
            result.Unheld.push_back({0, static_cast<unsigned char>(utf8[at])});
            // Only the bad byte is passed over, so a valid character right behind it is still
            // found.
            ++at;
            continue;
        }
        if (d.Code <= 0xFF) {
            result.Bytes += static_cast<char>(d.Code);
        } else {
            result.Bytes += replacement;
            result.Unheld.push_back({d.Code, 0});
        }
        at += d.Length;
    }
    return result;
}

std::string UnheldList(const std::vector<UnheldCharacter> &unheld, UnheldKind kind) {
    constexpr std::size_t kListed = 5;
    std::vector<std::string> named;
    bool more = false;
    for (const UnheldCharacter &u : unheld) {
        if ((u.Code == 0) != (kind == UnheldKind::Bytes))
            continue;
        const std::string text = UnheldText(u);
        if (std::find(named.begin(), named.end(), text) != named.end())
            continue;
        // Reached only by a sixth distinct name, so exactly five are listed without the dots and
        // repeats do not bring them on.
        if (named.size() == kListed) {
            more = true;
            break;
        }
        named.push_back(text);
    }
    std::string list;
    for (const std::string &text : named)
        list += (list.empty() ? "" : ", ") + text;
    return more ? list + ", ..." : list;
}

std::string Utf8Of(char32_t code) {
    // Substituted before the length is chosen, so the replacement takes the three-byte branch and
    // comes out as EF BF BD.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Each bad byte gets its own mark: E2 82 at the end of a text gives two.
std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = DecodeAt(text, at);
        if (d.Length == 0) {
            out += Utf8Of(0xFFFD);
            ++at;
        } else {
            out.append(text.substr(at, d.Length));
            at += d.Length;
        }
    }
    return out;
}

std::string ShownBytes(std::string_view bytes) {
    static const char hex[] = "0123456789abcdef";
    // The range test below needs one byte per character, so widening comes last: 0xC5 as UTF-8 is
    // C3 85, and its second byte would be taken for a control character.
    const std::string escaped = EscapeControlCharacters(bytes);
    std::string out;
    out.reserve(escaped.size() * 2);
    for (const char c : escaped) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x80 && code < 0xA0) {
            out += "\\x";
            out += hex[code >> 4];
            out += hex[code & 15];
        } else {
            AppendLatin1(out, code);
        }
    }
    return out;
}

std::string MarkupEscaped(std::string_view text, const char *apostrophe) {
    std::string out;
    out.reserve(text.size());
    // The loop keeps the temporary text alive until it ends. Going byte by byte is enough, since
    // the bytes of longer sequences are all 0x80 or above and match no case here.
    for (const char c : ValidUtf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += apostrophe;
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f')
                out += EscapeControlCharacters(std::string_view(&c, 1));
            else
                out += c;
        }
    }
    return out;
}

} // namespace quarn
