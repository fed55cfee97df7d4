/*
 * Writes save-file lines into memory and checks both the raw text and what the reader makes of it.
 * Two tests pass the sink's text to a reader through a byte source, so the writer's output is
 * checked against what can be loaded. A refused line has to surface as a FileError carrying that
 * line's number.
 */
#include "SaveFileLines.h"

#include <gtest/gtest.h>

using namespace quarn;

namespace {

// A sink that fails from its n-th line on.
class FailingSink : public LineSink {
public:
    explicit FailingSink(int failAt) : failAt_(failAt) {}
    // The count goes up before the comparison: with failAt 3 the calls test 1 < 3, 2 < 3 and 3 <
    // 3, so two lines succeed and the third is refused.
    bool WriteLine(std::string_view) override { return ++count_ < failAt_; }

private:
    int failAt_;
    int count_ = 0;
};

} // namespace

TEST(SaveFileWriterTest, WritesTheThreeKindsWithCrLf)
{
    StringLineSink sink;
    SaveFileWriter writer(sink);
    writer.WriteText("  HOME ");
    writer.WriteText("");
    writer.WriteNumber(-12);
    writer.WriteNumber(0);
    writer.WriteFlag(true);
    writer.WriteFlag(false);
    EXPECT_EQ(sink.Text(), "  HOME \r\n\r\n-12\r\n0\r\n1\r\n0\r\n");
    EXPECT_EQ(writer.LinesWritten(), 6);
    EXPECT_EQ(writer.CutCount(), 0);
}

TEST(SaveFileWriterTest, TextRoundTripLosesOnlyOuterBlanks)
{
    StringLineSink sink;
    SaveFileWriter writer(sink);
    writer.WriteText("  HOME  ");
    writer.WriteText(std::string(99, 'z'));
    StringByteSource source(sink.Text());
    SaveFileReader reader(source);
    EXPECT_EQ(reader.ReadText(), "HOME");
    EXPECT_EQ(reader.ReadText(), std::string(99, 'z'));
}

TEST(SaveFileWriterTest, OverlongTextIsCutSoTheFileLoadsBack)
{
    StringLineSink sink;
    SaveFileWriter writer(sink);
    writer.WriteText(std::string(150, 'q'));
    // Only the part before the line break is kept, and this counts as a cut just like the 150
    // characters shortened to 99.
    writer.WriteText("two\r\nlines");
    EXPECT_EQ(writer.CutCount(), 2);
    StringByteSource source(sink.Text());
    SaveFileReader reader(source);
    EXPECT_EQ(reader.ReadText(), std::string(99, 'q'));
    EXPECT_EQ(reader.ReadText(), "two");
    EXPECT_THROW(reader.ReadText(), FileError);
}

TEST(SaveFileWriterTest, FailedWriteRaisesWriteError)
{
    FailingSink sink(3);
    SaveFileWriter writer(sink);
    writer.WriteText("a");
    writer.WriteText("b");
    try {
        writer.WriteText("c");
        FAIL() << "the third line must fail";
    } catch (const FileError &e) {
        EXPECT_STREQ(e.what(), "write error");
        EXPECT_EQ(e.LineNumber(), 3);
    }
}
