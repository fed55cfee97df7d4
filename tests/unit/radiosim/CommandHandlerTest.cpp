/*
 * Drives the simulated radio through its text commands: a line goes into CommandHandler::Handle,
 * the reply is compared, and RadioState keeps what was written for later reads. A reply is the
 * command with its value, N where the command is well formed but there is nothing to give, or ?
 * where it is refused. Tables cover both models through ExpectReplies and ExpectRoundTrips, which
 * start from a fresh state and run their rows in order on it. The later tests follow single
 * channels through splitting, rewriting and erasing, where the order of the writes is the point.
 */
#include "CommandHandler.h"
#include "RadioState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarn::radiosim;

namespace {

const std::string kRecord = "00145125000,2,1,0,1,0,,12,,09,000600000,0,0";
const std::string kSplitRecord = "00144000000,1,0,0,0,0,,09,,09,000000000,0,0";
// Twelve fields, the form VW takes; MW wants the thirteen of the two records above, and CW accepts
// either.
const std::string kShortRecord = "00145500000,6,0,0,0,1,,09,,39,000000000,0";

struct Exchange {
    std::string line;
    std::string reply;
};

// All rows share one radio, so a write in one row is seen by the rows after it. The empty options
// leave needTc off, which is why ID answers although TC is 0.
void ExpectReplies(Model model, const std::vector<Exchange> &table) {
    RadioState state(model);
    CommandHandler handler(state, {});
    for (const Exchange &e : table) {
        EXPECT_EQ(handler.Handle(e.line), e.reply) << "command: " << e.line;
    }
}

// Fresh-radio answers that both models give.
const std::vector<Exchange> kCommonReads = {
    {"ID", "ID TH-D7"},
    {"DL", "DL 0"},
    {"TC", "TC 0"},
    {"BCN", "BCN 1"},
    {"AI", "AI 1"},
    {"MR 0,0,005", "N"},
    {"MR 0,1,005", "N"},
    {"MNA 0,005", "N"},
    {"MR 0,0,L0", "N"},
    {"MNA 0,U9", "N"},
    {"VR 1", "VR 1,00118000000,3,0,0,0,0,,09,,09,000600000,0"},
    {"VR 3", "VR 3,00144000000,0,0,0,0,0,,09,,09,000000000,0"},
    {"PV 1", "PV 1,00118,00135"},
    {"PV 2", "PV 2,00136,00173"},
    {"PV 3", "PV 3,00144,00147"},
    {"PC 0", "PC 0,0"},
    {"PC 1", "PC 1,0"},
    {"DM 00", "DM 00,"},
    {"DMN 09", "DMN 09,"},
    {"TSP", "TSP 0"},
    {"TXH", "TXH 0"},
    {"PT", "PT 2"},
    {"BC", "BC 0"},
    {"DUP", "DUP 0"},
    {"BEL 0", "BEL 0,0"},
    {"BEL 1", "BEL 1,0"},
    {"LK", "LK 0"},
    {"LMP", "LMP 0"},
    {"NSFT", "NSFT 0"},
    {"BEP", "BEP 3"},
    {"MES", "MES Hello!!"},
    {"CNT", "CNT 08"},
    {"SCR", "SCR 0"},
    {"SV", "SV 5"},
    {"APO", "APO 1"},
    {"ELK", "ELK 0"},
    {"TXS", "TXS 0"},
    {"ARO", "ARO 1"},
    {"AIP", "AIP 0"},
    {"DTB", "DTB 0"},
    {"DS", "DS 1"},
    {"MYC", "MYC NOCALL"},
    {"GU", "GU 0"},
    {"MP", "MP 00000000000000000"},
    {"POSC", "POSC 0"},
    {"ICO", "ICO 0,0"},
    {"STAT", "STAT "},
    {"TXI", "TXI 3"},
    {"PP", "PP RELAY,WIDE"},
    {"DTX", "DTX 0"},
    {"UPR", "UPR APK001"},
    {"ARL", "ARL 0000"},
    {"UNIT", "UNIT 0"},
    {"SMY", "SMY "},
    {"SMSG", "SMSG "},
    {"RSV", "RSV "},
    {"MAC", "MAC 7"},
    {"SMC", "SMC 7"},
    {"RSC", "RSC 7"},
};

TEST(CommandHandlerTest, FreshRadioAnswersReadsOnBothModels) {
    // The table holds reads only, so its order doesn't matter. Both models give the same ID, so a
    // program can't tell them apart by it.
    ExpectReplies(Model::A, kCommonReads);
    ExpectReplies(Model::E, kCommonReads);
}

TEST(CommandHandlerTest, ModelAHasCallChannelsAndSkyCommandButNoToneHold) {
    // The call channel has a receive record from the start but no split, so CR 0,1 is N. TH and
    // TXN are ? with or without a value, as the command itself is unknown here.
    ExpectReplies(Model::A, {
                                {"VR 2", "VR 2,00144000000,0,0,0,0,0,,09,,09,000000000,0"},
                                {"VR 6", "VR 6,00440000000,6,0,0,0,0,,09,,09,000000000,0"},
                                {"PV 6", "PV 6,00440,00479"},
                                {"CR 0,0", "CR 0,0,00144000000,0,0,0,0,0,,09,,09,000000000,0"},
                                {"CR 1,0", "CR 1,0,00440000000,6,0,0,0,0,,09,,09,000000000,0"},
                                {"CR 0,1", "N"},
                                {"SCC", "SCC NOCALL"},
                                {"SCT", "SCT NOCALL"},
                                {"SKTN", "SKTN 09"},
                                {"TH", "?"},
                                {"TXN", "?"},
                                {"TH 1", "?"},
                                {"TXN 0", "?"},
                            });
}

TEST(CommandHandlerTest, ModelEHasToneHoldButNoCallChannelsOrSkyCommand) {
    // The same reads as on model A give other start values, such as 430 instead of 440 in VR 6.
    // Well-formed writes like SKTN 09 are refused too: the model decides, not the syntax.
    ExpectReplies(Model::E, {
                                {"VR 2", "VR 2,00144000000,3,0,0,0,0,,09,,09,000000000,0"},
                                {"VR 6", "VR 6,00430000000,6,0,0,0,0,,09,,09,000000000,0"},
                                {"PV 6", "PV 6,00430,00479"},
                                {"TH", "TH 0"},
                                {"TXN", "TXN 0"},
                                {"CR 0,0", "?"},
                                {"CR 1,1", "?"},
                                {"CW 0,0," + kShortRecord, "?"},
                                {"SCC", "?"},
                                {"SCT NOCALL", "?"},
                                {"SKTN", "?"},
                                {"SKTN 09", "?"},
                            });
}

// A write, then the read the program sends, and the value found where the program takes it
// (1-based start position).
struct RoundTrip {
    std::string write;
    std::string read;
    std::size_t start;
    std::string value;
};

// Checks each write three ways: its echo, the value from start to the end of the reply, and the
// text before it. Running to the end means surplus characters fail too.
void ExpectRoundTrips(Model model, const std::vector<RoundTrip> &table) {
    RadioState state(model);
    CommandHandler handler(state, {});
    for (const RoundTrip &t : table) {
        EXPECT_EQ(handler.Handle(t.write), t.write) << "write is echoed: " << t.write;
        std::string reply = handler.Handle(t.read);
        // substr throws if its position is past the end. A start just behind the last character is
        // allowed and yields an empty value.
        ASSERT_GE(reply.size() + 1, t.start) << t.read << " -> " << reply;
        EXPECT_EQ(reply.substr(t.start - 1), t.value) << t.read << " -> " << reply;
        // The prefix is the command itself and its separator.
        std::string prefix = t.read + (t.read.find(' ') == std::string::npos ? " " : ",");
        // MR 0,0,005 has 10 characters and contains a space, so a comma follows and the value
        // starts at 12; TSP contains none, so a space follows and the value starts at 5.
        EXPECT_EQ(reply.substr(0, t.start - 1), prefix);
    }
}

// In order: the channel writes depend on the receive record written first.
const std::vector<RoundTrip> kCommonRoundTrips = {
    {"MW 0,0,005," + kRecord, "MR 0,0,005", 12, kRecord},
    {"MNA 0,005,HOME", "MNA 0,005", 11, "HOME"},
    {"MW 0,0,199," + kSplitRecord, "MR 0,0,199", 12, kSplitRecord},
    {"MW 0,1,199,00118000000,3,", "MR 0,1,199", 12, "00118000000,3,"},
    {"MNA 0,199,SPLIT", "MNA 0,199", 11, "SPLIT"},
    {"MW 0,0,L0," + kRecord, "MR 0,0,L0", 11, kRecord},
    {"MNA 0,L0,LOWEDGE", "MNA 0,L0", 10, "LOWEDGE"},
    {"MW 0,0,U9," + kSplitRecord, "MR 0,0,U9", 11, kSplitRecord},
    {"MW 0,1,U9,00430000000,0,", "MR 0,1,U9", 11, "00430000000,0,"},
    {"MNA 0,U9,", "MNA 0,U9", 10, ""},
    {"VW 3," + kShortRecord, "VR 3", 6, kShortRecord},
    {"PV 3,00145,00146", "PV 3", 6, "00145,00146"},
    {"PC 0,2", "PC 0", 6, "2"},
    {"PC 1,3", "PC 1", 6, "3"},
    {"DM 03,123A*#", "DM 03", 7, "123A*#"},
    {"DMN 03,HOME", "DMN 03", 8, "HOME"},
    {"DM 09,", "DM 09", 7, ""},
    {"TSP 1", "TSP", 5, "1"},
    {"TXH 1", "TXH", 5, "1"},
    {"PT 6", "PT", 4, "6"},
    {"BC 1", "BC", 4, "1"},
    {"DUP 1", "DUP", 5, "1"},
    {"BEL 0,1", "BEL 0", 7, "1"},
    {"BEL 1,1", "BEL 1", 7, "1"},
    {"LK 1", "LK", 4, "1"},
    {"LMP 1", "LMP", 5, "1"},
    {"NSFT 1", "NSFT", 6, "1"},
    {"BEP 0", "BEP", 5, "0"},
    {"MES ABCDEFGHIJ", "MES", 5, "ABCDEFGHIJ"},
    {"CNT 16", "CNT", 5, "16"},
    {"SCR 2", "SCR", 5, "2"},
    {"SV 9", "SV", 4, "9"},
    {"APO 2", "APO", 5, "2"},
    {"ELK 1", "ELK", 5, "1"},
    {"TXS 1", "TXS", 5, "1"},
    {"ARO 0", "ARO", 5, "0"},
    {"AIP 1", "AIP", 5, "1"},
    {"DTB 1", "DTB", 5, "1"},
    {"DS 0", "DS", 4, "0"},
    {"MYC DL1ABC-9", "MYC", 5, "DL1ABC-9"},
    {"GU 1", "GU", 4, "1"},
    {"MP 51285000000072501", "MP", 4, "51285000000072501"},
    {"POSC 7", "POSC", 6, "7"},
    {"ICO 0,E", "ICO", 5, "0,E"},
    {"ICO 1,\\k", "ICO", 5, "1,\\k"},
    {"STAT  ", "STAT", 6, " "},
    {"TXI 6", "TXI", 5, "6"},
    {"PP WIDE1-1,WIDE2-2", "PP", 4, "WIDE1-1,WIDE2-2"},
    {"DTX 2", "DTX", 5, "2"},
    {"UPR APK002", "UPR", 5, "APK002"},
    {"ARL 2490", "ARL", 5, "2490"},
    {"UNIT 1", "UNIT", 6, "1"},
    {"SMY AB", "SMY", 5, "AB"},
    {"SMSG HELLO", "SMSG", 6, "HELLO"},
    {"RSV 595", "RSV", 5, "595"},
    {"MAC 0", "MAC", 5, "0"},
    {"SMC 3", "SMC", 5, "3"},
    {"RSC 4", "RSC", 5, "4"},
    {"SMY ", "SMY", 5, ""},
    {"DL 1", "DL", 4, "1"},
    {"TC 1", "TC", 4, "1"},
    {"BCN 0", "BCN", 5, "0"},
    {"AI 0", "AI", 4, "0"},
};

TEST(CommandHandlerTest, WrittenValuesReadBackAtTheProgramsPositionsOnModelA) {
    ExpectRoundTrips(Model::A, kCommonRoundTrips);
    // A second call, so a fresh radio again. The short record is accepted for a call channel and
    // reads back with its twelve fields; nothing is filled in.
    ExpectRoundTrips(Model::A, {
                                   {"CW 0,0," + kSplitRecord, "CR 0,0", 8, kSplitRecord},
                                   {"CW 0,1,00118000000,3,", "CR 0,1", 8, "00118000000,3,"},
                                   {"CW 1,0," + kShortRecord, "CR 1,0", 8, kShortRecord},
                                   {"SCC DL1ABC", "SCC", 5, "DL1ABC"},
                                   {"SCT DL2XYZ", "SCT", 5, "DL2XYZ"},
                                   {"SKTN 39", "SKTN", 6, "39"},
                                   {"SKTN 01", "SKTN", 6, "01"},
                               });
}

TEST(CommandHandlerTest, WrittenValuesReadBackAtTheProgramsPositionsOnModelE) {
    ExpectRoundTrips(Model::E, kCommonRoundTrips);
    ExpectRoundTrips(Model::E, {
                                   {"TH 1", "TH", 4, "1"},
                                   {"TXN 1", "TXN", 5, "1"},
                               });
}

TEST(CommandHandlerTest, RefusesUnknownAndMalformedCommandsWithoutChangingAnything) {
    // Many rows are one step away from a line that works: channel 200 after 199, CNT 17 after 16,
    // twelve fields instead of thirteen. Widths are fixed, so CNT 8 fails although the radio
    // itself reports 08. MW 0,0,005 alone would erase the channel, but with a comma and no record
    // behind it the line is refused, and a split record can't be erased by itself with MW 0,1,005.
    const std::vector<std::string> refused = {
        "id",
        "XYZ",
        "ID 1",
        "I D",
        "MR 0,0,200",
        "MR 0,0,5",
        "MR 1,0,005",
        "MR 0,2,005",
        "MR 0,0,L10",
        "MR 0,0,l0",
        "MR 0,0",
        "MR",
        "MR ",
        "MR 0,0,005," + kRecord,
        "MW 0,0,005,garbage",
        "MW 0,0,005,00145125000,2,1,0,1,0,,12,,09,000600000,0",
        "MW 0,0,005,00145125000,2,3,0,1,0,,12,,09,000600000,0,0",
        "MW 0,0,005,00145125000,2,1,0,1,0,,02,,09,000600000,0,0",
        "MW 0,0,005,",
        "MW 0,1,005",
        "MNA 0",
        "VR 4",
        "VR 1," + kShortRecord,
        "VW 1," + kRecord,
        "VW 1",
        "PV 7",
        "PV 1,118,135",
        "PC 2",
        "PC 0,4",
        "DM 10",
        "DM 0",
        "DM ",
        "BC 2",
        "BC x",
        "BC ",
        "BC 0,1",
        "CNT 8",
        "CNT 17",
        "CNT 00",
        "ARL 2510",
        "ARL 50",
        "MP 123",
        "MP 51285002000072501",
        "ICO 0,F",
        "ICO 2,0",
        "ICO 1,x/",
        "DUP 2",
        "BEL 2",
        "BEL 0,2",
        "DL 2",
        "DL ",
        "TC x",
        "MES \x01",
        "SV -1",
        "POSC -1",
        "TXI 7",
    };
    for (Model model : {Model::A, Model::E}) {
        RadioState state(model);
        // Taken before the first command and compared after the last, so a command that answers ?
        // but changes something on the way is caught. The comparison doesn't say which line it
        // was.
        std::string before = state.Dump();
        CommandHandler handler(state, {});
        for (const std::string &line : refused) {
            EXPECT_EQ(handler.Handle(line), "?") << "command: " << line;
        }
        EXPECT_EQ(state.Dump(), before);
    }
}

TEST(CommandHandlerTest, ModelARefusesTheUnknownSkyCommandToneNumbers) {
    // 01 and 39 are accepted in the round trips, so 00 and 40 are just outside the range, while 02
    // is a gap inside it. The same 02 is refused in a channel record.
    ExpectReplies(Model::A, {{"SKTN 02", "?"}, {"SKTN 00", "?"}, {"SKTN 40", "?"}});
}

TEST(CommandHandlerTest, AnswersNWhereTheRadioHasNoValue) {
    // Channel 005 is empty at first, so it takes neither a name nor a split record. Writing the
    // receive record fills it, but the split half stays N until it is written itself.
    ExpectReplies(Model::A, {
                                {"MNA 0,005,NAME", "N"},
                                {"MW 0,1,005,00118000000,3,", "N"},
                                {"MW 0,0,005," + kRecord, "MW 0,0,005," + kRecord},
                                {"MR 0,1,005", "N"},
                                {"CR 1,1", "N"},
                            });
}

TEST(CommandHandlerTest, SplitChannelIsReportedInSplitForm) {
    RadioState state(Model::A);
    CommandHandler handler(state, {});
    handler.Handle("MW 0,0,042,00144000000,1,0,0,0,0,,09,,09,000000000,0,1");
    EXPECT_EQ(handler.Handle("MR 0,0,042"), "MR 0,0,042,00144000000,1,0,0,0,0,,09,,09,000000000,0,1");
    handler.Handle("MW 0,1,042,00118000000,3,");
    // With a split record stored, the eleventh field comes back empty in place of 000000000; the
    // other twelve stay as they were.
    EXPECT_EQ(handler.Handle("MR 0,0,042"), "MR 0,0,042,00144000000,1,0,0,0,0,,09,,09,,0,1");
}

TEST(CommandHandlerTest, EraseEmptiesTheChannelWithItsSplitAndName) {
    RadioState state(Model::A);
    CommandHandler handler(state, {});
    handler.Handle("MW 0,0,042," + kSplitRecord);
    handler.Handle("MW 0,1,042,00118000000,3,");
    handler.Handle("MNA 0,042,GONE");
    // Makes sure the split is there before the erase; otherwise the N after it would prove
    // nothing.
    ASSERT_EQ(handler.Handle("MR 0,1,042"), "MR 0,1,042,00118000000,3,");

    // The command without a record is the erase, and it is echoed like a write.
    EXPECT_EQ(handler.Handle("MW 0,0,042"), "MW 0,0,042");
    EXPECT_EQ(handler.Handle("MR 0,0,042"), "N");
    EXPECT_EQ(handler.Handle("MR 0,1,042"), "N");
    EXPECT_EQ(handler.Handle("MNA 0,042"), "N");
    EXPECT_TRUE(state.Slot(42).Empty());

    // Filling the channel again shows that the old name was really dropped and not just hidden
    // while the channel was empty.
    handler.Handle("MW 0,0,042," + kRecord);
    EXPECT_EQ(handler.Handle("MNA 0,042"), "MNA 0,042,");
    EXPECT_EQ(handler.Handle("MW 0,0,L3"), "MW 0,0,L3");
    EXPECT_EQ(handler.Handle("MW 0,0,L13"), "?");
}

TEST(CommandHandlerTest, RewritingTheReceiveRecordEndsTheSplitAndKeepsTheName) {
    RadioState state(Model::A);
    CommandHandler handler(state, {});
    handler.Handle("MW 0,0,007," + kSplitRecord);
    handler.Handle("MW 0,1,007,00118000000,3,");
    handler.Handle("MNA 0,007,KEEP");

    // Unlike an erase, this keeps the name; only the split record goes.
    handler.Handle("MW 0,0,007," + kRecord);
    EXPECT_EQ(handler.Handle("MR 0,1,007"), "N");
    EXPECT_EQ(handler.Handle("MNA 0,007"), "MNA 0,007,KEEP");

    handler.Handle("CW 1,0," + kSplitRecord);
    handler.Handle("CW 1,1,00118000000,3,");
    handler.Handle("CW 1,0," + kShortRecord);
    EXPECT_EQ(handler.Handle("CR 1,1"), "N");
}

TEST(CommandHandlerTest, RecordWithFrequencyZeroEmptiesTheChannel) {
    RadioState state(Model::A);
    CommandHandler handler(state, {});
    handler.Handle("MW 0,0,010," + kRecord);
    // Well formed, with all thirteen fields, but a frequency of zero leaves the channel empty, as
    // an erase does.
    handler.Handle("MW 0,0,010,00000000000,1,0,0,0,0,,09,,09,000000000,0,0");
    EXPECT_EQ(handler.Handle("MR 0,0,010"), "N");
}

TEST(CommandHandlerTest, NeedTcHidesTheModelNameUntilTc1) {
    RadioState state(Model::A);
    CommandHandler handler(state, {.needTc = true});
    EXPECT_EQ(handler.Handle("ID"), "?");
    // TC has to answer while ID is still refused, or the name could never be unlocked.
    EXPECT_EQ(handler.Handle("TC 1"), "TC 1");
    EXPECT_EQ(handler.Handle("ID"), "ID TH-D7");
    // ID follows the present TC value, so going back to 0 hides the name again.
    EXPECT_EQ(handler.Handle("TC 0"), "TC 0");
    EXPECT_EQ(handler.Handle("ID"), "?");
}

} // namespace
