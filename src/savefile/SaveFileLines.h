#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quarn {

// Error raised by a section's file operation ("read error", "write error"); it also says at
// which line of the file the failure happened so the status bar can name it.
class FileError : public std::runtime_error {
public:
    FileError(const std::string &text, int lineNumber)
        : std::runtime_error(text), lineNumber_(lineNumber) {}
    int LineNumber() const { return lineNumber_; }

private:
    int lineNumber_;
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

// Reads one line into buffer (size bytes). Fails at the end of the file, and when size
// characters are stored without reaching the line end (the character read then is lost).
// LF (or a byte 0) ends the line; a CR directly before LF is not part of the line.
bool ReadLine(char *buffer, std::size_t size, ByteSource &source);

// The text without leading and trailing characters of code 32 or less.
std::string TrimLine(std::string_view text);

// Leading decimal integer of a number line: white space, optional sign, digits; 0 without digits.
long ParseNumberLine(std::string_view line);

// Reads the three line kinds of a save file in order, counting lines. Every failure raises
// FileError("read error") with the number of the line that could not be read.
class SaveFileReader {
public:
    explicit SaveFileReader(ByteSource &source) : source_(source) {}

    std::string ReadText();
    long ReadNumber();
    bool ReadFlag();
    // Lines read successfully so far.
    int LinesRead() const { return linesRead_; }

private:
    std::string ReadRaw();

    ByteSource &source_;
    int linesRead_ = 0;
};

// Where a save file's lines go. WriteLine reports whether the whole line and its CR LF were
// written.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual bool WriteLine(std::string_view text) = 0;
};

class FileLineSink : public LineSink {
public:
    explicit FileLineSink(std::FILE *file) : file_(file) {}
    bool WriteLine(std::string_view text) override;

private:
    std::FILE *file_;
};

class StringLineSink : public LineSink {
public:
    bool WriteLine(std::string_view text) override;
    const std::string &Text() const { return text_; }

private:
    std::string text_;
};

// Writes the three line kinds. A text longer than a line can hold is cut to 99 characters so
// the file always loads back; CutCount tells how many texts were cut. A failed write raises
// FileError("write error").
class SaveFileWriter {
public:
    explicit SaveFileWriter(LineSink &sink) : sink_(sink) {}

    void WriteText(std::string_view text);
    void WriteNumber(long value);
    void WriteFlag(bool value);
    int LinesWritten() const { return linesWritten_; }
    int CutCount() const { return cutCount_; }

private:
    void Write(std::string_view line);

    LineSink &sink_;
    int linesWritten_ = 0;
    int cutCount_ = 0;
};

} // namespace quarn
