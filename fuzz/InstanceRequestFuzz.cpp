// Fuzzes the reading of what a later copy of the program sends the running one. Properties:
// how the bytes are cut into pieces on their way does not change what is read; a file to open
// is always an absolute path that fits a message; and a request built for any path is read
// back as that path (or only raises when the path cannot be handed over).
#include "FuzzCheck.h"
#include "InstanceRequest.h"
#include "Paths.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace quarn;
using fuzz::Check;

namespace {

using Messages = std::vector<InstanceMessage>;

void Append(Messages &to, const Messages &more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Everything a connection that brings these pieces asks.
Messages ReadAll(const std::vector<std::string> &pieces, bool &overlong) {
    InstanceRequestReader reader;
    Messages messages;
    for (const std::string &piece : pieces)
        Append(messages, reader.Take(piece));
    Append(messages, reader.Finish());
    overlong = reader.Overlong();
    return messages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The first byte: how many cuts (up to 6); two bytes for each cut; two bytes: how often the
    // head of the rest is repeated (so that short inputs reach the length limit too), two
    // bytes: how long that head is; then the bytes, head and tail.
    std::size_t at = 0;
    auto next16 = [&] {
        std::size_t value = 0;
        for (int i = 0; i < 2 && at < size; ++i)
            value = value * 256 + data[at++];
        return value;
    };
    std::vector<std::size_t> cuts(size > 0 ? data[at++] % 7 : 0);
    for (std::size_t &cut : cuts)
        cut = next16();
    const std::size_t repeat = 1 + next16() % 3000;
    const std::size_t headLength = next16();
    const std::string unit(reinterpret_cast<const char *>(data + at), size - at);
    const std::string head = unit.substr(0, headLength % (unit.size() + 1));
    std::string bytes;
    for (std::size_t i = 0; i < repeat && bytes.size() < 3 * kMaxInstanceMessageBytes; ++i)
        bytes += head;
    bytes += unit.substr(head.size());

    bool overlongWhole = false;
    const Messages whole = ReadAll({bytes}, overlongWhole);
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        const std::size_t length = cut % (bytes.size() - from + 1);
        pieces.push_back(bytes.substr(from, length));
        from += length;
    }
    pieces.push_back(bytes.substr(from));
    bool overlongPieces = false;
    const Messages inPieces = ReadAll(pieces, overlongPieces);
    Check(inPieces == whole);
    Check(overlongPieces == overlongWhole);

    for (const InstanceMessage &message : whole) {
        if (message.What != InstanceMessage::Kind::Open)
            continue;
        Check(platform::IsAbsolutePath(message.Path));
        Check(message.Path.size() + 5 <= kMaxInstanceMessageBytes);
        Check(message.Path.find('\0') == std::string::npos);
    }

    // Whatever the path, the request built for it is read back as it.
    const std::string path = unit;
    std::string request;
    const bool handed = BuildInstanceRequest(path, request);
    Check(handed ==
          (path.size() + 5 <= kMaxInstanceMessageBytes && path.find('\0') == std::string::npos));
    bool overlong = true;
    const Messages read = ReadAll({request}, overlong);
    Check(!overlong);
    Messages expected{{InstanceMessage::Kind::Raise, {}}};
    if (handed && !path.empty())
        expected.push_back({platform::IsAbsolutePath(path) ? InstanceMessage::Kind::Open
                                                           : InstanceMessage::Kind::RelativePath,
                            path});
    Check(read == expected);
    return 0;
}
