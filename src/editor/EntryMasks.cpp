/*
 * Builds the number masks around the user's separator and rewrites classic masks as Qt input
 * masks. ToQtInputMask first splits off the blank character, then translates the mask part one
 * character at a time, and finally appends the blank after a semicolon. With a comma,
 * "000,99999;1; " becomes "999,00000; ".
 */
#include "EntryMasks.h"

namespace quarn {

EntryMasks EntryMasks::ForSeparator(char separator) {
    const std::string sep(1, separator);
    // The values fill the struct in declaration order, so reordering the fields in EntryMasks
    // would hand masks to the wrong edits.
    return {"000" + sep + "99999;1; ", "0" + sep + "##;1; ", "99" + sep + "999;1; "};
}

std::string ToQtInputMask(std::string_view classicMask) {
    // The classic notation: mask;keep-literals;blank. A ';' can only be a field separator
    // here since none of the masks uses it as a literal.
    std::string_view mask = classicMask;
    // This blank stays in force when the mask has no third part or that part is empty.
    char blank = '_';
    if (auto first = classicMask.find(';'); first != std::string_view::npos) {
        mask = classicMask.substr(0, first);
        auto second = classicMask.find(';', first + 1);
        if (second != std::string_view::npos && second + 1 < classicMask.size())
            blank = classicMask[second + 1];
    }

    // Characters with a meaning in Qt masks; as literals they need a backslash. The comma and the
    // point are not among them, so separators pass through bare.
    static constexpr std::string_view kQtMaskChars = "AaNnXx90DdHhBb#><!\\[]{};";
    std::string qt;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        switch (c) {
        // The two digit marks trade places. Writing to a separate string translates each character
        // just once; replacing in place in two passes would turn the first result back.
        case '0':
            qt += '9';
            break; // required digit
        case '9':
            qt += '0';
            break; // optional digit
        case '#':
            qt += '#';
            break; // optional digit or sign
        case 'L':
            qt += 'A';
            break; // required letter
        case 'l':
            qt += 'a';
            break;
        case 'A':
            qt += 'N';
            break; // required letter or digit
        case 'a':
            qt += 'n';
            break;
        case 'C':
            qt += 'X';
            break; // required character
        case 'c':
            qt += 'x';
            break;
        case '<':
            // The pair "<>" is one mark, so the extra increment skips its second half; otherwise
            // the ">" would be read as the start of upper case.
            if (i + 1 < mask.size() && mask[i + 1] == '>') { // case conversion off
                qt += '!';
                ++i;
                break;
            }
            qt += c;
            break;
        case '>':
            qt += c;
            break;
        case '\\':
            // The escaped character is taken as a literal whatever it means in the classic
            // notation, and is escaped again only if Qt needs it. A backslash at the very end has
            // nothing to escape and is dropped.
            if (i + 1 < mask.size()) {
                char literal = mask[++i];
                if (kQtMaskChars.find(literal) != std::string_view::npos)
                    qt += '\\';
                qt += literal;
            }
            break;
        case '_':
            qt += ' ';
            break; // a literal blank
        default:
            if (kQtMaskChars.find(c) != std::string_view::npos)
                qt += '\\';
            qt += c;
        }
    }
    qt += ';';
    qt += blank;
    return qt;
}

std::string ItemTextForSeparator(std::string item, char separator) {
    // An item without a point comes back unchanged; with a comma as separator, "88.5" becomes
    // "88,5".
    if (separator != '.')
        if (auto point = item.find('.'); point != std::string::npos)
            item[point] = ',';
    return item;
}

} // namespace quarn
