/*
 * Checks the messages one program instance sends to another: a request to raise the window, and
 * one to open a file by its absolute path. Messages end in a zero byte and may arrive in pieces of
 * any size, so the reader is fed piece by piece and then told that the input is over. The builder
 * is held to the same length limit as the reader. Bad input gives a marked message or ends the
 * reading, and a path that cannot be sent still leaves a valid request to raise.
 */
#include "InstanceRequest.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace quarn {

// Failures show the message, not its bytes.
void PrintTo(const InstanceMessage &message, std::ostream *out) {
    // Indexed by the enum's value, so the names must stay in the order of the kinds, and a new
    // kind needs an entry here.
    static const char *const kinds[] = {"Raise", "Open", "RelativePath", "Unknown"};
    *out << kinds[static_cast<int>(message.What)];
    if (!message.Path.empty())
        *out << " \"" << message.Path.substr(0, 40) << (message.Path.size() > 40 ? "...\"" : "\"");
}

} // namespace quarn

using namespace quarn;

namespace {

using Kind = InstanceMessage::Kind;

// How an absolute path starts on the system the tests run on.
#ifdef _WIN32
const std::string kRoot = "C:/";
#else
const std::string kRoot = "/";
#endif
using Messages = std::vector<InstanceMessage>;

// Lets the tables write a zero byte as '|', because a real one in a literal would end the string
// there. No path in these tests may therefore contain '|'.
std::string Zeroed(const std::string &text) {
    std::string bytes = text;
    for (char &c : bytes)
        if (c == '|')
            c = '\0';
    return bytes;
}

struct ReadCase {
    const char *name;
    std::vector<std::string> pieces; // as they arrive; '|' stands for the zero byte
    Messages expected;
    bool overlong;
};

TEST(InstanceRequestTest, ReadsEachMessageWhateverPiecesItArrivesIn) {
    // The 5 is the length of "open ". The message is exactly as long as allowed, not counting its
    // zero byte, and one more x makes it too long.
    const std::string longest =
        "open " + kRoot + std::string(kMaxInstanceMessageBytes - 5 - kRoot.size(), 'x');
    const std::string tooLong = longest + "x";
    // After a message too long nothing more is read: a raise behind it is dropped, while one in
    // front of it still counts. An empty message, a zero byte alone, is reported as unknown and
    // not skipped.
    const ReadCase cases[] = {
        {"raise and open",
         {"raise|open " + kRoot + "home/me/a.d7s|"},
         {{Kind::Raise, {}}, {Kind::Open, kRoot + "home/me/a.d7s"}},
         false},
        {"cut anywhere",
         {"ra", "ise|op", "en " + kRoot + "a", ".d7s", "|"},
         {{Kind::Raise, {}}, {Kind::Open, kRoot + "a.d7s"}},
         false},
        {"a relative path", {"open radio.d7s|"}, {{Kind::RelativePath, "radio.d7s"}}, false},
        // Qt takes a name starting with ':' for one of its resources: not a file of the disk.
        {"a resource name",
         {"open :/help/index.html|"},
         {{Kind::RelativePath, ":/help/index.html"}},
         false},
        {"an unknown request",
         {"delete /x|", "|"},
         {{Kind::Unknown, {}}, {Kind::Unknown, {}}},
         false},
        {"an older build's raise", {"raise\n"}, {{Kind::Raise, {}}}, false},
        {"a raise without its end", {"raise"}, {}, false},
        {"the longest message", {longest + "|"}, {{Kind::Open, longest.substr(5)}}, false},
        {"the longest, in pieces",
         {longest.substr(0, 100), longest.substr(100), "|"},
         {{Kind::Open, longest.substr(5)}},
         false},
        {"too long, without its end", {tooLong}, {}, true},
        {"too long, with its end after", {tooLong, "|raise|"}, {}, true},
        // The same, arriving at once: the length rule does not depend on how bytes arrive.
        {"too long, whole", {tooLong + "|raise|"}, {}, true},
        {"what came before a message too long",
         {"raise|" + tooLong + "|open /a|"},
         {{Kind::Raise, {}}},
         true},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, since the reader keeps half a message and the mark for excess length
        // between calls.
        InstanceRequestReader reader;
        Messages read;
        for (const std::string &piece : c.pieces) {
            const Messages more = reader.Take(Zeroed(piece));
            read.insert(read.end(), more.begin(), more.end());
        }
        // Messages may also come out at the end of the input, so both results are joined before
        // comparing. A raise without any end gives none even here.
        const Messages last = reader.Finish();
        read.insert(read.end(), last.begin(), last.end());
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(reader.Overlong(), c.overlong);
    }
}

TEST(InstanceRequestTest, ARequestRaisesAndHandsOverAPathThatFits) {
    std::string request;
    EXPECT_TRUE(BuildInstanceRequest("", request));
    EXPECT_EQ(request, Zeroed("raise|"));
    // A line feed in the path is kept, because in a request only the zero byte ends a message.
    EXPECT_TRUE(BuildInstanceRequest(kRoot + "home/me/two\nlines.d7s", request));
    EXPECT_EQ(request, Zeroed("raise|open " + kRoot + "home/me/two\nlines.d7s|"));

    const std::string fits = kRoot + std::string(kMaxInstanceMessageBytes - 5 - kRoot.size(), 'x');
    EXPECT_TRUE(BuildInstanceRequest(fits, request));
    // "raise" and its zero byte make 6, then come the longest open message and its own zero byte.
    EXPECT_EQ(request.size(), 6 + kMaxInstanceMessageBytes + 1);
    // A path that cannot be handed over: only the raise goes.
    EXPECT_FALSE(BuildInstanceRequest(fits + "x", request));
    // The result is false, yet the request was written anew and can be sent as it is.
    EXPECT_EQ(request, Zeroed("raise|"));
    // The length is given so that the zero byte stays in the string; inside a message it would end
    // the path after "a".
    EXPECT_FALSE(BuildInstanceRequest(kRoot + std::string("a\0b", 3), request));
    EXPECT_EQ(request, Zeroed("raise|"));
}

} // namespace
