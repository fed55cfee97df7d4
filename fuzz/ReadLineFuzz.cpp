// Fuzzes the save file's line reader and line kinds: whatever the bytes, reading never runs
// past its buffer, and every text it accepts writes and reads back the same.
#include "FuzzCheck.h"
#include "SaveFileLines.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace quarn;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    // The raw reader: every line it gives fits its buffer and is terminated.
    StringByteSource raw(bytes);
    char buffer[kLineBufferSize];
    while (ReadLineStatus(buffer, sizeof buffer, raw) == LineStatus::Read) {
        const std::size_t length = ::strnlen(buffer, sizeof buffer);
        Check(length < sizeof buffer);
        const std::string line(buffer, length);
        const std::string trimmed = TrimLine(line);
        Check(trimmed.size() <= line.size());
        ParseNumberLine(line);
    }

    // The checked reader: a text it accepts is written and read back unchanged.
    StringByteSource source(bytes);
    SaveFileReader reader(source);
    StringLineSink sink;
    SaveFileWriter writer(sink);
    std::string texts;
    try {
        for (;;) {
            std::string text = reader.ReadText();
            writer.WriteText(text);
            texts += text;
            texts += '\n';
        }
    } catch (const FileError &) {
    }
    Check(writer.CutCount() == 0);
    StringByteSource written(sink.Text());
    SaveFileReader again(written);
    std::string reread;
    for (int i = 0; i < writer.LinesWritten(); ++i) {
        reread += again.ReadText();
        reread += '\n';
    }
    Check(reread == texts);
    return 0;
}
