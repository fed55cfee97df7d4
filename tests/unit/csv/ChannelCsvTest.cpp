/*
 * Checks the exchange of radio channels with CHIRP-style CSV files, from the conversion itself up
 * to the menu commands. Export turns a channel table into text; import first builds a plan of
 * stores with a report for the rows, and applying the plan then changes the image as one undo
 * step. A row the radio cannot hold is skipped or adapted, whereas a file that cannot be read is
 * refused whole. The command tests run the same path through real files in a temporary folder,
 * with a scripted host that answers the dialogs and records what the user would see.
 */
#include "ChannelCsv.h"
#include "ChannelCsvCommands.h"
#include "CsvTable.h"
#include "RadioImage.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quarn {
namespace {

using Slot = ChannelTable::Slot;

// Stands in for the user interface. Both file dialogs answer with the same Path, so an export
// followed by an import reads back the file just written. Status keeps just the latest message, so
// a test must look at it before the next command.
class ScriptedCsvHost : public ChannelCsvHost {
public:
    std::optional<std::string> AskCsvOpenFileName() override { return Path; }
    std::optional<std::string> AskCsvSaveFileName() override { return Path; }
    void SetStatusText(const std::string &text) override { Status = text; }
    void ShowImportSummary(const std::string &summary,
                           const std::vector<std::string> &rows) override {
        Summary = summary;
        Rows = rows;
    }
    // Without a value, the dialogs answer as if no file had been chosen.
    std::optional<std::string> Path;
    std::string Status, Summary;
    std::vector<std::string> Rows;
};

// Channels of every kind the export writes.
std::map<int, Slot> SampleChannels() {
    // A slot lists receive record, transmit record and name. The receive record holds frequency in
    // Hz, step, shift, reverse, tone on, tone squelch on, tone number, squelch tone number, shift
    // width, mode and lockout. Slot 5 is thus 145.125 MHz with step 1 (6.25 kHz), shift up by 0.6
    // MHz and tone 12 (97.4 Hz). Slot 7 is split: its shift width is empty and the transmit record
    // is filled.
    return {
        {0, {"00145500000,0,0,0,0,0,,09,,09,000000000,0,0", "", "CALL"}},
        {5, {"00145125000,1,1,0,1,0,,12,,09,000600000,0,0", "", "HOME"}},
        {6, {"00439100000,6,2,0,0,1,,09,,20,005000000,0,1", "", "A,\"B\""}},
        {7, {"00144000000,0,0,0,0,0,,09,,09,,0,0", "00146000000,0,", "SPLIT"}},
        {8, {"00120500000,2,0,0,0,0,,09,,09,000000000,1,0", "", "TOWER"}},
        {9, {"00438006250,1,0,0,0,0,,01,,39,000000000,0,0", "", ""}},
        {200, {"00144100000,0,0,0,0,0,,09,,09,000000000,0,0", "", "LOW"}},
        {219, {"00146000000,0,0,0,0,0,,09,,09,000000000,0,0", "", "HIGH"}},
    };
}

void Fill(RadioImage &image, const std::map<int, Slot> &slots) {
    // The argument order differs from the slot's: the name comes before the transmit record. All
    // three are strings, so a swap would still compile.
    for (const auto &[index, slot] : slots)
        image.Channels.AssignIfChanged(index, slot.RxRecord, slot.Name, slot.TxRecord);
}

// Row 0 of the parsed text is the header and the filled slots follow in rising order, so slot 5 is
// row 2 and slot 200 is row 7. Eight channels therefore give nine rows, while the row count leaves
// the header out.
TEST(ChannelCsvTest, ExportWritesChirpColumnsAndValues) {
    RadioImage image;
    Fill(image, SampleChannels());
    int rows = 0;
    const auto parsed = CsvTable::Parse(ChannelCsv::Export(image.Channels, &rows));
    EXPECT_EQ(rows, 8);
    ASSERT_EQ(parsed.size(), 9u);
    EXPECT_EQ(parsed[0].Fields,
              (std::vector<std::string>{
                  "Location",  "Name",      "Frequency", "Duplex",       "Offset",     "Tone",
                  "rToneFreq", "cToneFreq", "DtcsCode",  "DtcsPolarity", "RxDtcsCode", "CrossMode",
                  "Mode",      "TStep",     "Skip",      "Power",        "Comment",    "URCALL",
                  "RPT1CALL",  "RPT2CALL",  "DVCODE"}));
    EXPECT_EQ(
        parsed[2].Fields,
        (std::vector<std::string>{"5",    "HOME", "145.125000", "+",   "0.600000",   "Tone", "97.4",
                                  "88.5", "023",  "NN",         "023", "Tone->Tone", "FM",   "6.25",
                                  "",     "",     "",           "",    "",           "",     ""}));
    // The name holds a comma and quotes, so it comes back whole only if the export quotes the
    // field and doubles the quotes inside it.
    EXPECT_EQ(parsed[3].Fields[1], "A,\"B\"");
    EXPECT_EQ(parsed[3].Fields[3], "-");
    EXPECT_EQ(parsed[3].Fields[5], "TSQL");
    EXPECT_EQ(parsed[3].Fields[7], "127.3");
    EXPECT_EQ(parsed[3].Fields[13], "25.00");
    EXPECT_EQ(parsed[3].Fields[14], "S");
    // For a split channel the Offset column holds the transmit frequency itself, not a distance
    // from the receive frequency.
    EXPECT_EQ(parsed[4].Fields[3], "split");
    EXPECT_EQ(parsed[4].Fields[4], "146.000000");
    EXPECT_EQ(parsed[5].Fields[12], "AM");
    EXPECT_EQ(parsed[7].Fields[0], "200");
    // Slots 200 and 219 lie outside the regular channels; their own names, L0 and U9, travel in
    // the Comment column.
    EXPECT_EQ(parsed[7].Fields[16], "L0");
    EXPECT_EQ(parsed[8].Fields[16], "U9");
}

TEST(ChannelCsvTest, ExportThenImportGivesTheSameChannelsAsAnEdit) {
    RadioImage source;
    Fill(source, SampleChannels());
    const std::string text = ChannelCsv::Export(source.Channels);

    RadioImage target;
    // Set before the import so that the flag seen afterwards comes from Apply, and so that Undo
    // has a known state to return to.
    target.UnsavedChanges = false;
    const CsvImportPlan plan = ChannelCsv::PlanImport(text, kModelA);
    EXPECT_EQ(plan.Skipped, 0);
    EXPECT_EQ(plan.Adapted, 0) << plan.Report[0];
    ChannelCsv::Apply(plan, target);
    // All slots are compared, the empty ones too, so a store into a slot the file does not name
    // would also fail.
    for (int i = 0; i < ChannelTable::kSlotCount; ++i)
        EXPECT_EQ(target.Channels.At(i), source.Channels.At(i)) << ChannelTable::ChannelId(i);
    EXPECT_TRUE(target.UnsavedChanges);
    EXPECT_TRUE(target.Channels.ChangeMark(5));
    EXPECT_FALSE(target.Channels.ChangeMark(4));
    EXPECT_EQ(target.Channels.GridText(5), "145.12500-HOME");

    // The import is one undo step.
    ASSERT_TRUE(target.History.Undo());
    // A slot that was empty before the import reads as the default record again, not as an empty
    // string.
    EXPECT_EQ(target.Channels.At(5).RxRecord, std::string(DefaultRecord));
    EXPECT_FALSE(target.Channels.ChangeMark(5));
    EXPECT_FALSE(target.UnsavedChanges);
}

// Channels as the program itself makes them, drawn from a fixed seed: every step, shift,
// reverse, tone, mode and lockout choice, split channels with transmit steps of their own, and
// names.
std::map<int, Slot> GeneratedChannels(unsigned seed) {
    // A linear congruential generator on 32 bits, where the unsigned overflow is intended and well
    // defined. The same seed gives the same channels on every platform, so a failing seed can be
    // run again.
    std::uint32_t x = seed * 2654435761u + 1;
    auto next = [&x](int n) {
        // Returns 0 to n - 1. The lowest eight bits are shifted out because in such a generator
        // they repeat after short periods. Each call moves the shared state on, so adding or
        // moving a call changes all the values drawn after it.
        x = x * 1103515245u + 12345u;
        return static_cast<int>((x >> 8) % static_cast<std::uint32_t>(n));
    };
    struct Band {
        Hertz low, high;
        bool am;
    } bands[] = {
        {144000000, 146000000, false}, {430000000, 438000000, false}, {120000000, 130000000, true}};
    std::map<int, Slot> slots;
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        // About a third of the slots stay empty, so the round trip also covers gaps between
        // channels.
        if (next(3) == 0)
            continue;
        const Band &band = bands[next(3)];
        const int step = next(10);
        const Hertz hz = StepTable[static_cast<std::size_t>(step)].hertz;
        // Frequencies lie on the grid of the channel's own step, starting 1 MHz above the lower
        // band edge. With the 144 MHz band, a step of 6.25 kHz and a draw of 10, the result is
        // 145.0625 MHz.
        auto inBand = [&] { return band.low + 1000000 + next(100) * hz; };
        const Hertz rx = inBand();
        const bool split = next(4) == 0;
        const int shift = split ? 0 : next(3);
        const int reverse = next(2);
        // One draw sets both flags below, so tone and tone squelch are never on together.
        const int tone = next(3); // 0 off, 1 tone, 2 CTCSS
        char record[64];
        // The record stores a tone's number rather than its index among the 38 tones, hence the
        // conversion. Both numbers are drawn even when tones are off, and must survive the round
        // trip all the same.
        const int toneNumber = ToneIndexToNumber(next(38));
        const int ctcssNumber = ToneIndexToNumber(next(38));
        // AM is drawn for the air band alone. Elsewhere the import would store FM instead and
        // count the row as adapted, which the round trip test does not allow.
        const int mode = band.am ? next(2) : 0;
        const int lockout = next(2);
        Slot slot;
        if (split) {
            std::snprintf(record, sizeof record, "%011lld,%d,0,%d,%d,%d,,%02d,,%02d,,%d,%d",
                          static_cast<long long>(rx), step, reverse, tone == 1, tone == 2,
                          toneNumber, ctcssNumber, mode, lockout);
            slot.RxRecord = record;
            const int txStep = next(10);
            // The transmit frequency stays in the receive band, since the import skips a split
            // channel that crosses bands. Its step is drawn separately and may differ from the
            // receive step.
            const Hertz tx =
                band.low + 1000000 + next(100) * StepTable[static_cast<std::size_t>(txStep)].hertz;
            std::snprintf(record, sizeof record, "%011lld,%d,", static_cast<long long>(tx), txStep);
            slot.TxRecord = record;
        } else {
            // The shift is at most 49 * 20000 Hz = 0.98 MHz. From 10 MHz on, the import would turn
            // it into a split channel and the records would no longer match.
            std::snprintf(record, sizeof record, "%011lld,%d,%d,%d,%d,%d,,%02d,,%02d,%09lld,%d,%d",
                          static_cast<long long>(rx), step, shift, reverse, tone == 1, tone == 2,
                          toneNumber, ctcssNumber, static_cast<long long>(next(50) * 20000), mode,
                          lockout);
            slot.RxRecord = record;
        }
        // Zero to eight letters; a longer name would be cut to eight by the import.
        for (int n = next(9); n > 0; --n)
            slot.Name += static_cast<char>('A' + next(26));
        slots[i] = slot;
    }
    return slots;
}

