#include "SaveFileLines.h"

#include <cctype>
#include <climits>

namespace quarn {

int FileByteSource::Peek()
{
    int c = std::fgetc(file_);
    if (c != EOF)
        std::ungetc(c, file_);
    return c;
}

int StringByteSource::Next()
{
    if (pos_ >= bytes_.size())
        return EOF;
    return static_cast<unsigned char>(bytes_[pos_++]);
}

int StringByteSource::Peek()
{
    if (pos_ >= bytes_.size())
        return EOF;
    return static_cast<unsigned char>(bytes_[pos_]);
}

bool ReadLine(char *buffer, std::size_t size, ByteSource &source)
{
    std::size_t stored = 0;
    for (;;) {
        int c = source.Next();
        if (c == EOF)
            return false;
        // Files are read in binary mode: CR LF counts as the line end LF, as text mode would.
        if (c == '\r' && source.Peek() == '\n')
            c = source.Next();
        if (stored == size)
            return false;
        if (c == '\n')
            c = 0;
        buffer[stored++] = static_cast<char>(c);
        if (c == 0)
            return true;
    }
}

std::string TrimLine(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return std::string(text.substr(begin, end - begin));
}

long ParseNumberLine(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        int digit = line[i] - '0';
        if (value > (LONG_MAX - digit) / 10)
            return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::string SaveFileReader::ReadRaw()
{
    char buffer[kLineBufferSize];
    if (!ReadLine(buffer, sizeof buffer, source_))
        throw FileError("read error", linesRead_ + 1);
    ++linesRead_;
    return std::string(buffer);
}

std::string SaveFileReader::ReadText() { return TrimLine(ReadRaw()); }

long SaveFileReader::ReadNumber() { return ParseNumberLine(ReadRaw()); }

bool SaveFileReader::ReadFlag() { return ReadNumber() == 1; }

bool FileLineSink::WriteLine(std::string_view text)
{
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        return false;
    return std::fwrite("\r\n", 1, 2, file_) == 2;
}

bool StringLineSink::WriteLine(std::string_view text)
{
    text_.append(text);
    text_.append("\r\n");
    return true;
}

void SaveFileWriter::Write(std::string_view line)
{
    if (!sink_.WriteLine(line))
        throw FileError("write error", linesWritten_ + 1);
    ++linesWritten_;
}

void SaveFileWriter::WriteText(std::string_view text)
{
    // A line end inside a value would shift every following line; stop the text there.
    std::size_t end = text.find_first_of(std::string_view("\r\n\0", 3));
    if (end != std::string_view::npos) {
        text = text.substr(0, end);
        ++cutCount_;
    }
    if (text.size() > kLineBufferSize - 1) {
        text = text.substr(0, kLineBufferSize - 1);
        ++cutCount_;
    }
    Write(text);
}

void SaveFileWriter::WriteNumber(long value) { Write(std::to_string(value)); }

void SaveFileWriter::WriteFlag(bool value) { Write(value ? "1" : "0"); }

} // namespace quarn
