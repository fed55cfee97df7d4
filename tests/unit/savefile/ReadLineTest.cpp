/*
 * Checks the reading of save file lines on texts held in memory. A StringByteSource hands out the
 * bytes, ReadLine collects one line into a fixed buffer, and SaveFileReader gives the lines out as
 * text, numbers or flags while it counts them from 1. Each read goes on where the last one
 * stopped, so the calls in a test follow the lines of its text. ReadLine reports failure by
 * returning false, while SaveFileReader throws a FileError that carries the line number.
 */
#include "SaveFileLines.h"

#include <gtest/gtest.h>

using namespace quarn;

namespace {

// Reads the lines of a text until the first failure.
std::vector<std::string> ReadAll(const std::string &text) {
    StringByteSource source(text);
    std::vector<std::string> lines;
    char buffer[kLineBufferSize];
    // The buffer is reused, so each line is copied out before the next read. The end of the text
    // and a failed line both end the loop, so a last line without a line feed is not in the
    // result.
    while (ReadLine(buffer, sizeof buffer, source))
        lines.emplace_back(buffer);
    return lines;
}

} // namespace

TEST(ReadLineTest, LineLengthLimits) {
    // A line holds at most 99 characters, and the CR of a CR LF does not count towards them.
    // Characters without a line end are a failure even when they would fit, as "abc" shows.
    struct Case {
        const char *what;
        std::string text;
        bool reads;
        std::size_t length;
    } cases[] = {
        {"99 characters, CR LF", std::string(99, 'a') + "\r\n", true, 99},
        {"99 characters, LF", std::string(99, 'a') + "\n", true, 99},
        {"100 characters", std::string(100, 'a') + "\r\n", false, 0},
        {"empty line", "\r\n", true, 0},
        {"last line without line end", "abc", false, 0},
        {"empty file", "", false, 0},
    };
    for (const auto &c : cases) {
        StringByteSource source(c.text);
        char buffer[kLineBufferSize];
        bool ok = ReadLine(buffer, sizeof buffer, source);
        EXPECT_EQ(ok, c.reads) << c.what;
        // After a failure there is no line to measure, so the length is compared only when the
        // read succeeded.
        if (ok && c.reads) {
            EXPECT_EQ(std::string(buffer).size(), c.length) << c.what;
        }
    }
}

TEST(ReadLineTest, CrLfAndLfFilesReadAlike) {
    // Comparing the two results alone would miss a mistake common to both, so the lines are also
    // checked against a fixed list. The empty line must stay in it.
    auto crlf = ReadAll("one\r\ntwo\r\n\r\nfour\r\n");
    auto lf = ReadAll("one\ntwo\n\nfour\n");
    EXPECT_EQ(crlf, lf);
    EXPECT_EQ(crlf, (std::vector<std::string>{"one", "two", "", "four"}));
}