// Reverse and the transmit step have no column of their own in the exported header, yet the slots
// must come back equal, so this also checks that the export carries them in some other column.
TEST(ChannelCsvTest, ExportThenImportOfOwnChannelsGivesThemBack) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        RadioImage source;
        Fill(source, GeneratedChannels(seed));
        RadioImage target;
        const CsvImportPlan plan =
            ChannelCsv::PlanImport(ChannelCsv::Export(source.Channels), kModelA);
        EXPECT_EQ(plan.Adapted, 0) << plan.Report.front();
        EXPECT_EQ(plan.Skipped, 0);
        ChannelCsv::Apply(plan, target);
        for (int i = 0; i < ChannelTable::kSlotCount; ++i)
            ASSERT_EQ(target.Channels.At(i), source.Channels.At(i)) << ChannelTable::ChannelId(i);
    }
}

TEST(ChannelCsvTest, ValuesThatCannotBeHeldAreSkippedWithAReason) {
    // Just the columns these rows need; the tone columns are optional.
    const std::string header = "Location,Name,Frequency,Duplex,Offset,Mode,TStep\r\n";
    struct Case {
        std::string row;
        std::string report; // part of the row's report
    } cases[] = {
        {"1,BIG,145.500000,,999.999999,FM,12.50",
         "skipped: shift 1000.000 MHz does not fit the record"},
        {"1,LONG," + std::string(10000, '9') + ",,0,FM,12.50",
         "Frequency \"" + std::string(40, '9') + "...\" is not a number of MHz"},
        {"1,ESC,14\x1b[2J5.5,,0,FM,12.50", "Frequency \"14\\x1b[2J5.5\" is not a number of MHz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        std::string report;
        // A refusal reaches the caller in two ways: a value that is read but does not fit skips
        // the row and is told in the plan's report, while a field that is not a number throws for
        // the whole file. Both texts are gathered into one string so that the cases can share
        // their checks.
        try {
            const CsvImportPlan plan = ChannelCsv::PlanImport(header + c.row + "\r\n", kModelA);
            EXPECT_TRUE(plan.Stores.empty());
            for (const std::string &line : plan.Report)
                report += line + "\n";
        } catch (const CsvFormatError &e) {
            report = e.what();
        }
        EXPECT_NE(report.find(c.report), std::string::npos) << report;
        // The row of 10000 nines must be shortened in the message, here to 40 characters and
        // "...".
        EXPECT_LT(report.size(), 200u) << "a long field is not echoed whole";
    }
}

// A name's control characters are dropped; a character above U+00FF and a byte that is not
// UTF-8 become "?", one for each; Latin-1 letters are kept as their bytes. The row's report
// says which happened.
TEST(ChannelCsvTest, NameCharactersTheRadioLacksAreDroppedOrReplacedAsReported) {
    const std::string kReplaced = "became \"?\"";
    const std::string kDropped = "control characters in the name were dropped";
    // Some literals below are split because \x takes all the hex digits that follow: "\x01C" would
    // be one escape, not byte 1 and a C. In the second case the three bytes of the euro sign are
    // one character and give one "?", and the lone byte A0 gives another.
    struct Case {
        std::string name, stored;
        bool replaced, dropped;
    } cases[] = {
        {"Caf\xc3\xa9", "Caf\xe9", false, false},
        {"\xe2\x82\xac" "5 \xa0X", "?5 ?X", true, false},
        {"A\tB\x01" "C\x7f" "D", "ABCD", false, true},
        {"\xc3\xa9\x1b" "X", "\xe9X", false, true},
        {"\xe2\x82\xac\x1b" "X", "?X", true, true},
        {"PLAIN", "PLAIN", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const CsvImportPlan plan = ChannelCsv::PlanImport(
            "Location,Name,Frequency\r\n1,\"" + c.name + "\",145.500000\r\n", kModelA);
        ASSERT_EQ(plan.Stores.size(), 1u);
        EXPECT_EQ(plan.Stores[0].Slot.Name, c.stored);
        // A row has its report line even when nothing about it was changed.
        ASSERT_EQ(plan.Report.size(), 1u);
        const std::string &report = plan.Report[0];
        // Compared as equal truth values, so a message that appears without cause fails just as a
        // missing one does.
        EXPECT_EQ(report.find(kReplaced) != std::string::npos, c.replaced) << report;
        EXPECT_EQ(report.find(kDropped) != std::string::npos, c.dropped) << report;
    }
}

// A file as CHIRP writes it for another radio: older header, LF or CRLF, quoted names.
const char *const kChirpFile =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\r\n"
    "1,GB3XX,145.600000,-,0.600000,Tone,71.9,88.5,023,NN,FM,12.50,,,,,\r\n"
    "2,\"Club, North\",430.825000,+,7.600000,TSQL,88.5,103.5,023,NN,NFM,12.50,S,,,,\r\n"
    "3,SPLIT,144.800000,split,145.200000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n"
    "4,XBAND,145.800000,split,435.000000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n"
    "5,DCS,446.000000,,0.000000,DTCS,88.5,88.5,023,NN,FM,12.50,,,,,\r\n"
    "6,ODDTONE,145.700000,-,0.600000,Tone,69.3,88.5,023,NN,FM,12.50,,,,,\r\n"
    "7,AIRPORT TOWER,118.100000,,0.000000,,88.5,88.5,023,NN,AM,8.33,,,,,\r\n"
    "8,HF,14.200000,,0.000000,,88.5,88.5,023,NN,USB,1.00,,,,,\r\n"
    "9,SIX,50.500000,,0.000000,,88.5,88.5,023,NN,FM,10.00,,,,,\r\n"
    "250,FAR,145.500000,,0.000000,,88.5,88.5,023,NN,FM,12.50,,,,,\r\n"
    "1,AGAIN,145.500000,,0.000000,,88.5,88.5,023,NN,FM,12.50,,,,,\r\n"
    "10,REPEAT,439.500000,-,9.400000,,88.5,88.5,023,NN,FM,25.00,P,,,,\r\n"
    "11,BIGSHIFT,433.000000,+,12.000000,,88.5,88.5,023,NN,FM,25.00,,,,,\r\n"
    ",,,,,,,,,,,,,,,,\r\n"
    "12,RX ONLY,162.550000,off,0.000000,,88.5,88.5,023,NN,WFM,25.00,,,,,\r\n"
    "13,Cross,145.650000,-,0.600000,Cross,94.8,94.8,023,NN,FM,12.50,,,,,\r\n";

// What one row of the file above must lead to. For a skipped row the transmit record and the name
// are not looked at.
struct RowCase {
    int location;
    const char *report; // part of the row's report line
    const char *rx;     // the stored receive record, or "" when skipped
    const char *tx;
    const char *name;
};

class ChirpFileTest : public testing::TestWithParam<RowCase> {};

TEST_P(ChirpFileTest, RowIsStoredAdaptedOrSkippedByItsRule) {
    const RowCase &c = GetParam();
    const CsvImportPlan plan = ChannelCsv::PlanImport(kChirpFile, kModelA);
    // The colon at the end keeps location 1 from also matching 10 to 13.
    const std::string prefix = "location " + std::to_string(c.location) + ": ";
    std::vector<std::string> lines;
    for (const std::string &line : plan.Report)
        if (line.find(prefix) != std::string::npos)
            lines.push_back(line);
    ASSERT_FALSE(lines.empty()) << prefix;
    // Location 1 occurs twice. Its first row is stored as usual, so the last report line is the
    // one with the refusal under test.
    const std::string &line = c.location == 1 ? lines.back() : lines.front();
    EXPECT_NE(line.find(c.report), std::string::npos) << line;
    // A skipped row has no store of its own to compare.
    if (std::string(c.rx).empty())
        return;
    auto stored = std::find_if(plan.Stores.begin(), plan.Stores.end(),
                               [&](const auto &s) { return s.Index == c.location; });
    ASSERT_NE(stored, plan.Stores.end());
    EXPECT_EQ(stored->Slot.RxRecord, c.rx);
    EXPECT_EQ(stored->Slot.TxRecord, c.tx);
    EXPECT_EQ(stored->Slot.Name, c.name);
}

// Shifts of 10 MHz and more do not stay shifts: location 10 keeps its 9.4 MHz as 009400000, while
// location 11 becomes a split channel sending on 433 + 12 = 445 MHz. Names are cut to eight
// characters, so "AIRPORT TOWER" keeps its space as the eighth.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChirpFileTest,
    testing::Values(
        RowCase{1, "line 12, location 1: skipped: location already given on line 2", "", "", ""},
        RowCase{2, "stored in 002; NFM stored as FM", "00430825000,3,1,0,0,1,,09,,14,007600000,0,1",
                "", "Club, No"},
        RowCase{3, "stored in 003", "00144800000,0,0,0,0,0,,09,,09,,0,0", "00145200000,0,",
                "SPLIT"},
        RowCase{4,
                "skipped: transmit frequency 435.000 MHz is outside the band of the receive "
                "frequency (118.000 to 173.999 MHz), where the radio transmits only",
                "", "", ""},
        RowCase{5, "skipped: DTCS is not held", "", "", ""},
        RowCase{6, "skipped: tone 69.3 Hz is not one of the radio's 38 tones", "", "", ""},
        RowCase{7, "step 8.33 kHz is not one of the radio's: 25 kHz taken",
                "00118100000,6,0,0,0,0,,09,,09,000000000,1,0", "", "AIRPORT "},
        RowCase{8, "skipped: frequency 14.200 MHz is outside", "", "", ""},
        RowCase{9, "skipped: frequency 50.500 MHz is outside", "", "", ""},
        RowCase{250, "skipped: past the table", "", "", ""},
        RowCase{10, "priority scan is not held", "00439500000,6,2,0,0,0,,09,,09,009400000,0,0", "",
                "REPEAT"},
        RowCase{11, "shift of 10 MHz or more stored as a split channel",
                "00433000000,6,0,0,0,0,,09,,09,,0,0", "00445000000,6,", "BIGSHIFT"},
        RowCase{12, "skipped: mode WFM is not held", "", "", ""},
        RowCase{13, "cross mode Tone->Tone with one tone stored as tone squelch",
                "00145650000,3,2,0,0,1,,11,,11,000600000,0,0", "", "Cross"}),
    [](const testing::TestParamInfo<RowCase> &info) {
        // The names must be unique within the suite, so a second case for the same location would
        // need another name.
        return "Location" + std::to_string(info.param.location);
    });

TEST(ChannelCsvTest, SummaryCountsRowsAndNewerHeadersInAnyOrder) {
    const CsvImportPlan plan = ChannelCsv::PlanImport(kChirpFile, kModelA);
    // Stored are 2, 7, 10, 11 and 13, each with a change, and 1 and 3 as given. Skipped are 4, 5,
    // 6, 8, 9, 12, 250 and the second row for location 1.
    EXPECT_EQ(plan.Summary(), "15 rows: 7 stored (5 adapted), 8 skipped.");

    // Columns in another order, unknown ones, missing optional ones.
    const std::string newer = "Frequency,Extra,Name,Location,Power\n"
                              "145.500000,x,\"Q\"\"T\",3,5W\n";
    const CsvImportPlan other = ChannelCsv::PlanImport(newer, kModelE);
    ASSERT_EQ(other.Stores.size(), 1u);
    EXPECT_EQ(other.Stores[0].Index, 3);
    EXPECT_EQ(other.Stores[0].Slot.Name, "Q\"T");
    EXPECT_EQ(other.Stores[0].Slot.RxRecord, "00145500000,3,0,0,0,0,,09,,09,000000000,0,0")
        << "no step given: model E's usual 12.5 kHz";
    // Ignoring the unknown column and the power value does not count as adapting the row.
    EXPECT_EQ(other.Adapted, 0);
}

TEST(ChannelCsvTest, AmIsKeptOnlyOnTheAirBandOfModelA) {
    const std::string file = "Location,Frequency,Mode\n1,120.000000,AM\n";
    // Position 41 of the receive record, counted from 1, is the mode: 1 for AM and 0 for FM. Model
    // E still stores the channel, but as FM and with a note in the report.
    EXPECT_EQ(RecordField(ChannelCsv::PlanImport(file, kModelA).Stores[0].Slot.RxRecord, 41), "1");
    const CsvImportPlan e = ChannelCsv::PlanImport(file, kModelE);
    EXPECT_EQ(RecordField(e.Stores[0].Slot.RxRecord, 41), "0");
    EXPECT_NE(e.Report[0].find("AM is only held on the air band of model A"), std::string::npos);
}

struct MalformedFile {
    const char *text;
    int line;
    const char *reason;
};

class MalformedCsvTest : public testing::TestWithParam<MalformedFile> {};

// Some of the files have a good row before the bad one. That row must not be stored either, so the
// whole file has to be read before the image is touched.
TEST_P(MalformedCsvTest, ChangesNothingAndNamesTheLine) {
    test::TempDir dir;
    const std::string path = dir.File("in.csv");
    // Binary mode keeps the line ends as written. The stream is a temporary, so the file is
    // flushed and closed at the end of this statement, before the import opens it.
    std::ofstream(path, std::ios::binary) << GetParam().text;

    RadioImage image;
    Fill(image, SampleChannels());
    // Cleared after the filling, so that a flag set later can come from the import alone. The
    // change marks are not cleared but recorded, and must be the same afterwards.
    image.UnsavedChanges = false;
    std::vector<Slot> before;
    std::vector<bool> marks;
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        before.push_back(image.Channels.At(i));
        marks.push_back(image.Channels.ChangeMark(i));
    }
    ScriptedCsvHost host;
    host.Path = path;
    ChannelCsvCommands commands(image, host);
    commands.ImportCsv1Click();

    const std::string expected =
        "Could not import " + path + ": line " + std::to_string(GetParam().line) + ": ";
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix.
    EXPECT_EQ(host.Status.rfind(expected, 0), 0u) << host.Status;
    EXPECT_NE(host.Status.find(GetParam().reason), std::string::npos) << host.Status;
    EXPECT_NE(host.Status.find("Nothing was changed."), std::string::npos);
    EXPECT_TRUE(host.Rows.empty());
    EXPECT_FALSE(image.UnsavedChanges);
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        EXPECT_EQ(image.Channels.At(i), before[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(image.Channels.ChangeMark(i), marks[static_cast<std::size_t>(i)]) << i;
    }
}

// These faults make a file unreadable: a missing column, a field that is no number, a row with too
// many fields or broken quoting. They stop the import, unlike a readable value that the radio
// lacks, which costs just its row.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedCsvTest,
    testing::Values(
        MalformedFile{"", 1, "the file is empty"},
        MalformedFile{"Name,Frequency\nA,145.5\n", 1, "the header has no Location column"},
        MalformedFile{"Location,Frequency\n1,145.5\n2,abc\n", 3,
                      "Frequency \"abc\" is not a number of MHz"},
        MalformedFile{"Location,Frequency\n1,145.5\nX,145.6\n", 3,
                      "Location \"X\" is not a whole number"},
        MalformedFile{"Location,Frequency\n1,145.5,extra\n", 2, "3 fields"},
        MalformedFile{"Location,Name,Frequency\n1,\"bad\"quote,145.5\n", 2, "malformed CSV"},
        MalformedFile{"Location,Frequency,rToneFreq\n1,145.5,high\n", 2, "rToneFreq"}));

