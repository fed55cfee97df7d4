#include "RadioImage.h"
#include "ScriptedRadio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace quarn;
using quarn::test::ScriptedRadio;

namespace {

std::string Saved(RadioImage &image) {
    StringLineSink sink;
    SaveFileWriter writer(sink);
    image.SaveAllSections(writer);
    return sink.Text();
}

bool Holds(const std::vector<std::string> &list, const std::string &item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A value a radio may send, which the program does not know: the read keeps it, a save
// writes it, a load takes it back, and a write leaves it to the radio and names it.
struct RadioValue {
    const char *what;
    std::map<std::string, std::string> replies;
    std::string named;   // as the read, the load and the write name it
    std::string notSent; // no command starting with it goes to the radio
    std::string sent;    // a command of the same entry that does go
};

void PrintTo(const RadioValue &value, std::ostream *out) {
    *out << value.what;
}

const std::vector<RadioValue> kRadioValues = {
    {"program VFO past three digits",
     {{"PV 1", "PV 1,01000,01300"}},
     "PV 1,01000,01300",
     "PV 1,",
     "VW 1," + std::string(DefaultRecord)},
    {"program VFO limits the wrong way round",
     {{"PV 6", "PV 6,99999,00001"}},
     "PV 6,99999,00001",
     "PV 6,",
     "VW 6," + std::string(DefaultRecord)},
    {"band power past EL", {{"PC 0", "PC 0,9"}}, "PC 0,9", "PC 0,", "PV 2,00118,00136"},
    {"second band power past EL", {{"PC 1", "PC 1,4"}}, "PC 1,4", "PC 1,", "PC 0,0"},
    {"VFO record in the channel's form",
     {{"VR 1", "VR 1,00999999999,0,0,0,0,0,,09,,09,000600000,0,0"}},
     "VFO 118 record of 43 characters",
     "VW 1,",
     "PV 1,00118,00136"},
    {"position with hemisphere digits past N/S and E/W",
     {{"MP", "MP 99999999999999999"}},
     "MP 99999999999999999",
     "MP ",
     "GU 0"},
    {"position with only the longitude's hemisphere unknown",
     {{"MP", "MP 51285000000072509"}},
     "MP 51285000000072509",
     "MP ",
     "GU 0"},
    {"icon kind past built-in and table", {{"ICO", "ICO 2,/k"}}, "ICO 2", "ICO ", "GU 0"},
    {"contrast past 16", {{"CNT", "CNT 17"}}, "CNT 17", "CNT ", "BEP 0"},
};

class RadioValuesTest : public ::testing::TestWithParam<RadioValue> {};

} // namespace

TEST_P(RadioValuesTest, ReadSaveLoadAndWriteKeepTheRadiosValue) {
    const RadioValue &c = GetParam();
    RadioImage image;
    image.ResetToDefaults();
    ScriptedRadio radio;
    radio.Replies = {{"PC 0", "PC 0,0"}, {"PC 1", "PC 1,0"}};
    for (const auto &[command, reply] : c.replies)
        radio.Replies[command] = reply;
    for (auto &section : image.TransferSections())
        ASSERT_NO_THROW(section.ReadFromRadio(radio, {}));
    EXPECT_TRUE(Holds(image.UnknownValues(), c.named)) << image.UnknownValuesNote(true);

    // What the read stored, the load takes back, and saves again the same.
    const std::string file = Saved(image);
    RadioImage loaded;
    loaded.ResetToDefaults();
    {
        StringByteSource source(file);
        ASSERT_NO_THROW(loaded.LoadAllSections(source));
    }
    EXPECT_TRUE(Holds(loaded.UnknownValues(), c.named)) << loaded.UnknownValuesNote(false);
    EXPECT_EQ(Saved(loaded), file);

    // Left to the radio, never sent altered; the write goes on with everything else.
    for (RadioImage *from : {&image, &loaded}) {
        ScriptedRadio writing;
        for (auto &section : from->TransferSections())
            ASSERT_NO_THROW(section.WriteToRadio(writing, true));
        for (const std::string &sent : writing.Sent())
            EXPECT_NE(sent.rfind(c.notSent, 0), 0u) << sent;
        EXPECT_TRUE(Holds(writing.Sent(), c.sent));
        EXPECT_NE(from->UploadNote().find(c.named), std::string::npos) << from->UploadNote();
        EXPECT_EQ(writing.Steps, from->TransferStepCount());
    }
}

INSTANTIATE_TEST_SUITE_P(ValuesARadioMaySend, RadioValuesTest, ::testing::ValuesIn(kRadioValues),
                         [](const auto &info) { return std::to_string(info.index); });

TEST(RadioValuesTest, WhatCannotBeAValueIsStillRefused) {
    struct Case {
        const char *command, *reply;
    };
    for (const Case &c :
         {Case{"PV 1", "PV 1,0x118,00136"}, Case{"PC 0", "PC 0,x"}, Case{"MP", "MP 5128500"}}) {
        SCOPED_TRACE(c.reply);
        RadioImage image;
        image.ResetToDefaults();
        ScriptedRadio radio;
        radio.Replies = {{"PC 0", "PC 0,0"}, {"PC 1", "PC 1,0"}};
        radio.Replies[c.command] = c.reply;
        EXPECT_THROW(
            {
                for (auto &section : image.TransferSections())
                    section.ReadFromRadio(radio, {});
            },
            ConversionError);
    }
    // A file: a limit no reply can give, a power no digit gives, a hemisphere digit without
    // a whole position.
    RadioImage image;
    image.ResetToDefaults();
    const std::string file = Saved(image);
    auto lines = [&] {
        std::vector<std::string> l;
        for (std::size_t pos = 0, end; (end = file.find("\r\n", pos)) != std::string::npos;
             pos = end + 2)
            l.push_back(file.substr(pos, end - pos));
        return l;
    }();
    struct FileCase {
        std::size_t line;
        const char *text;
        const char *error;
    };
    for (const FileCase &c :
         {FileCase{661, "100000", "line 662: expected a number 0-999, found \"100000\""},
          FileCase{663, "9", "line 664: expected a number 0-2, found \"9\""},
          FileCase{724, "9", "line 725: expected a number -1 to 1, found \"9\""}}) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> changed = lines;
        changed[c.line] = c.text;
        std::string text;
        for (const std::string &l : changed)
            text += l + "\r\n";
        RadioImage target;
        target.ResetToDefaults();
        StringByteSource source(text);
        try {
            target.LoadAllSections(source);
            ADD_FAILURE() << "loaded";
        } catch (const FileError &e) {
            EXPECT_EQ(e.Reason(), c.error);
        }
    }
}
