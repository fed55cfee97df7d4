/*
 * Runs the radio, APRS and SSTV settings of a whole image against scripted radios and saved text,
 * and checks what is sent, shown, marked as changed and written back. Tests build a StartedImage,
 * change it through Edit (the user), Store (the program), a download or a load, and then look at
 * commands, file lines or marks. The marks tie these together: a changed-only upload picks the
 * marked settings. Expected commands and line indexes depend on the fixed order of the settings,
 * so a new setting shifts the numbers used here.
 */
#include "RadioImage.h"
#include "ScriptedRadio.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quarn;
using quarn::test::ScriptedRadio;

namespace {

// The image as start-up leaves it.
struct StartedImage : RadioImage {
    // UnsavedChanges is cleared after both resets, so a test that later finds it true knows that
    // its own step set it.
    explicit StartedImage(RadioModelId model = kModelA) {
        RadioModel = model;
        ResetToDefaults();
        AprsSettings.InitialState();
        UnsavedChanges = false;
    }

    // The blocks run in the order the expected command lists are written in: radio settings, model
    // extras, APRS, SSTV. With all false, only settings with a change mark are sent, though the
    // others still count their steps.
    void Upload(RadioLink &link, bool all) {
        RadioSettings.WriteToRadio(link, all);
        RadioSettings.WriteExtrasToRadio(link, all);
        AprsSettings.WriteToRadio(link, all);
        SstvSettings.WriteToRadio(link, all);
    }
    void Download(RadioLink &link) {
        RadioSettings.ReadFromRadio(link);
        RadioSettings.ReadExtrasFromRadio(link);
        AprsSettings.ReadFromRadio(link);
        SstvSettings.ReadFromRadio(link);
    }
    std::string SaveSettings() {
        StringLineSink sink;
        SaveFileWriter writer(sink);
        RadioSettings.SaveToFile(writer);
        AprsSettings.SaveToFile(writer);
        SstvSettings.SaveToFile(writer);
        RadioSettings.SaveExtrasToFile(writer);
        return sink.Text();
    }
    void LoadSettings(const std::string &text) {
        StringByteSource source(text);
        SaveFileReader reader(source);
        RadioSettings.LoadFromFile(reader);
        AprsSettings.LoadFromFile(reader);
        SstvSettings.LoadFromFile(reader);
        RadioSettings.LoadExtrasFromFile(reader);
    }
};

// The settings block that has the control; null when none has it.
SettingsBlock *BlockOf(RadioImage &image, const std::string &control) {
    // FieldIndex gives a negative number for a control the block lacks, and the search goes on to
    // the next block. The pointer returned is into image and lasts no longer than it.
    for (SettingsBlock *b : std::initializer_list<SettingsBlock *>{
             &image.RadioSettings, &image.AprsSettings, &image.SstvSettings})
        if (b->FieldIndex(control) >= 0)
            return b;
    return nullptr;
}

// Looks up a control and fails the test for an unknown name. An ASSERT would need a function
// without a result, so the failure is only recorded and the negative index is still returned.
int F(const SettingsBlock &block, const char *control) {
    const int field = block.FieldIndex(control);
    EXPECT_GE(field, 0) << control;
    return field;
}

// Splits saved text at CR LF, keeping empty lines as empty strings so that an index is a line's
// place in the file. Each line, the last included, must end in CR LF, as the result of find is
// used without a check for npos. "a\r\n\r\n" gives "a" and "".
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The inverse of Lines, so that edited lines can be loaded again; the last line gets its CR LF
// too, as in a saved file.
std::string Join(const std::vector<std::string> &lines) {
    std::string text;
    for (const auto &line : lines)
        text += line + "\r\n";
    return text;
}

// Nineteen commands for twenty settings: Dual is missing since its value goes out through
// SavedDlSetting. The order matters, as the lists are compared whole.
const std::vector<std::string> kRadioStartUp = {
    "BC 0",  "DUP 0",       "BEL 0,0", "BEL 1,0", "LK 0", "LMP 0", "NSFT 0",
    "BEP 3", "MES Hello!!", "CNT 08",  "SCR 0",   "SV 5", "APO 1", "ELK 0",
    "TXS 0", "ARO 1",       "AIP 0",   "DTB 0",   "DS 1"};
// The own position and the position comment have no value at start-up: nothing is sent.
const std::vector<std::string> kAprsStartUp = {
    "MYC NOCALL",    "GU 0",  "ICO 0,0",    "STAT  ",   "TXI 3",
    "PP RELAY,WIDE", "DTX 0", "UPR APK001", "ARL 0000", "UNIT 0"};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

TEST(SettingsBlocksTest, UploadAllOfTheStartUpStatePerModel) {
    struct Case {
        RadioModelId model;
        std::vector<std::string> expected;
        // Settings counted, sent or not: for model A 20 radio, 12 APRS and 9 SSTV settings give 41
        // steps against 38 commands, because Dual, the position and its comment go out as no
        // command.
        int steps;
    } cases[] = {
        {kModelA,
         Concat({kRadioStartUp,
                 kAprsStartUp,
                 {"SMY ", "SMSG ", "RSV ", "MAC 7", "SMC 7", "RSC 7", "SCC NOCALL", "SCT NOCALL",
                  "SKTN 09"}}),
         20 + 12 + 9},
        {kModelE,
         Concat({kRadioStartUp,
                 {"TH 0", "TXN 0"},
                 kAprsStartUp,
                 {"SMY ", "SMSG ", "RSV ", "MAC 7", "SMC 7", "RSC 7"}}),
         22 + 12 + 6},
    };
    for (const auto &c : cases) {
        StartedImage image(c.model);
        // Starts at the opposite of Dual's start-up value, so the "1" expected below can only come
        // from the upload.
        image.SavedDlSetting = "0";
        ScriptedRadio radio;
        image.Upload(radio, true);
        EXPECT_EQ(radio.Sent(), c.expected) << int(c.model);
        EXPECT_EQ(radio.Steps, c.steps);
        EXPECT_EQ(image.SavedDlSetting, "1"); // Dual is on at start-up
        EXPECT_EQ(image.UploadNote(),
                  "Not sent, the radio cannot take their values: My Position, Position Comment.");
        EXPECT_EQ(image.RadioSettings.CommandCount() + image.RadioSettings.ExtrasCommandCount() +
                      image.AprsSettings.CommandCount() + image.SstvSettings.CommandCount(),
                  c.steps);
    }
}

TEST(SettingsBlocksTest, ChangedOnlyUploadAfterADownloadSendsNothingButSteps) {
    for (RadioModelId model : {kModelA, kModelE}) {
        StartedImage image(model);
        ScriptedRadio radio; // answers "N" to everything
        image.Download(radio);
        ScriptedRadio second;
        // Set after the download, which reads Dual from it; finding it unchanged shows that the
        // upload leaves it alone while Dual is unmarked.
        image.SavedDlSetting.assign(1, '0');
        image.Upload(second, false);
        EXPECT_TRUE(second.Sent().empty()) << int(model);
        // Model E has fewer steps even with its two extras, because it lacks the three settings
        // behind SCC, SCT and SKTN: 22 + 12 + 6 = 40.
        EXPECT_EQ(second.Steps, model == kModelA ? 41 : 40);
        EXPECT_EQ(image.SavedDlSetting, "0");
        EXPECT_EQ(image.UploadNote(), "");
    }
}

TEST(SettingsBlocksTest, RepliesAndTheirDefaults) {
    StartedImage image;
    ScriptedRadio radio;
    // The script holds whole reply lines, from which the blocks cut their part. Commands left out
    // here answer "N" and get the default passed with the query.
    radio.Replies = {{"BC", "BC 1"},      {"DUP", "DUP 0"},    {"BEL 1", "BEL 1,1"},
                     {"CNT", "CNT 12"},   {"SV", "SV 9"},      {"MP", "MP 51285000000072501"},
                     {"ICO", "ICO 0,e"},  {"ARL", "ARL 2497"}, {"POSC", "POSC 7"},
                     {"SKTN", "SKTN 02"}, {"MAC", "MAC 3"},    {"SMY", "SMY AB"}};
    image.SavedDlSetting = "1";
    image.Download(radio);
    const auto &r = image.RadioSettings;
    EXPECT_EQ(r.Number(F(r, "BandRadioGroup")), 1);
    EXPECT_EQ(r.Number(F(r, "DualCheckBox")), 1);
    EXPECT_EQ(r.Number(F(r, "DuplexCheckBox")), 0);
    EXPECT_EQ(r.Number(F(r, "BAlertCheckBox")), 1);
    // The default for "N" is not the start-up text, which is "Hello!!", so this shows that the
    // download stored it.
    EXPECT_EQ(r.Text(F(r, "PowerOnMessageEdit")), "HELLO"); // "N"
    EXPECT_EQ(r.Number(F(r, "ContrastSpinEdit")), 12);
    EXPECT_EQ(r.Number(F(r, "BatterySaverComboBox")), 9);
    const auto &a = image.AprsSettings;
    EXPECT_EQ(a.Text(F(a, "LatDegEdit")), "51");
    EXPECT_EQ(a.Text(F(a, "LatMinEdit")), "28.500");
    EXPECT_EQ(a.Number(F(a, "NSRadioGroup")), 0);
    EXPECT_EQ(a.Text(F(a, "LongDegEdit")), "000");
    EXPECT_EQ(a.Text(F(a, "LongMinEdit")), "07.250");
    EXPECT_EQ(a.Number(F(a, "EWRadioGroup")), 1);
    EXPECT_EQ(a.Number(F(a, "IconComboBox")), 14);
    // The limit is kept in tens, so 2497 is rounded down to 2490.
    EXPECT_EQ(a.Number(F(a, "PositionLimitSpinEdit")), 2490);
    EXPECT_EQ(a.Number(F(a, "PositionCommentComboBox")), 7);
    EXPECT_EQ(a.Text(F(a, "MyCallEdit")), "NOCALL");
    const auto &s = image.SstvSettings;
    EXPECT_EQ(s.Number(F(s, "SCToneComboBox")), 0); // radio tone 2 is "67.0 Hz"
    EXPECT_EQ(s.Number(F(s, "MyCallColorComboBox")), 3);
    EXPECT_EQ(s.Text(F(s, "SSTVCallEdit")), "AB");
    EXPECT_EQ(s.Text(F(s, "CommanderCallEdit")), "NOCALL");
    // A download clears every mark but leaves the changes it showed unsaved.
    for (const SettingsBlock *block :
         {static_cast<const SettingsBlock *>(&r), static_cast<const SettingsBlock *>(&a),
          static_cast<const SettingsBlock *>(&s)})
        for (int row = 0; row < block->RowCount(); ++row)
            EXPECT_FALSE(block->ChangeMark(row)) << block->Row(row).Caption;
    EXPECT_TRUE(image.UnsavedChanges);
}

TEST(SettingsBlocksTest, NAnswersGiveTheDocumentedValues) {
    StartedImage image;
    ScriptedRadio radio;
    image.Download(radio);
    const auto &r = image.RadioSettings;
    EXPECT_EQ(r.Number(F(r, "ContrastSpinEdit")), 1); // "00" kept within 1-16
    const auto &a = image.AprsSettings;
    EXPECT_EQ(a.Text(F(a, "LatMinEdit")), "00.000");
    EXPECT_EQ(a.Number(F(a, "EWRadioGroup")), 0);
    const auto &s = image.SstvSettings;
    // Index 0 is tone 1 and there is no tone 2, so from tone 3 on the index is the tone less 2: 7
    // - 2 = 5.
    EXPECT_EQ(s.Number(F(s, "SCToneComboBox")), 5); // tone 7, "82.5 Hz"
    EXPECT_EQ(ToneTable[5], std::string("82.5 Hz"));
}

TEST(SettingsBlocksTest, ReplyThatDoesNotConvertEndsTheReadAndStoresNothingOfIt) {
    StartedImage image;
    ScriptedRadio radio;
    radio.Replies = {{"BC", "BC 1"}, {"BEP", "BEP x"}, {"NSFT", "NSFT 1"}, {"MES", "MES Hi"}};
    // BEP fails on "x" when BC and NSFT are already stored and MES is not yet reached. So those
    // two keep the radio's values, Beep keeps its start-up 3, and the message stays "Hello!!"
    // although the script has "Hi".
    EXPECT_THROW(image.RadioSettings.ReadFromRadio(radio), ConversionError);
    const auto &r = image.RadioSettings;
    EXPECT_EQ(r.Number(F(r, "BandRadioGroup")), 1);
    EXPECT_EQ(r.Number(F(r, "BeatShiftCheckBox")), 1);
    EXPECT_EQ(r.Number(F(r, "BeepRadioGroup")), 3);
    EXPECT_EQ(r.Text(F(r, "PowerOnMessageEdit")), "Hello!!");
    EXPECT_EQ(radio.Steps, 8);

    StartedImage aprs;
    ScriptedRadio shortPosition;
    shortPosition.Replies = {{"MP", "MP 5128500"}};
    EXPECT_THROW(aprs.AprsSettings.ReadFromRadio(shortPosition), ConversionError);
    // The degrees could be read from "5128500", but a position is stored as a whole or not at all.
    EXPECT_EQ(aprs.AprsSettings.Text(F(aprs.AprsSettings, "LatDegEdit")), "");
}

TEST(SettingsBlocksTest, ValuesPastTheKnownOnesAreKeptAsTheRadiosOwn) {
    // Replies a newer radio may give: each is read, shown by its control's rule, named once,
    // never written back until the user chooses, and kept by a save.
    struct Case {
        const char *command, *reply, *control;
        int shown;
        const char *named;
    } cases[] = {
        {"CNT", "CNT 17", "ContrastSpinEdit", 16, "CNT 17"},     // clamped
        {"LK", "LK 2", "LockCheckBox", 0, "LK 2"},               // on only for "1"
        {"BEL 1", "BEL 1,2", "BAlertCheckBox", 0, "BEL 1,2"},    // reply past its prefix
        {"BEP", "BEP 4", "BeepRadioGroup", 3, "BEP 4"},          // the group's last item
        {"APO", "APO 3", "APOComboBox", -1, "APO 3"},            // a list: nothing chosen
        {"TXI", "TXI 7", "TXIntervalComboBox", -1, "TXI 7"},
        {"SKTN", "SKTN 02", "SCToneComboBox", 0, "SKTN 02"},     // no tone 02: shown as 01
        {"SKTN", "SKTN 42", "SCToneComboBox", -1, "SKTN 42"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        StartedImage image;
        ScriptedRadio radio;
        radio.Replies = {{c.command, c.reply}};
        image.Download(radio);
        SettingsBlock *block = BlockOf(image, c.control);
        ASSERT_NE(block, nullptr);
        const int field = block->FieldIndex(c.control);
        const int row = block->RowOf(field);
        EXPECT_EQ(block->Number(field), c.shown);
        // Showing 16 for "CNT 17" is no change by the user. A mark here would make the next
        // changed-only upload replace the radio's value with the shown one.
        EXPECT_FALSE(block->ChangeMark(row));
        EXPECT_EQ(image.UnknownValues(), std::vector<std::string>{c.named});
        EXPECT_EQ(image.UnknownValuesNote(true),
                  std::string("The radio holds values Quarn does not know, left as they are: ") +
                      c.named + ".");

        // Neither kind of upload sends it; an upload of everything says it left it.
        const std::string write = block->Row(row).Write;
        ScriptedRadio all, changed;
        image.Upload(all, true);
        // rfind from position 0 is a prefix test, so no command that writes this setting may
        // appear, whatever value it carries.
        for (const std::string &sent : all.Sent())
            EXPECT_NE(sent.rfind(write, 0), 0u) << sent;
        EXPECT_NE(image.UploadNote().find(std::string("Quarn does not know their values: ") +
                                          c.named),
                  std::string::npos)
            << image.UploadNote();
        image.Upload(changed, false);
        EXPECT_TRUE(changed.Sent().empty());

        // A save keeps it where its line can hold it, so the file loads to the same image.
        StartedImage loaded;
        loaded.LoadSettings(image.SaveSettings());
        EXPECT_EQ(loaded.SaveSettings(), image.SaveSettings());
        // Tone 02 is shown as index 0, and the file line holds the index, so the saved file can no
        // longer tell it from tone 01.
        if (std::string(c.named) != "SKTN 02") {
            EXPECT_EQ(loaded.UnknownValues(), std::vector<std::string>{c.named});
        }

        // The user's choice replaces it, even the item shown: that choice is sent.
        block->Edit(field, c.shown < 0 ? 0 : c.shown);
        // The mark is set even where the edit picks the number already shown, as 16 for "CNT 17",
        // because the value held was not that number.
        EXPECT_TRUE(block->ChangeMark(row));
        EXPECT_TRUE(image.UnknownValues().empty());
        ScriptedRadio afterChoice;
        image.Upload(afterChoice, false);
        EXPECT_EQ(afterChoice.Sent().size(), 1u);
        EXPECT_EQ(afterChoice.Sent().at(0).rfind(write, 0), 0u);
        // Undo brings the radio's own value back.
        image.History.Undo();
        EXPECT_EQ(image.UnknownValues(), std::vector<std::string>{c.named});
    }
}

TEST(SettingsBlocksTest, FileNumbersPastTheKnownOnesLoadAndStayTheFilesOwn) {
    StartedImage source;
    std::vector<std::string> lines = Lines(source.SaveSettings());
    lines[10] = "40"; // Contrast
    lines[13] = "7";  // APO
    StartedImage image;
    image.LoadSettings(Join(lines));
    const auto &r = image.RadioSettings;
    EXPECT_EQ(r.Number(F(r, "ContrastSpinEdit")), 16);
    EXPECT_EQ(r.Number(F(r, "APOComboBox")), -1);
    EXPECT_EQ(image.UnknownValuesNote(false),
              "The file holds values Quarn does not know, left as they are: CNT 40, APO 7.");
    // The save writes 40 and 7 and not the shown 16 and -1, so the file comes back line for line.
    EXPECT_EQ(Lines(image.SaveSettings()), lines);
    // What cannot be a number is still refused, naming the values the line usually takes.
    lines[10] = "x";
    StartedImage refused;
    try {
        refused.LoadSettings(Join(lines));
        FAIL() << "loaded";
    } catch (const FileError &e) {
        EXPECT_EQ(e.Reason(), "line 11: expected a number 0-16, found \"x\"");
    }
}

TEST(SettingsBlocksTest, ProgramStoresMarkByControlKind) {
    struct Case {
        const char *control;
        int number;
        const char *text;
        // Whether a Store by the program sets the mark; the drop-down lists are the ones that do
        // not. Where start-up sends a value, the number here differs from it, such as contrast 3
        // against 8, so a missing mark is not for want of a change.
        bool marks;
    } cases[] = {
        {"BAlertCheckBox", 1, nullptr, true},
        {"BandRadioGroup", 1, nullptr, true},
        {"PowerOnMessageEdit", 0, "Hi", true},
        {"ContrastSpinEdit", 3, nullptr, true},
        {"BatterySaverComboBox", 2, nullptr, false},
        {"APOComboBox", 0, nullptr, false},
        {"MyCallEdit", 0, "DL1ABC", true},
        {"NSRadioGroup", 1, nullptr, true},
        {"LatMinEdit", 0, "12.345", true},
        {"PositionCommentComboBox", 2, nullptr, false},
        {"IconRadioGroup", 1, nullptr, true},
        {"SymbolComboBox", 3, nullptr, false},
        {"TXIntervalComboBox", 1, nullptr, false},
        {"PositionLimitSpinEdit", 50, nullptr, true},
        {"SSTVRSVEdit", 0, "599", true},
        {"RSVColorComboBox", 1, nullptr, false},
        {"CommanderCallEdit", 0, "DL1ABC", true},
        {"SCToneComboBox", 3, nullptr, false},
    };
    for (const auto &c : cases) {
        // Each control is tried both ways on a fresh image, since a mark or UnsavedChanges left by
        // the first try would hide the second result.
        for (bool user : {false, true}) {
            StartedImage image;
            SettingsBlock *block = BlockOf(image, c.control);
            ASSERT_NE(block, nullptr) << c.control;
            const int field = block->FieldIndex(c.control);
            if (c.text)
                user ? block->Edit(field, std::string(c.text))
                     : block->Store(field, std::string(c.text));
            else
                user ? block->Edit(field, c.number) : block->Store(field, c.number);
            // A user's edit marks for each kind of control; the column in the table applies to
            // program stores alone.
            const bool expected = user || c.marks;
            EXPECT_EQ(block->ChangeMark(block->RowOf(field)), expected) << c.control << user;
            EXPECT_EQ(image.UnsavedChanges, expected) << c.control << user;
        }
    }
}

TEST(SettingsBlocksTest, StoredIndexesOutsideTheItems) {
    StartedImage image;
    auto &r = image.RadioSettings;
    // The program may store an index outside the items, and the control kind decides what stays: a
    // radio group takes its last item, a drop-down list drops the choice, and a spin edit takes
    // its nearest limit. Below zero, the radio group has nothing chosen.
    r.Store(F(r, "BeepRadioGroup"), 9);
    EXPECT_EQ(r.Number(F(r, "BeepRadioGroup")), 3); // radio group: the last item
    r.Store(F(r, "BeepRadioGroup"), -5);
    EXPECT_EQ(r.Number(F(r, "BeepRadioGroup")), -1);
    r.Store(F(r, "BatterySaverComboBox"), 10);
    EXPECT_EQ(r.Number(F(r, "BatterySaverComboBox")), -1); // drop-down list: nothing
    r.Store(F(r, "ContrastSpinEdit"), 40);
    EXPECT_EQ(r.Number(F(r, "ContrastSpinEdit")), 16);
    auto &a = image.AprsSettings;
    a.Edit(F(a, "PositionLimitSpinEdit"), 2497);
    EXPECT_EQ(a.Number(F(a, "PositionLimitSpinEdit")), 2490);
    auto &s = image.SstvSettings;
    s.Store(F(s, "SSTVCallEdit"), std::string("ABCDEFGHIJ"));
    EXPECT_EQ(s.Text(F(s, "SSTVCallEdit")), "ABCDEFGH");
}

TEST(SettingsBlocksTest, WritesFollowEachSettingsForm) {
    StartedImage image;
    auto &r = image.RadioSettings;
    auto &a = image.AprsSettings;
    auto &s = image.SstvSettings;
    // The blanks of the message are sent as typed. A call sign of blanks goes out as NOCALL, an
    // empty UNPROTO as APK001, and the SSTV call sign without its trailing blanks.
    r.Edit(F(r, "PowerOnMessageEdit"), std::string(" Hi you "));
    a.Edit(F(a, "MyCallEdit"), std::string("   "));
    a.Edit(F(a, "StatusTextEdit"), std::string(" "));
    a.Edit(F(a, "UNPROTOEdit"), std::string(""));
    a.Edit(F(a, "PositionLimitSpinEdit"), 50);
    a.Edit(F(a, "IconRadioGroup"), 1);
    a.Edit(F(a, "TableComboBox"), 1);
    // The list index counts from '!', so 'k' is 107 - 33 = 74; table index 1 is the backslash.
    a.Edit(F(a, "SymbolComboBox"), 'k' - '!');
    s.Edit(F(s, "SSTVCallEdit"), std::string("AB      "));
    s.Edit(F(s, "SCToneComboBox"), 37);
    ScriptedRadio radio;
    image.Upload(radio, false);
    // The commands follow the order of the settings, not of the edits: ICO goes before STAT
    // although the icon was edited later.
    EXPECT_EQ(radio.Sent(),
              (std::vector<std::string>{"MES  Hi you ", "MYC NOCALL", "ICO 1,\\k", "STAT  ",
                                        "UPR APK001", "ARL 0050", "SMY AB", "SKTN 39"}));
    const std::vector<std::string> lines = Lines(image.SaveSettings());
    EXPECT_EQ(lines[9], " Hi you ");
    EXPECT_EQ(lines[20], "NOCALL");
    EXPECT_EQ(lines[20 + 11], "\\");
    EXPECT_EQ(lines[20 + 12], "k");
    EXPECT_EQ(lines[20 + 17], ""); // UNPROTO saved as shown
    EXPECT_EQ(lines[40], "AB");
    // The file holds the list index 37 where the command holds the tone number 39.
    EXPECT_EQ(lines[48], "37");
}

TEST(SettingsBlocksTest, ToneNumbersBothWays) {
    struct Case {
        int index;
        const char *command;
    } cases[] = {{0, "SKTN 01"}, {1, "SKTN 03"}, {7, "SKTN 09"}, {37, "SKTN 39"}};
    for (const auto &c : cases) {
        StartedImage image;
        auto &s = image.SstvSettings;
        // A program store leaves a list unmarked, so the write below asks for everything; the tone
        // is the last command of the block.
        s.Store(F(s, "SCToneComboBox"), c.index);
        ScriptedRadio radio;
        s.WriteToRadio(radio, true);
        EXPECT_EQ(radio.Sent().back(), c.command);
    }
}

TEST(SettingsBlocksTest, ValuesTheRadioCannotTakeAreNotSentAndKeepTheirMarks) {
    StartedImage image;
    auto &r = image.RadioSettings;
    auto &a = image.AprsSettings;
    r.Edit(F(r, "BatterySaverComboBox"), -1);
    r.Edit(F(r, "LockCheckBox"), 1);
    // One digit of degrees spoils the whole position, for its six fields go out in one command.
    a.Edit(F(a, "LatDegEdit"), std::string("5"));
    a.Edit(F(a, "IconComboBox"), -1);
    ScriptedRadio radio;
    image.Upload(radio, false);
    EXPECT_EQ(radio.Sent(), std::vector<std::string>{"LK 1"});
    EXPECT_EQ(image.UploadNote(),
              "Not sent, the radio cannot take their values: Battery Saver, My Position, Icon.");
    // What was not sent stays marked, or a later changed-only upload would pass it over; Lock was
    // sent and loses its mark.
    EXPECT_TRUE(r.ChangeMark(r.RowOf(F(r, "BatterySaverComboBox"))));
    EXPECT_FALSE(r.ChangeMark(r.RowOf(F(r, "LockCheckBox"))));
    EXPECT_TRUE(a.ChangeMark(AprsSettingsBlock::kIconRow));

    // Once the values are mended, the next changed-only upload sends them.
    r.Edit(F(r, "BatterySaverComboBox"), 2);
    a.Edit(F(a, "IconComboBox"), 3);
    // The position needs all six of these edits before it can be encoded; the hemisphere and
    // east/west choices count as well.
    a.Edit(F(a, "LatDegEdit"), std::string("51"));
    a.Edit(F(a, "LatMinEdit"), std::string("28.500"));
    a.Edit(F(a, "NSRadioGroup"), 0);
    a.Edit(F(a, "LongDegEdit"), std::string("000"));
    a.Edit(F(a, "LongMinEdit"), std::string("07.250"));
    a.Edit(F(a, "EWRadioGroup"), 1);
    ScriptedRadio again;
    image.Upload(again, false);
    EXPECT_EQ(again.Sent(), (std::vector<std::string>{"SV 2", "MP 51285000000072501", "ICO 0,3"}));
    EXPECT_EQ(image.UploadNote(), "");
}

TEST(SettingsBlocksTest, DualTravelsThroughTheSavedDlValue) {
    StartedImage image;
    auto &r = image.RadioSettings;
    image.SavedDlSetting = "1";
    ScriptedRadio radio;
    r.ReadFromRadio(radio);
    EXPECT_EQ(r.Number(F(r, "DualCheckBox")), 1);
    r.Edit(F(r, "DualCheckBox"), 0);
    // Put back to "1" so that the "0" below comes from the write and not from the read or the
    // edit.
    image.SavedDlSetting = "1";
    ScriptedRadio changed;
    r.WriteToRadio(changed, false);
    EXPECT_TRUE(changed.Sent().empty());
    EXPECT_EQ(image.SavedDlSetting, "0");
    // The mark waits for the transfer's closing "DL".
    const int dualRow = r.RowOf(F(r, "DualCheckBox"));
    EXPECT_TRUE(r.ChangeMark(dualRow));
    // HandedOver names settings whose value was put into SavedDlSetting but is not yet confirmed.
    // Were the mark cleared in the write already, a transfer that stopped before its end would
    // leave the change out of the next changed-only upload.
    EXPECT_EQ(r.HandedOver(), std::vector<std::string>{"Dual"});
    r.ConfirmHandedOver();
    EXPECT_FALSE(r.ChangeMark(dualRow));
    EXPECT_TRUE(r.HandedOver().empty());
    // Untouched, a changed-only upload leaves the radio's own value.
    image.SavedDlSetting = "";
    r.WriteToRadio(changed, false);
    EXPECT_EQ(image.SavedDlSetting, "");
}

TEST(SettingsBlocksTest, FileLinesFlagsAndNumbers) {
    StartedImage source;
    std::vector<std::string> lines = Lines(source.SaveSettings());
    // The indexes below rest on this layout, 20 radio, 20 APRS, 9 SSTV and 2 extras lines, so a
    // different count stops the test here.
    ASSERT_EQ(lines.size(), 20u + 20u + 9u + 2u);
    lines[2] = "2";      // Duplex: a flag line holding 2 is off, and the file's own value
    lines[5] = "1";      // Lock
    // Only the leading number counts, giving 12; a line that starts with no number, such as "x",
    // is refused.
    lines[10] = "12abc"; // Contrast
    lines[12] = "-1";    // Battery saver, no choice
    lines[49] = "1";     // Tone hold (model E), loaded whatever the model
    lines[50] = "1";

    StartedImage image(kModelA);
    image.LoadSettings(Join(lines));
    const auto &r = image.RadioSettings;
    EXPECT_EQ(r.Number(F(r, "DuplexCheckBox")), 0);
    EXPECT_EQ(r.Number(F(r, "LockCheckBox")), 1);
    EXPECT_EQ(r.Number(F(r, "ContrastSpinEdit")), 12);
    EXPECT_EQ(r.Number(F(r, "BatterySaverComboBox")), -1);
    EXPECT_EQ(r.Number(F(r, "Tone1750CheckBox")), 1);
    EXPECT_EQ(r.Number(F(r, "NarrowTXCheckBox")), 1);
    // The extra is loaded but hidden on model A, so a file can pass through that model without
    // losing it.
    EXPECT_FALSE(r.Visible(F(r, "NarrowTXCheckBox")));
    // A load marks every setting whose value it changed, drop-down lists too, and no other.
    EXPECT_TRUE(r.ChangeMark(r.RowOf(F(r, "LockCheckBox"))));
    EXPECT_TRUE(r.ChangeMark(r.RowOf(F(r, "BatterySaverComboBox"))));
    EXPECT_TRUE(r.ChangeMark(r.RowOf(F(r, "Tone1750CheckBox"))));
    EXPECT_FALSE(r.ChangeMark(r.RowOf(F(r, "APOComboBox"))));
    // Duplex was off and is still shown off, so there is nothing to mark; its 2 is kept as an
    // unknown value instead.
    EXPECT_FALSE(r.ChangeMark(r.RowOf(F(r, "DuplexCheckBox"))));
    EXPECT_EQ(image.UnknownValues(), std::vector<std::string>{"DUP 2"});

    // Model A neither queries nor sends the extras.
    ScriptedRadio radio;
    image.RadioSettings.WriteExtrasToRadio(radio, true);
    image.RadioSettings.ReadExtrasFromRadio(radio);
    EXPECT_TRUE(radio.Sent().empty());
    EXPECT_EQ(radio.Steps, 0);
}

TEST(SettingsBlocksTest, FilledImageSavesAndLoadsBackTheSame) {
    StartedImage source(kModelE);
    auto &r = source.RadioSettings;
    auto &a = source.AprsSettings;
    auto &s = source.SstvSettings;
    r.Edit(F(r, "BandRadioGroup"), 1);
    r.Edit(F(r, "PowerOnMessageEdit"), std::string("Hi there"));
    r.Edit(F(r, "APOComboBox"), 2);
    r.Edit(F(r, "NarrowTXCheckBox"), 1);
    // Only part of the position is filled in. It could not be sent like this, but the file has to
    // carry it as it is.
    a.Edit(F(a, "LatDegEdit"), std::string("51"));
    a.Edit(F(a, "LatMinEdit"), std::string("28.500"));
    a.Edit(F(a, "EWRadioGroup"), 1);
    a.Edit(F(a, "IconRadioGroup"), 1);
    a.Edit(F(a, "TableComboBox"), 0);
    a.Edit(F(a, "SymbolComboBox"), 93);
    a.Edit(F(a, "PacketPathEdit"), std::string("WIDE1-1,WIDE2-2"));
    s.Edit(F(s, "SSTVMessageEdit"), std::string("73"));
    s.Edit(F(s, "TransporterCallEdit"), std::string("DL2XYZ"));
    s.Edit(F(s, "SCToneComboBox"), 12);
    const std::string file = source.SaveSettings();

    // Loading into the other model shows that the file does not depend on the model, extras
    // included.
    StartedImage loaded(kModelA);
    loaded.LoadSettings(file);
    EXPECT_EQ(loaded.SaveSettings(), file);
    for (const auto &[from, to] :
         {std::pair<const SettingsBlock *, const SettingsBlock *>{&r, &loaded.RadioSettings},
          {&a, &loaded.AprsSettings},
          {&s, &loaded.SstvSettings}})
        for (int f = 0; f < from->FieldCount(); ++f)
            EXPECT_EQ(from->At(f), to->At(f)) << from->Field(f).Control;
}

TEST(SettingsBlocksTest, SkyCommandEditsAreSentByAChangedOnlyUpload) {
    StartedImage image(kModelA);
    auto &s = image.SstvSettings;
    s.Edit(F(s, "CommanderCallEdit"), std::string("DL1ABC"));
    EXPECT_TRUE(image.UnsavedChanges);
    ScriptedRadio radio;
    s.WriteToRadio(radio, false);
    EXPECT_EQ(radio.Sent(), std::vector<std::string>{"SCC DL1ABC"});

    StartedImage e(kModelE);
    ScriptedRadio eRadio;
    e.SstvSettings.ReadFromRadio(eRadio);
    e.SstvSettings.WriteToRadio(eRadio, true);
    // The log holds the queries of the read and the commands of the write. The prefix test looks
    // at the start only, so "RSC 7" is no match for "SC".
    for (const std::string &command : eRadio.Sent())
        EXPECT_TRUE(command.rfind("SC", 0) != 0 && command.rfind("SKTN", 0) != 0) << command;
    EXPECT_EQ(eRadio.Steps, 12);
    EXPECT_FALSE(e.SstvSettings.Visible(F(e.SstvSettings, "SCToneComboBox")));
}

TEST(SettingsBlocksTest, IconKindEnablesItsLists) {
    StartedImage image;
    auto &a = image.AprsSettings;
    EXPECT_FALSE(a.ChangeMark(AprsSettingsBlock::kIconRow));
    // Kind 0 is a built-in icon and opens the icon list; kind 1 is a table and symbol and opens
    // those lists instead.
    EXPECT_TRUE(a.Enabled(F(a, "IconComboBox")));
    EXPECT_FALSE(a.Enabled(F(a, "TableComboBox")));
    a.Edit(F(a, "IconRadioGroup"), 1);
    EXPECT_FALSE(a.Enabled(F(a, "IconComboBox")));
    EXPECT_TRUE(a.Enabled(F(a, "SymbolComboBox")));
}

TEST(SettingsBlocksTest, ResetLeavesTheExtrasAndClearsEveryMark) {
    StartedImage image(kModelE);
    auto &r = image.RadioSettings;
    r.Edit(F(r, "Tone1750CheckBox"), 1);
    r.Edit(F(r, "LampCheckBox"), 1);
    bool dtmfReset = false;
    r.ResetDtmfOptions = [&] { dtmfReset = true; };
    r.ResetToDefaults();
    EXPECT_TRUE(dtmfReset);
    // The extra keeps its 1 while Lamp goes back to 0, yet the loop below expects the marks of
    // both to be gone.
    EXPECT_EQ(r.Number(F(r, "Tone1750CheckBox")), 1);
    EXPECT_EQ(r.Number(F(r, "LampCheckBox")), 0);
    for (int row = 0; row < r.RowCount(); ++row)
        EXPECT_FALSE(r.ChangeMark(row));
}

// The TX interval list takes typed text: an item's text or the number it starts with.
TEST(SettingsBlocksTest, TypedTextNamesAListItem) {
    StartedImage image;
    const SettingField &field =
        image.AprsSettings.Field(F(image.AprsSettings, "TXIntervalComboBox"));
    EXPECT_TRUE(field.Typed);
    const std::pair<const char *, int> cases[] = {
        {"5 min", 3},  {" 10 MIN ", 4},   {"30", 6},       {".5", 0}, {"0,5", 0},
        {",5 min", 0}, {"1", 1},          {"2.0", 2},      {"3", -1}, {"", -1},
        {"min", -1},   {"5 minutes", -1}, {"0.5 min", -1},
    };
    // A bare number is matched by its value, so "2.0" finds item 2, and ".5" and "0,5" both find
    // item 0. With a unit, the text has to match an item's own, blanks around it and case aside: "
    // 10 MIN " is found, while "5 minutes" and "0.5 min" are not. -1 means no item.
    for (const auto &[typed, index] : cases)
        EXPECT_EQ(SettingsBlock::TypedItem(field.Items, typed), index) << typed;
    EXPECT_FALSE(image.AprsSettings.Field(F(image.AprsSettings, "PositionCommentComboBox")).Typed);
}

// A typed text is fitted to what the radio keeps when it is typed, marks its setting, and
// leaves a hint saying what changed until the field holds another text.
TEST(SettingsBlocksTest, TypedTextsAreFittedWhenTyped) {
    const std::string upper = "Changed to upper case: the radio keeps upper case.";
    const std::string call = "A call sign is up to 6 letters and digits with an optional SSID "
                             "from -1 to -15; the rest was removed.";
    struct Case {
        const char *control;
        std::string typed;
        std::string shown;
        std::string note;
    };
    // "dl1qrn-99" gets two notes: its letters are raised, and the second 9 goes because 99 is past
    // the highest SSID, 15. A blank inside a call sign is taken out and the rest closes up. Texts
    // that need no fitting, or are merely not complete yet, leave the note empty.
    const Case cases[] = {
        {"PowerOnMessageEdit", "Hello world!", "Hello wo",
         "Cut to the 8 characters the radio keeps."},
        {"PowerOnMessageEdit", "Hi all", "Hi all", ""},
        {"MyCallEdit", "dl1qrn-99", "DL1QRN-9", upper + " " + call},
        {"MyCallEdit", "DL1QRN-", "DL1QRN-", ""}, // the SSID may follow
        {"MyCallEdit", "W1ABC 9", "W1ABC9", call},
        {"StatusTextEdit", std::string(101, 's'), std::string(100, 's'),
         "Cut to the 100 characters the radio keeps."},
        {"StatusTextEdit", "On the air", "On the air", ""},
        {"PacketPathEdit", "wide1-1,wide2-2", "WIDE1-1,WIDE2-2", upper},
        {"UNPROTOEdit", "apk002", "APK002", upper},
        {"SSTVCallEdit", "dl1abc", "DL1ABC", upper},
        {"SSTVMessageEdit", "Hello", "Hello", ""},
        {"CommanderCallEdit", "dl1abc-1", "DL1ABC-1", upper},
        {"TransporterCallEdit", "dl2xyz", "DL2XYZ", upper},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control + (" " + c.typed));
        StartedImage image;
        SettingsBlock *block = BlockOf(image, c.control);
        ASSERT_NE(block, nullptr);
        const int field = block->FieldIndex(c.control);
        int told = 0;
        block->Changed = [&told] { ++told; };
        block->Edit(field, c.typed);
        EXPECT_EQ(block->Text(field), c.shown);
        EXPECT_EQ(block->FitNote(field), c.note);
        EXPECT_TRUE(block->ChangeMark(block->RowOf(field)));
        EXPECT_GE(told, 1); // the field shows the fitted text

        // A text typed that fits, or one the program stores, ends the hint.
        block->Edit(field, std::string("A"));
        EXPECT_EQ(block->FitNote(field), "");
        block->Edit(field, c.typed);
        block->Store(field, std::string("B"));
        EXPECT_EQ(block->FitNote(field), "");
    }
}

// The hint stays while typing goes on at the end of a fitted text, so that it does not come
// and go with every key.
TEST(SettingsBlocksTest, TheHintStaysWhileTypingGoesOn) {
    const std::string upper = "Changed to upper case: the radio keeps upper case.";
    StartedImage image;
    auto &a = image.AprsSettings;
    const int path = F(a, "PacketPathEdit");
    struct Step {
        const char *typed;
        const char *shown;
        std::string note;
    };
    // A digit and a comma go on after the fitted text; a key that takes something away ends
    // the hint, and so does typing elsewhere than at the end.
    const Step steps[] = {
        {"w", "W", upper}, {"W1", "W1", upper},   {"W1,", "W1,", upper},
        {"W1", "W1", ""},  {"W1x", "W1X", upper}, {"AW1X", "AW1X", ""},
    };
    // All steps run on one image, for each is judged against the text the one before left. "W1"
    // after "W" only adds to the end and keeps the hint, though it needs no fitting itself; "W1"
    // after "W1," takes a character away and ends it.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.typed);
        a.Edit(path, std::string(step.typed));
        EXPECT_EQ(a.Text(path), step.shown);
        EXPECT_EQ(a.FitNote(path), step.note);
    }
}