TEST(ChannelCsvCommandsTest, ExportWritesTheFileAndImportReportsEveryRow) {
    test::TempDir dir;
    RadioImage image;
    Fill(image, SampleChannels());
    ScriptedCsvHost host;
    host.Path = dir.File("out.csv");
    ChannelCsvCommands commands(image, host);
    commands.ExportCsv1Click();
    EXPECT_EQ(host.Status, "Exported 8 channels to " + *host.Path + ".");

    RadioImage fresh;
    // Shares the host, and with it the path, with the exporting commands, so the import reads the
    // file written above.
    ChannelCsvCommands into(fresh, host);
    into.ImportCsv1Click();
    // The import message names the file without its folder, while the export message gives the
    // full path.
    const std::string name = host.Path->substr(host.Path->find_last_of('/') + 1);
    EXPECT_EQ(host.Status, "Imported 8 channels from " + name + " (0 skipped).");
    ASSERT_EQ(host.Rows.size(), 8u);
    EXPECT_EQ(host.Rows[0], "line 2, location 0: stored in 000");
    EXPECT_EQ(fresh.Channels.At(219), image.Channels.At(219));

    // An export to a folder that does not exist leaves nothing behind.
    host.Path = dir.File("missing/out.csv");
    commands.ExportCsv1Click();
    EXPECT_EQ(host.Status.rfind("Export failed: ", 0), 0u) << host.Status;

    // Only a regular file of a sane size is read, and a refusal says why.
    for (const auto &[path, why] :
         {std::pair<std::string, std::string>{dir.File("none.csv"), "No such file or directory"},
          {"/dev/zero", "It is not a regular file"}}) {
        host.Path = path;
        into.ImportCsv1Click();
        EXPECT_EQ(host.Status, "Could not open " + path + ". " + why + ".");
    }
}

