// Fuzzes the HTML escaper of the printed channel card, alone and on a card whose texts all come
// from the input. Properties: escaped text holds no markup character ('<', '>', quotes) and no
// control character, it is valid UTF-8, its every '&' starts one of the escaper's references,
// and it reads back as the text where the text was valid UTF-8 without a control character;
// the page of a card made of any texts has the same markup as the page of a card made of plain
// ones.
#include "ChannelCard.h"
#include "FuzzCheck.h"
#include "TextBytes.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace quarn;
using fuzz::Check;

namespace {

const std::string_view kReferences[][2] = {
    {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};

bool IsControl(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 0x20 || code == 0x7f;
}

// The escaped text read back, checking each reference on the way; false for a '&' that starts
// none of them.
bool ReadBack(std::string_view escaped, std::string &text) {
    text.clear();
    while (!escaped.empty()) {
        if (escaped.front() != '&') {
            text += escaped.front();
            escaped.remove_prefix(1);
            continue;
        }
        bool known = false;
        for (const auto &reference : kReferences)
            if (escaped.starts_with(reference[0])) {
                text += reference[1];
                escaped.remove_prefix(reference[0].size());
                known = true;
                break;
            }
        if (!known)
            return false;
    }
    return true;
}

std::size_t Count(const std::string &text, char c) {
    std::size_t n = 0;
    for (char d : text)
        n += d == c ? 1 : 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);

    const std::string escaped = HtmlEscape(text);
    bool controls = false;
    for (char c : text)
        controls = controls || IsControl(c);
    for (char c : escaped)
        Check(c != '<' && c != '>' && c != '"' && c != '\'' && !IsControl(c));
    // Always valid UTF-8: a byte that is not part of it became U+FFFD.
    Check(ValidUtf8(escaped) == escaped);
    std::string read;
    Check(ReadBack(escaped, read));
    if (!controls && ValidUtf8(text) == text)
        Check(read == text);

    // A card of the input's texts, cut into the fields, has the markup of a plain card.
    const std::size_t third = text.size() / 3;
    ChannelCard card;
    card.Model = text.substr(0, third);
    card.FileName = text.substr(third, third);
    card.Date = text.substr(2 * third);
    ChannelCardRow row{text, text, text, text, text, text, text, true};
    card.Rows.push_back(row);
    ChannelCard plain;
    plain.Model = "M";
    plain.FileName = "F";
    plain.Date = "D";
    plain.Rows.push_back({"C", "F", "N", "S", "O", "T", "S", true});
    const std::string page = ChannelCardHtml(card);
    const std::string plainPage = ChannelCardHtml(plain);
    for (char c : {'<', '>', '"', '\''})
        Check(Count(page, c) == Count(plainPage, c));
    for (char c : page)
        Check(c == '\n' || !IsControl(c));
    return 0;
}