TEST(ReadLineTest, CrNotBeforeLfStaysInTheLine) {
    // Only a CR directly before the LF belongs to the line end. TrimLine works at the ends alone,
    // so it keeps the inner CR too.
    auto lines = ReadAll("a\rb\r\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "a\rb");
    EXPECT_EQ(TrimLine(lines[0]), "a\rb");
}

TEST(ReadLineTest, ByteZeroEndsTheLineEarly) {
    // The length 7 is given because the constructor would otherwise stop at the zero byte.
    std::string text("ab\0cd\r\n", 7);
    StringByteSource source(text);
    char buffer[kLineBufferSize];
    ASSERT_TRUE(ReadLine(buffer, sizeof buffer, source));
    EXPECT_STREQ(buffer, "ab");
    // The zero byte acts as a line end: this call starts right after it, so one line of the file
    // is read as two.
    ASSERT_TRUE(ReadLine(buffer, sizeof buffer, source));
    EXPECT_STREQ(buffer, "cd");
}

TEST(ReadLineTest, FailedLongLineLosesTheCharacterRead) {
    // The 101st character is taken from the file when the buffer is found full.
    std::string text = std::string(100, 'a') + "bc\n";
    StringByteSource source(text);
    char buffer[kLineBufferSize];
    EXPECT_FALSE(ReadLine(buffer, sizeof buffer, source));
    // The failed call used up the hundred a's and the b, so reading resumes at "c". What was lost
    // cannot be read again from this source.
    ASSERT_TRUE(ReadLine(buffer, sizeof buffer, source));
    EXPECT_STREQ(buffer, "c");
}

TEST(TrimLineTest, RemovesBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(TrimLine("  \t HOME \x01"), "HOME");
    EXPECT_EQ(TrimLine("A B"), "A B");
    EXPECT_EQ(TrimLine("   "), "");
    // Where char is signed, 0xE9 is negative, so a plain "not above a blank" test would wrongly
    // trim it.
    EXPECT_EQ(TrimLine("\xe9t\xe9"), "\xe9t\xe9"); // Latin-1 bytes are not blanks
}

TEST(SaveFileReaderTest, LineKinds) {
    // A number line is its leading number; a flag is set exactly by 1.
    struct Case {
        std::string line;
        // -1 marks a line without a leading number, for which ReadNumber must throw, so no row can
        // use -1 as a real value.
        long number;
        bool flag;
    } cases[] = {
        {"12", 12, false},     {"12abc", 12, false}, {"1", 1, true},
        {"2", 2, false},       {"  -7", -7, false},  {"+3", 3, false},
        {" 1 extra", 1, true}, {"abc", -1, false},   {"", -1, false},
    };
    for (const auto &c : cases) {
        // The line is given twice because the number and the flag each take one.
        StringByteSource lines(c.line + "\r\n" + c.line + "\r\n");
        SaveFileReader reader(lines);
        if (c.number == -1)
            EXPECT_THROW(reader.ReadNumber(-100, 100), FileError) << c.line;
        else
            EXPECT_EQ(reader.ReadNumber(-100, 100), c.number) << c.line;
        // Unlike ReadNumber, ReadFlag does not throw on "abc" or an empty line; both are simply
        // false.
        EXPECT_EQ(reader.ReadFlag(), c.flag) << c.line;
    }
}

TEST(SaveFileReaderTest, NumberOutsideItsRangeIsRefusedWithWhatItHolds) {
    // Both limits belong to the range. 4294967432 is 2^32 + 136, so cut to 32 bits it would pass
    // as 136 in 0-999; the check must come before any narrowing. The twenty-digit number does not
    // even fit a 64-bit long. A range with a negative lower limit is written "-1 to 4", and the
    // text found is cut after 40 characters.
    struct Case {
        std::string line;
        long min, max;
        std::string reason; // empty: taken
    } cases[] = {
        {"9", 0, 9, ""},
        {"0", 0, 9, ""},
        {"-1", -1, 9, ""},
        {"x", 0, 9, "line 2: expected a number 0-9, found \"x\""},
        {"10", 0, 9, "line 2: expected a number 0-9, found \"10\""},
        {"-1", 0, 2, "line 2: expected a number 0-2, found \"-1\""},
        {"4294967432", 0, 999, "line 2: expected a number 0-999, found \"4294967432\""},
        {"99999999999999999999", 0, 999,
         "line 2: expected a number 0-999, found \"99999999999999999999\""},
        {"-5", -1, 4, "line 2: expected a number -1 to 4, found \"-5\""},
        {std::string(60, '7'), 0, 9,
         "line 2: expected a number 0-9, found \"" + std::string(40, '7') + "...\""},
    };
    for (const auto &c : cases) {
        // A line goes before the tested one, so a line count stuck at 1 would show.
        StringByteSource lines("first\r\n" + c.line + "\r\n");
        SaveFileReader reader(lines);
        reader.ReadText();
        if (c.reason.empty()) {
            EXPECT_EQ(reader.ReadNumber(c.min, c.max), std::stol(c.line));
            continue;
        }
        try {
            reader.ReadNumber(c.min, c.max);
            // Not fatal, so the remaining rows still run.
            ADD_FAILURE() << c.line << " was taken";
        } catch (const FileError &e) {
            EXPECT_EQ(e.LineNumber(), 2);
            EXPECT_EQ(e.Reason(), c.reason);
        }
    }
}

TEST(SaveFileReaderTest, ReadErrorNamesTheLine) {
    StringByteSource source("one\r\n" + std::string(100, 'x') + "\r\n");
    SaveFileReader reader(source);
    EXPECT_EQ(reader.ReadText(), "one");
    try {
        reader.ReadText();
        FAIL() << "a line of 100 characters must fail";
    } catch (const FileError &e) {
        EXPECT_STREQ(e.what(), "read error");
        EXPECT_EQ(e.LineNumber(), 2);
    }
}

// After the last line of an image the file must end; blank lines an editor leaves are no value
// and pass.
TEST(SaveFileReaderTest, NothingButBlankLinesMayFollowTheImage) {
    // Shared by two rows: only the first line after the image is quoted, with or without a line
    // end.
    const std::string kGarbage = "line 3: the image is complete at line 2, but the file goes on "
                                 "with \"garbage\"";
    struct Case {
        const char *what;
        std::string rest;
        std::string reason; // empty: the file ends well
    } cases[] = {
        {"the last line end", "", ""},
        {"an empty line", "\r\n", ""},
        {"blank lines, the last without its end", "\n  \t\r\n\r\n \t", ""},
        {"garbage lines", std::string("garbage\r\n") + "garbage\r\n", kGarbage},
        {"garbage without a line end", "garbage", kGarbage},
        {"garbage after blank lines", "\r\n \r\n7\r\n",
         "line 5: the image is complete at line 2, but the file goes on with \"7\""},
        {"a byte 0", std::string(1, '\0'),
         "line 3: the image is complete at line 2, but the file goes on with \"\\x00\""},
        {"a long line", std::string(100, 'g') + "\r\n",
         "line 3: the image is complete at line 2, but the file goes on with \"" +
             std::string(40, 'g') + "...\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // These two lines play the image. Both must be read before ReadEnd, which names the last
        // line read as the one where the image is complete.
        StringByteSource lines("first\r\n7\r\n" + c.rest);
        SaveFileReader reader(lines);
        reader.ReadText();
        reader.ReadNumber(0, 9);
        if (c.reason.empty()) {
            EXPECT_NO_THROW(reader.ReadEnd());
            continue;
        }
        try {
            reader.ReadEnd();
            ADD_FAILURE() << "taken";
        } catch (const FileError &e) {
            EXPECT_EQ(e.Reason(), c.reason);
            // The reason starts with "line ", five characters, so stoi reads the number from there
            // and stops at the colon.
            EXPECT_EQ(e.LineNumber(), std::stoi(c.reason.substr(5)));
        }
    }
}