// An export never replaces the file the image came from (the current file), however it is
// named; without a current file every name may be written.
TEST(ChannelCsvCommandsTest, AnExportDoesNotReplaceTheCurrentFile) {
    test::TempDir dir;
    const std::string current = dir.File("s.d7s");
    // The content serves as a witness: it must still be there after the refused exports.
    std::ofstream(current) << "saved\n";
    // The folder has to exist, because a path through x/.. does not resolve on POSIX systems
    // without it.
    std::filesystem::create_directory(dir.File("x"));
    RadioImage image;
    Fill(image, SampleChannels());
    ScriptedCsvHost host;
    ChannelCsvCommands commands(image, host);
    commands.CurrentFile = [&] { return current; };
    // Three spellings of one file, so comparing the names as text would catch the first alone.
    for (const std::string &name : {current, dir.Path() + "/./s.d7s", dir.File("x/../s.d7s")}) {
        host.Path = name;
        commands.ExportCsv1Click();
        EXPECT_EQ(host.Status, "Export failed: " + name +
                                   " is the current file, which the export would replace; it "
                                   "was left unchanged.");
    }
    {
        // Closed again before the export below: Windows does not replace a file held open.
        std::ifstream in(current);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "saved");
    }
    host.Path = dir.File("out.csv");
    commands.ExportCsv1Click();
    EXPECT_EQ(host.Status, "Exported 8 channels to " + *host.Path + ".");
    commands.CurrentFile = [] { return std::string(); };
    host.Path = current;
    commands.ExportCsv1Click();
    EXPECT_EQ(host.Status, "Exported 8 channels to " + current + ".");
}

