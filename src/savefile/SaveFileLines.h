#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quarn {

// Error raised by a section's file operation ("read error", "write error"); it also says at
// which line of the file the failure happened and why, so the status bar can name both.
class FileError : public std::runtime_error {
public:
    FileError(const std::string &text, int lineNumber, std::string reason = {})
        : std::runtime_error(text), lineNumber_(lineNumber), reason_(std::move(reason)) {}
    int LineNumber() const { return lineNumber_; }
    // What went wrong, for a message: "line 7 is longer than 99 characters".
    const std::string &Reason() const { return reason_; }

private:
    int lineNumber_;
    std::string reason_;
};

// Size of the line buffer every section reads with: a line holds at most 99 characters.
inline constexpr std::size_t kLineBufferSize = 100;

// Source of the bytes of a save file: an open stdio stream or a text held in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Next byte (0-255) or EOF at the end.
    virtual int Next() = 0;
    // Looks at the next byte without taking it.
    virtual int Peek() = 0;
};

class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(std::FILE *file) : file_(file) {}
    int Next() override { return std::fgetc(file_); }
    int Peek() override;

private:
    std::FILE *file_;
};

class StringByteSource : public ByteSource {
public:
    explicit StringByteSource(std::string bytes) : bytes_(std::move(bytes)) {}
    int Next() override;
    int Peek() override;

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

// How reading one line ended.
enum class LineStatus {
    Read,      // a line and its end were read
    EndOfFile, // nothing was left to read
    NoLineEnd, // the file ended inside the line
    TooLong,   // size characters were stored without reaching the line end
};

// Reads one line into buffer (size bytes). Fails at the end of the file, and when size
// characters are stored without reaching the line end (the character read then is lost).
// LF (or a byte 0) ends the line; a CR directly before LF is not part of the line.
bool ReadLine(char *buffer, std::size_t size, ByteSource &source);
// The same, telling how it ended; endedByZero (when given) says a byte 0 ended the line.
LineStatus ReadLineStatus(char *buffer, std::size_t size, ByteSource &source,
                          bool *endedByZero = nullptr);

// A control character is a byte below 32 or 127; none may stand inside a value.
bool IsControlCharacter(char c);

// The text without leading and trailing characters of code 32 or less.
std::string TrimLine(std::string_view text);

// Leading decimal integer of a number line: white space, optional sign, digits; 0 without digits.
long ParseNumberLine(std::string_view line);

// Reads the three line kinds of a save file in order, counting lines. Every failure raises
// FileError("read error") with the number of the line that could not be read and the reason:
// the file ends early, a line has no end or is too long, a value holds a control character
// (which would come back different after a save, and could not be sent to the radio), or a
// number lies outside the range its value may take.
class SaveFileReader {
public:
    explicit SaveFileReader(ByteSource &source) : source_(source) {}

    std::string ReadText();
    // A number line whose value must lie within min..max; a line without a number or with
    // one outside the range raises FileError naming the line, the range and what it holds.
    long ReadNumber(long min, long max);
    // A number line of any value a setting may hold (any int): a value past min..max is taken
    // too, for the caller to keep as it is. A line without a number, or with one no int holds,
    // raises FileError naming min..max, the values the line usually takes.
    long ReadAnyNumber(long min, long max);
    // A number line that usually holds min..max and is taken within lowest..highest; a line
    // without a number, or with one outside lowest..highest, raises FileError naming min..max
    // and the line as it stands.
    long ReadNumberWithin(long min, long max, long lowest, long highest);
    bool ReadFlag();
    // A flag line's leading number (0 without digits): 1 is set, 0 clear, others kept as they are.
    long ReadFlagValue();
    // Lines read successfully so far.
    int LinesRead() const { return linesRead_; }
    // Checks that nothing follows the last line of a complete image. Blank lines (empty or
    // only spaces and tabs, as an editor may leave at the end) are passed over; any other line
    // raises FileError naming it and what it holds.
    void ReadEnd();

    // Raises the read error of the line just read: "line N: <reason>".
    [[noreturn]] void Refuse(const std::string &reason) const;

private:
    std::string ReadRaw();

    ByteSource &source_;
    int linesRead_ = 0;
};

// Where a save file's lines go. WriteLine reports whether the whole line and its CR LF were
// written; ErrorNumber is the errno of the first failure, 0 when unknown.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual bool WriteLine(std::string_view text) = 0;
    virtual int ErrorNumber() const { return 0; }
};

class FileLineSink : public LineSink {
public:
    explicit FileLineSink(std::FILE *file) : file_(file) {}
    bool WriteLine(std::string_view text) override;
    int ErrorNumber() const override { return error_; }

private:
    std::FILE *file_;
    int error_ = 0;
};

class StringLineSink : public LineSink {
public:
    bool WriteLine(std::string_view text) override;
    const std::string &Text() const { return text_; }

private:
    std::string text_;
};

// Writes the three line kinds so that the file always loads back: a text holding a line break
// or another control character is cut there (its outer blanks, which a load drops anyway,
// go too), and a text longer than a line can hold is cut to 99 characters. The counts say how
// many texts lost characters, by reason. A failed write raises FileError("write error").
class SaveFileWriter {
public:
    struct Cuts {
        int AtLineBreak = 0;
        int AtControlCharacter = 0;
        int ToLineLength = 0;
        int FirstLine = 0; // line of the first cut text, 0 when none
        int Total() const { return AtLineBreak + AtControlCharacter + ToLineLength; }
        // Why texts were cut, for a message: "2 texts were cut at a line break (the first at
        // line 3)".
        std::string Describe() const;
    };

    explicit SaveFileWriter(LineSink &sink) : sink_(sink) {}

    void WriteText(std::string_view text);
    void WriteNumber(long value);
    void WriteFlag(bool value);
    int LinesWritten() const { return linesWritten_; }
    int CutCount() const { return cuts_.Total(); }
    const Cuts &CutTexts() const { return cuts_; }

private:
    void Write(std::string_view line);
    void NoteCut(int &count);

    LineSink &sink_;
    int linesWritten_ = 0;
    Cuts cuts_;
};

} // namespace quarn
