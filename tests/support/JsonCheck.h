/*
 * Recursive-descent check that reads the text once, left to right, and builds no result. Valid
 * starts Value on the outermost value, Value chooses a reader by the next character, and Members
 * calls back into Value for what objects and arrays hold. The readers share one position, at_,
 * which moves only forward; a reader that returns false may leave it anywhere, since the failure
 * is passed straight up and ends the check.
 */
#pragma once

#include <cctype>
#include <string_view>

namespace quarn::test {

// Whether the text is one valid JSON value (RFC 8259) and nothing else but blanks around it.
// Small and strict, for tests of output that must be JSON.
class JsonCheck {
public:
    static bool Valid(std::string_view text) {
        JsonCheck check(text);
        check.Blanks();
        if (!check.Value(0))
            return false;
        check.Blanks();
        // Leftover text fails here: in "01" Number takes the 0 and succeeds, but at_ is 1 and the
        // size is 2.
        return check.at_ == text.size();
    }

private:
    explicit JsonCheck(std::string_view text) : text_(text) {}

    bool End() const { return at_ >= text_.size(); }
    // The '\0' stands for the end and matches no character the readers look for, so they can test
    // the next character without calling End first.
    char Peek() const { return End() ? '\0' : text_[at_]; }
    void Blanks() {
        while (!End() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++at_;
    }
    bool Word(std::string_view word) {
        // substr cuts off at the end of the text, so "tru" simply compares unequal.
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }
    bool Digits() {
        const std::size_t start = at_;
        while (!End() && std::isdigit(static_cast<unsigned char>(Peek())))
            ++at_;
        return at_ > start;
    }
    bool Number() {
        if (Peek() == '-')
            ++at_;
        if (Peek() == '0')
            ++at_;
        else if (!Digits())
            return false;
        if (Peek() == '.') {
            ++at_;
            if (!Digits())
                return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++at_;
            if (Peek() == '+' || Peek() == '-')
                ++at_;
            if (!Digits())
                return false;
        }
        return true;
    }
    // A string, its UTF-8 checked too.
    bool String() {
        if (Peek() != '"')
            return false;
        ++at_;
        while (!End()) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++at_;
                // A backslash as the last character makes e '\0', which the branches below refuse.
                const char e = Peek();
                if (e == 'u') {
                    for (int i = 1; i <= 4; ++i)
                        if (!std::isxdigit(static_cast<unsigned char>(Peek(at_ + i))))
                            return false;
                    // Steps over the u and its four hex digits; at_ still stood on the u.
                    at_ += 5;
                } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos && e) {
                    ++at_;
                } else {
                    return false;
                }
                continue;
            }
            int follow = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2
                                                            : (c & 0xf8) == 0xf0 ? 3 : -1;
            // Refuses a continuation byte in first place (0x80 gives follow -1), and 0xc0 and
            // 0xc1, which could only start overlong forms.
            if (follow < 0 || (c & 0xfe) == 0xc0)
                return false;
            ++at_;
            for (int i = 0; i < follow; ++i, ++at_)
                if (End() || (static_cast<unsigned char>(text_[at_]) & 0xc0) != 0x80)
                    return false;
        }
        return false;
    }
    char Peek(std::size_t at) const { return at < text_.size() ? text_[at] : '\0'; }
    bool Value(int depth) {
        // Bounds the recursion: the outermost value has depth 0, so 65 nested arrays pass and a
        // 66th fails.
        if (depth > 64)
            return false;
        switch (Peek()) {
        case '{': return Members('}', depth, true);
        case '[': return Members(']', depth, false);
        case '"': return String();
        case 't': return Word("true");
        case 'f': return Word("false");
        case 'n': return Word("null");
        default: return Number();
        }
    }
    bool Members(char close, int depth, bool object) {
        ++at_;
        Blanks();
        // Only here may the closing bracket come without a member before it; after a comma the
        // loop demands another, so "[1,]" fails in Value.
        if (Peek() == close) {
            ++at_;
            return true;
        }
        while (true) {
            Blanks();
            if (object) {
                if (!String())
                    return false;
                Blanks();
                if (Peek() != ':')
                    return false;
                ++at_;
                Blanks();
            }
            if (!Value(depth + 1))
                return false;
            Blanks();
            if (Peek() == close) {
                ++at_;
                return true;
            }
            if (Peek() != ',')
                return false;
            ++at_;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace quarn::test
