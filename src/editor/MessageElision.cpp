#include "MessageElision.h"

#include <cstddef>
#include <vector>

namespace quarn {

namespace {

constexpr const char *kEllipsis = "\xE2\x80\xA6";

// A part of the text that is kept or left out whole: bytes [Begin, End).
struct Atom {
    std::size_t Begin;
    std::size_t End;
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::vector<Atom> Words(const std::string &text) {
    std::vector<Atom> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const std::size_t begin = i;
        while (i < text.size() && !IsSpace(text[i]))
            ++i;
        if (begin < i)
            words.push_back({begin, i});
    }
    return words;
}

// Each word split at its path separators, each separator a piece of its own: "/", "home",
// "/", "ham", "/", "club.d7s:".
std::vector<Atom> PathPieces(const std::string &text, const std::vector<Atom> &words) {
    std::vector<Atom> pieces;
    for (const Atom &word : words) {
        std::size_t begin = word.Begin;
        for (std::size_t i = word.Begin; i < word.End; ++i)
            if (text[i] == '/' || text[i] == '\\') {
                if (begin < i)
                    pieces.push_back({begin, i});
                pieces.push_back({i, i + 1});
                begin = i + 1;
            }
        if (begin < word.End)
            pieces.push_back({begin, word.End});
    }
    return pieces;
}

// Each piece split into its characters, a number ("753", "145.500") staying one.
std::vector<Atom> Characters(const std::string &text, const std::vector<Atom> &pieces) {
    std::vector<Atom> characters;
    for (const Atom &piece : pieces) {
        std::size_t i = piece.Begin;
        while (i < piece.End) {
            std::size_t j = i + 1;
            if (IsDigit(text[i])) {
                while (j < piece.End &&
                       (IsDigit(text[j]) || ((text[j] == '.' || text[j] == ',') &&
                                             j + 1 < piece.End && IsDigit(text[j + 1]))))
                    ++j;
            } else {
                // The continuation bytes of a UTF-8 sequence belong to its first byte.
                while (j < piece.End && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80)
                    ++j;
            }
            characters.push_back({i, j});
            i = j;
        }
    }
    return characters;
}

// The text with everything between the first `left` atoms and the last `right` left out; a
// space stays beside the ellipsis where the text has one there.
std::string Shortened(const std::string &text, const std::vector<Atom> &atoms, std::size_t left,
                      std::size_t right) {
    const std::size_t cutBegin = left > 0 ? atoms[left - 1].End : 0;
    const std::size_t cutEnd = right > 0 ? atoms[atoms.size() - right].Begin : text.size();
    std::string shown = text.substr(0, cutBegin);
    if (left > 0 && IsSpace(text[cutBegin]))
        shown += ' ';
    shown += kEllipsis;
    if (right > 0 && IsSpace(text[cutEnd - 1]))
        shown += ' ';
    if (right > 0)
        shown += text.substr(cutEnd);
    return shown;
}

// Keeps atoms from both ends, the narrower side first, while the shortened text fits; at
// least one atom is left out. `kept` tells how many stayed.
std::string Fit(const std::string &text, const std::vector<Atom> &atoms, int width,
                const TextWidth &measure, std::size_t &kept) {
    const std::size_t n = atoms.size();
    std::size_t left = 0, right = 0;
    int leftWidth = 0, rightWidth = 0;
    bool leftFull = false, rightFull = false;
    while (left + right + 1 < n && !(leftFull && rightFull)) {
        const bool takeLeft = !leftFull && (rightFull || leftWidth <= rightWidth);
        const std::size_t l = left + (takeLeft ? 1 : 0), r = right + (takeLeft ? 0 : 1);
        if (measure(Shortened(text, atoms, l, r)) > width) {
            (takeLeft ? leftFull : rightFull) = true;
            continue;
        }
        left = l;
        right = r;
        if (takeLeft)
            leftWidth = measure(text.substr(0, atoms[left - 1].End));
        else
            rightWidth = measure(text.substr(atoms[n - right].Begin));
    }
    kept = left + right;
    return Shortened(text, atoms, left, right);
}

} // namespace

std::string ElideMessage(const std::string &text, int width, const TextWidth &measure) {
    if (measure(text) <= width)
        return text;
    std::size_t kept = 0;
    const std::vector<Atom> words = Words(text);
    std::string shown = Fit(text, words, width, measure, kept);
    if (kept > 0)
        return shown;
    const std::vector<Atom> pieces = PathPieces(text, words);
    shown = Fit(text, pieces, width, measure, kept);
    if (kept > 0)
        return shown;
    return Fit(text, Characters(text, pieces), width, measure, kept);
}

} // namespace quarn
