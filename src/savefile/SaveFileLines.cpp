#include "SaveFileLines.h"

#include "InputFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>

namespace quarn {

// Puts the byte back so that Next gets it again; one byte is all that ungetc promises to hold. At
// the end of the file there is nothing to put back.
int FileByteSource::Peek() {
    int c = std::fgetc(file_);
    if (c != EOF)
        std::ungetc(c, file_);
    return c;
}

int StringByteSource::Next() {
    if (pos_ >= bytes_.size())
        return EOF;
    // Through unsigned char, so that a byte 0xFF gives 255 and is not mistaken for EOF.
    return static_cast<unsigned char>(bytes_[pos_++]);
}

int StringByteSource::Peek() {
    if (pos_ >= bytes_.size())
        return EOF;
    return static_cast<unsigned char>(bytes_[pos_]);
}

// Stores one line with a 0 in place of its line end. The buffer is terminated only when the result
// is Read. A line found too long is left partly unread, so the source is then not at the start of
// a line.
LineStatus ReadLineStatus(char *buffer, std::size_t size, ByteSource &source, bool *endedByZero) {
    std::size_t stored = 0;
    for (;;) {
        int c = source.Next();
        if (c == EOF)
            return stored == 0 ? LineStatus::EndOfFile : LineStatus::NoLineEnd;
        // Files are read in binary mode: CR LF counts as the line end LF, as text mode would.
        if (c == '\r' && source.Peek() == '\n')
            c = source.Next();
        // The terminator needs a place too: with size 4, "abc" fits, while "abcd" fills the buffer
        // and its line end finds no room.
        if (stored == size)
            return LineStatus::TooLong;
        // Noted before LF is turned into 0, since afterwards a real byte 0 and a line end look the
        // same.
        if (endedByZero)
            *endedByZero = c == 0;
        if (c == '\n')
            c = 0;
        buffer[stored++] = static_cast<char>(c);
        if (c == 0)
            return LineStatus::Read;
    }
}

bool ReadLine(char *buffer, std::size_t size, ByteSource &source) {
    return ReadLineStatus(buffer, size, source) == LineStatus::Read;
}

bool IsControlCharacter(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
}

// Everything up to code 32 goes at both ends, control characters as well as blanks; bytes of 128
// and more stay because they are compared as unsigned.
std::string TrimLine(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return std::string(text.substr(begin, end - begin));
}

namespace {

// The line's leading number in long long (64 bits on every system), saturated at its limits.
long long ParseWideNumber(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        const int digit = line[i] - '0';
        if (value > (LLONG_MAX - digit) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

long ParseNumberLine(std::string_view line) {
    // Saturated at long's limits, which are narrower than long long's on Windows.
    return static_cast<long>(std::clamp<long long>(ParseWideNumber(line), LONG_MIN, LONG_MAX));
}

std::string SaveFileReader::ReadRaw() {
    char buffer[kLineBufferSize];
    bool endedByZero = false;
    // The line being read is one past the count, which rises only on success. After that,
    // linesRead_ is the number of the line just returned, as Refuse and ReadText use it.
    const int line = linesRead_ + 1;
    const std::string name = "line " + std::to_string(line);
    switch (ReadLineStatus(buffer, sizeof buffer, source_, &endedByZero)) {
    case LineStatus::Read:
        break;
    case LineStatus::EndOfFile:
        throw FileError("read error", line, name + " is missing: the file ends early");
    case LineStatus::NoLineEnd:
        throw FileError("read error", line, name + " has no line end: the file ends inside it");
    case LineStatus::TooLong:
        throw FileError("read error", line,
                        name + " is longer than " + std::to_string(kLineBufferSize - 1) +
                            " characters");
    }
    // A byte 0 would split the line in two and shift every value after it.
    if (endedByZero)
        throw FileError("read error", line, name + " holds a control character (code 0)");
    ++linesRead_;
    return std::string(buffer);
}

std::string SaveFileReader::ReadText() {
    // Control characters at the ends go with the trimming and are not refused; only those inside
    // the text are.
    std::string text = TrimLine(ReadRaw());
    for (char c : text)
        if (IsControlCharacter(c))
            throw FileError("read error", linesRead_,
                            "line " + std::to_string(linesRead_) +
                                " holds a control character (code " +
                                std::to_string(static_cast<unsigned char>(c)) + ")");
    return text;
}

void SaveFileReader::Refuse(const std::string &reason) const {
    throw FileError("read error", linesRead_, "line " + std::to_string(linesRead_) + ": " + reason);
}

void SaveFileReader::ReadEnd() {
    const int last = linesRead_;
    int line = last + 1;
    std::string text; // the line's start, enough to show what it holds
    // Never reset, because a line that clears it ends in the throw below.
    bool blank = true;
    for (int c = source_.Next();; c = source_.Next()) {
        // Blank lines after the image are allowed; the end of the file closes a last line that has
        // no line end.
        if (c == EOF || c == '\n') {
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            if (!blank)
                throw FileError("read error", line,
                                "line " + std::to_string(line) + ": the image is complete at line " +
                                    std::to_string(last) + ", but the file goes on with " +
                                    QuoteForMessage(text));
            if (c == EOF)
                return;
            ++line;
            text.clear();
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\r')
            blank = false;
        // Holds up to 41 characters, one more than QuoteForMessage shows, so that a longer line is
        // marked with "...".
        if (text.size() <= 40)
            text += static_cast<char>(c);
    }
}

long SaveFileReader::ReadNumber(long min, long max) {
    return ReadNumberWithin(min, max, min, max);
}

long SaveFileReader::ReadAnyNumber(long min, long max) {
    // Takes any value an int can hold; min and max serve only the message about a refused line.
    return ReadNumberWithin(min, max, INT_MIN, INT_MAX);
}

long SaveFileReader::ReadNumberWithin(long min, long max, long lowest, long highest) {
    const std::string line = ReadRaw();
    // The line's leading number counts, as it always has; a line without one, or a number the
    // value cannot take, would be stored as something else.
    std::size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
        ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-'))
        ++i;
    const bool hasDigits = i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]));
    // Parsed wider than long, which has only 32 bits on Windows: a number past long's range
    // must not come back as its largest value and pass for one within the range.
    const long long wide = ParseWideNumber(line);
    if (!hasDigits || wide < lowest || wide > highest)
        Refuse("expected a number " + std::to_string(min) + (min < 0 ? " to " : "-") +
               std::to_string(max) + ", found " + QuoteForMessage(line));
    return static_cast<long>(wide);
}

bool SaveFileReader::ReadFlag() {
    // Only 1 counts as set; 2 or -1 reads as false.
    return ReadFlagValue() == 1;
}

long SaveFileReader::ReadFlagValue() {
    const long value = ParseNumberLine(ReadRaw());
    // Nothing is refused here: a line without digits and a number outside int both give 0.
    return value < INT_MIN || value > INT_MAX ? 0 : value;
}

bool FileLineSink::WriteLine(std::string_view text) {
    // Cleared first so that an error left by an earlier call is not recorded as this one's.
    errno = 0;
    if ((!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) ||
        std::fwrite("\r\n", 1, 2, file_) != 2) {
        // Only the first error is kept, as later failures may merely follow from it.
        if (error_ == 0)
            error_ = errno;
        return false;
    }
    return true;
}

bool StringLineSink::WriteLine(std::string_view text) {
    text_.append(text);
    text_.append("\r\n");
    return true;
}

void SaveFileWriter::Write(std::string_view line) {
    if (!sink_.WriteLine(line))
        throw FileError("write error", linesWritten_ + 1);
    ++linesWritten_;
}

// Must run before the line is written, since it takes the next line's number. FirstLine 0 means no
// cut so far.
void SaveFileWriter::NoteCut(int &count) {
    ++count;
    if (cuts_.FirstLine == 0)
        cuts_.FirstLine = linesWritten_ + 1;
}

void SaveFileWriter::WriteText(std::string_view text) {
    // Declared out here because text may come to view it, and it must live until Write.
    std::string kept;
    // A text without control characters skips this branch and keeps its outer blanks.
    if (std::any_of(text.begin(), text.end(), IsControlCharacter)) {
        // A line end inside a value would shift every following line, and a load refuses any
        // other control character: stop the text at the first one. The outer blanks and
        // control characters go first, as a load would drop them anyway.
        kept = TrimLine(text);
        auto bad = std::find_if(kept.begin(), kept.end(), IsControlCharacter);
        // Trimming alone can be enough: "\nab\n" becomes "ab" and is no cut, while "ab\tcd" is cut
        // to "ab" and noted.
        if (bad != kept.end()) {
            NoteCut(*bad == '\r' || *bad == '\n' ? cuts_.AtLineBreak : cuts_.AtControlCharacter);
            kept.erase(bad, kept.end());
        }
        text = kept;
    }
    // ReadRaw's buffer is one longer for the terminator, so this is the longest line it accepts. A
    // text already cut above can be counted here a second time.
    if (text.size() > kLineBufferSize - 1) {
        text = text.substr(0, kLineBufferSize - 1);
        NoteCut(cuts_.ToLineLength);
    }
    Write(text);
}

std::string SaveFileWriter::Cuts::Describe() const {
    std::string text;
    auto add = [&text](int n, const std::string &why) {
        if (n == 0)
            return;
        if (!text.empty())
            text += " and ";
        text += std::to_string(n) + (n == 1 ? " text was" : " texts were") + " cut " + why;
    };
    add(AtLineBreak, "at a line break");
    add(AtControlCharacter, "at a control character");
    add(ToLineLength, "to fit a line of " + std::to_string(kLineBufferSize - 1) + " characters");
    return text + " (the first at line " + std::to_string(FirstLine) + ")";
}

void SaveFileWriter::WriteNumber(long value) {
    Write(std::to_string(value));
}

void SaveFileWriter::WriteFlag(bool value) {
    Write(value ? "1" : "0");
}

} // namespace quarn