// Typing past the length into a field that already holds the fitted text changes nothing, yet
// the field is told to show the fitted text again.
TEST(SettingsBlocksTest, ATypedCharacterThatIsNotKeptStillRefreshesTheField) {
    StartedImage image;
    auto &r = image.RadioSettings;
    const int field = F(r, "PowerOnMessageEdit");
    r.Edit(field, std::string("12345678"));
    int told = 0;
    // Attached after the first edit, so the single call counted is the one for the dropped ninth
    // character.
    r.Changed = [&told] { ++told; };
    r.Edit(field, std::string("123456789"));
    EXPECT_EQ(r.Text(field), "12345678");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(r.FitNote(field), "Cut to the 8 characters the radio keeps.");
}

// A text from a file or the radio is shown as it is, but sent as the radio keeps it; the
// upload names what it fitted, and only for the upload that sent it.
TEST(SettingsBlocksTest, TextsFromAFileAreShownWholeAndSentFitted) {
    StartedImage image;
    std::vector<std::string> lines = Lines(image.SaveSettings());
    lines[9] = "Hello there";      // power-on message
    lines[20] = "dl1qrn-99";       // own call sign
    lines[20 + 15] = "relay,wide"; // packet path
    lines[20 + 17] = "";           // UNPROTO, empty: the fallback, nothing fitted
    lines[40] = "sm5abc";          // SSTV call sign
    // The load marks the settings whose values it changed, so the changed-only upload below is
    // enough to send them.
    image.LoadSettings(Join(lines));
    auto &r = image.RadioSettings;
    auto &a = image.AprsSettings;
    auto &s = image.SstvSettings;
    EXPECT_EQ(r.Text(F(r, "PowerOnMessageEdit")), "Hello there");
    EXPECT_EQ(a.Text(F(a, "MyCallEdit")), "dl1qrn-99");
    EXPECT_EQ(a.Text(F(a, "PacketPathEdit")), "relay,wide");
    EXPECT_EQ(s.Text(F(s, "SSTVCallEdit")), "sm5abc");
    EXPECT_EQ(r.FitNote(F(r, "PowerOnMessageEdit")), "");

    ScriptedRadio radio;
    image.Upload(radio, false);
    const std::vector<std::string> sent = radio.Sent();
    for (const char *line :
         {"MES Hello th", "MYC DL1QRN-9", "PP RELAY,WIDE", "UPR APK001", "SMY SM5ABC"})
        EXPECT_NE(std::find(sent.begin(), sent.end(), line), sent.end()) << line;
    EXPECT_EQ(r.Fitted(), std::vector<std::string>{"Power On Message"});
    EXPECT_EQ(a.Fitted(), (std::vector<std::string>{"My Call", "Packet Path"}));
    EXPECT_EQ(s.Fitted(), std::vector<std::string>{"My Callsign"});
    // Still shown as they were.
    EXPECT_EQ(a.Text(F(a, "MyCallEdit")), "dl1qrn-99");

    // An upload that does not send them names nothing.
    radio = ScriptedRadio();
    // The first upload cleared the marks, so this one sends none of these settings, and the lists
    // of fitted names start empty for each upload.
    image.Upload(radio, false);
    EXPECT_TRUE(r.Fitted().empty());
    EXPECT_TRUE(a.Fitted().empty());
    EXPECT_TRUE(s.Fitted().empty());
}