// Into free channels, the file's rows take the first empty slots from the current channel on,
// whatever their Location, as one undo step; too little room changes nothing.
TEST(ChannelCsvCommandsTest, ImportIntoFreeChannelsFillsEmptySlotsFromTheCurrentOne) {
    test::TempDir dir;
    RadioImage source;
    Fill(source, {{0, {"00145500000,0,0,0,0,0,,09,,09,000000000,0,0", "", "A"}},
                  {1, {"00145525000,0,0,0,0,0,,09,,09,000000000,0,0", "", "B"}}});
    ScriptedCsvHost host;
    host.Path = dir.File("two.csv");
    ChannelCsvCommands(source, host).ExportCsv1Click();

    // Adds the answer to the question where the rows should go. An empty Placement plays a
    // cancelled dialog, and the default is the free channels.
    struct ScriptedPlacement : ScriptedCsvHost {
        std::optional<CsvPlacement> AskCsvPlacement() override { return Placement; }
        std::optional<CsvPlacement> Placement = CsvPlacement::IntoFreeChannels;
    } into;
    into.Path = host.Path;
    RadioImage image;
    // 000-002 and 198 taken; the current channel is 197.
    for (int i : {0, 1, 2, 198})
        image.Channels.AssignIfChanged(i, "00144000000,0,0,0,0,0,,09,,09,000000000,0,0",
                                       "OLD" + std::to_string(i), "");
    // Makes 197 the current channel, from which the search for empty slots starts.
    image.Channels.ShowInEditor(197);
    // Drops the undo steps of the preparation, so the count of 1 checked below is the import's
    // own.
    image.History.Clear();
    const auto before = image.Channels.UndoEntries();
    ChannelCsvCommands commands(image, into);

    into.Placement.reset(); // the choice cancelled: nothing happens
    commands.ImportCsv1Click();
    EXPECT_TRUE(image.Channels.UndoEntries() == before);
    EXPECT_EQ(into.Status, "");

    into.Placement = CsvPlacement::IntoFreeChannels;
    commands.ImportCsv1Click();
    // The search takes 197, passes 198, which is in use, and takes 199.
    EXPECT_EQ(into.Status, "Imported 2 channels from two.csv into 197, 199 (0 skipped).");
    EXPECT_EQ(image.Channels.At(197).Name, "A");
    EXPECT_EQ(image.Channels.At(199).Name, "B");
    EXPECT_EQ(image.Channels.At(0).Name, "OLD0") << "the file's locations are not used";
    ASSERT_EQ(into.Rows.size(), 2u);
    // The report keeps the row's own location beside the slot it went to, so the user can match
    // the two.
    EXPECT_EQ(into.Rows[1], "line 3, location 1: stored in 199");
    EXPECT_EQ(image.History.UndoCount(), 1u);
    image.History.Undo();
    EXPECT_TRUE(image.Channels.UndoEntries() == before) << "one step";

    // Wrapping round: 199 is taken now, 003 is the next free slot after 197.
    image.Channels.AssignIfChanged(197, "00144000000,0,0,0,0,0,,09,,09,000000000,0,0", "X", "");
    image.Channels.AssignIfChanged(199, "00144000000,0,0,0,0,0,,09,,09,000000000,0,0", "Y", "");
    commands.ImportCsv1Click();
    // Slots 200 to 219 are empty too and come right after 199, but the search passes them by and
    // goes on at 000.
    EXPECT_EQ(image.Channels.At(3).Name, "A");
    EXPECT_EQ(image.Channels.At(4).Name, "B");

    // Too little room: nothing stored.
    for (int i = 0; i < ChannelTable::kRegularCount; ++i)
        if (i != 50)
            image.Channels.AssignIfChanged(i, "00144000000,0,0,0,0,0,,09,,09,000000000,0,0", "F",
                                           "");
    const auto full = image.Channels.UndoEntries();
    // Called directly with the placement, so no dialog is involved, and the result tells the
    // caller that nothing was imported.
    EXPECT_FALSE(commands.ImportFile(*into.Path, CsvPlacement::IntoFreeChannels));
    EXPECT_EQ(into.Status, "Could not import two.csv into free channels: 2 channels to store, but "
                           "only 1 empty slot is left. Nothing was changed.");
    EXPECT_TRUE(image.Channels.UndoEntries() == full);
}

} // namespace
} // namespace quarn
