/*
 * Drives the command exchange against a scripted radio, timer, event pump and terminal view
 * instead of a real port. A query or write sends its command and then runs queued events, which
 * bring reply packets or a timer tick, until a reply line is accepted or the wait times out.
 * TransferInProgress decides where packets go: to the waiting command, or to the terminal view.
 * CheckReplies adds the test whether a line can belong to the command, and with it the refusals.
 * The tests set these flags before they send.
 */
#include "ScriptedLine.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn::test {
namespace {

// Turns the outcome of a call into one string to compare: the text of the FailureText it throws,
// or "no failure" when it returns. Exceptions of other types pass through and fail the test.
std::string TimeoutOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const FailureText &failure) {
        return failure.Text();
    }
    return "no failure";
}

class CommandExchangeTest : public ::testing::Test {
protected:
    // Without this mark packets would go to the terminal view and every query here would time out.
    void SetUp() override { line.Exchange.TransferInProgress = true; }
    ScriptedLine line;
    // These two refer to parts of line, which therefore has to be declared before them.
    CommandExchange &exchange = line.Exchange;
    ScriptedRadio &radio = line.Radio;
};

// How the reply packets to one "ID" query come in, and what the query makes of them.
struct ReplyCase {
    const char *what;
    std::vector<std::string> packets;
    // Counted from 1 within the reply line, so 4 is the first character after "ID ".
    int start;
    int length;
    // What the query returns when the whole reply line is "N"; a line that is merely too short
    // gives an empty string instead.
    std::string def;
    std::string expected;
};

TEST_F(CommandExchangeTest, QueryCutsTheReplyLine) {
    // Thirty characters against a length of 20. "MNA 0,005," takes ten characters, so start 11 is
    // the first x and the last ten are cut off.
    const std::string longName(30, 'x');
    const ReplyCase cases[] = {
        {"whole line", {"ID TH-D7\r"}, 4, 5, "", "TH-D7"},
        {"bare mnemonic", {"ID\r"}, 4, 5, "", ""},
        {"split over packets", {"ID T", "H-D", "7\r"}, 4, 5, "", "TH-D7"},
        {"two lines in one packet keep the second", {"ID XX\rID TH-D7\r"}, 4, 5, "", "TH-D7"},
        {"bare CR does not end the wait", {"\r", "ID TH-D7\r"}, 4, 5, "", "TH-D7"},
        {"N gives the default", {"N\r"}, 4, 1, "0", "0"},
        {"N and a blank is a line", {"N \r"}, 1, 2, "0", "N "},
        {"N and a letter is a line", {"NO\r"}, 1, 5, "0", "NO"},
        {"shorter than asked", {"ID TH\r"}, 4, 5, "", "TH"},
        {"start past the end", {"ID\r"}, 9, 5, "x", ""},
        {"exchange only", {"ID TH-D7\r"}, 0, 0, "", ""},
        {"long value", {"MNA 0,005," + longName + "\r"}, 11, 20, "", longName.substr(0, 20)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Turns off the scripted replies, so that the packets delivered from OnCommand are the
        // only input.
        radio.Silent = [](const std::string &) { return true; };
        radio.OnCommand = [&](const std::string &) {
            for (const auto &packet : c.packets)
                radio.Deliver(packet);
        };
        EXPECT_EQ(exchange.QueryCommand("ID\r", c.start, c.length, c.def), c.expected);
        // A packet left in the pump would be read by the next case as its own reply.
        EXPECT_TRUE(line.Pump.Events.empty());
    }
}

TEST_F(CommandExchangeTest, BareCrAloneEndsInTimeout) {
    // An empty scripted reply reaches the exchange as a CR with nothing before it, which is not a
    // line and does not end the wait.
    radio.Replies["ID"] = "";
    EXPECT_EQ(TimeoutOf([&] { exchange.QueryCommand("ID\r", 4, 5, ""); }), "Timeout");
    EXPECT_TRUE(exchange.ReplyTimedOut());
    // An armed timer left behind could end the wait of a later command too early.
    EXPECT_FALSE(line.Timer.Armed);
}

TEST_F(CommandExchangeTest, TextAfterTheLastCrIsDroppedWhenTheNextCommandIsSent) {
    radio.Silent = [](const std::string &) { return true; };
    // One packet holds a whole line and the start of another. "DL 1" answers the query and "ID T"
    // stays in the buffer. If the next send did not drop it, the following reply would be read as
    // "ID TID TH-D7".
    radio.OnCommand = [&](const std::string &) { radio.Deliver("DL 1\rID T"); };
    EXPECT_EQ(exchange.QueryCommand("DL\r", 4, 1, "0"), "1");
    EXPECT_EQ(exchange.ReplyBuffer(), "ID T") << "kept until the next command";
    radio.OnCommand = [&](const std::string &) { radio.Deliver("ID TH-D7\r"); };
    EXPECT_EQ(exchange.QueryCommand("ID\r", 4, 5, ""), "TH-D7");
    EXPECT_EQ(exchange.ReplyBuffer(), "");
}

// Once the radio has named itself, a line is the reply only when it can answer the command.
TEST_F(CommandExchangeTest, CheckedRepliesBelongToTheirCommand) {
    struct Case {
        const char *command;
        std::vector<std::string> packets;
        std::string reply;    // what the query returns (start 1, length 40, default "def")
        std::string terminal; // what the terminal view shows besides the echo
    };
    // A line is taken when it repeats the command's mnemonic or is "N". The mnemonic has to match
    // as a whole, so "DMN 00,X" does not answer "DM 00". When two lines fit, the first is the
    // reply and the second goes to the terminal, as does everything that was passed over, with an
    // LF added. Bare CRs are dropped without being shown.
    const Case cases[] = {
        {"MR 0,0,005", {"MR 0,0,005,REC\r"}, "MR 0,0,005,REC", ""},
        {"MR 0,0,005", {"N\r"}, "def", ""},
        {"DL", {"DL 1\r"}, "DL 1", ""},
        {"DL", {"DL\r"}, "DL", ""},
        {"MR 0,0,005", {"BY 0,1\rMR 0,0,005,REC\r"}, "MR 0,0,005,REC", "BY 0,1\r\n"},
        {"MR 0,0,005", {"BY 0,1\r", "MR 0,0,005,REC\r"}, "MR 0,0,005,REC", "BY 0,1\r\n"},
        {"MR 0,0,005", {"MR 0,0,005,REC\rBY 0,1\r"}, "MR 0,0,005,REC", "BY 0,1\r\n"},
        {"DM 00", {"DMN 00,X\rDM 00,123\r"}, "DM 00,123", "DMN 00,X\r\n"},
        {"MR 0,0,005", {"\r", "MR 0,0,005,REC\r"}, "MR 0,0,005,REC", ""},
        {"MR 0,0,005", {"#R 0,0,0%5,+E(\r", "N\r"}, "def", "#R 0,0,0%5,+E(\r\n"},
        {"MR 0,0,005", {"MR 0,0,005,A\rMR 0,0,005,B\r"}, "MR 0,0,005,A", "MR 0,0,005,B\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command + std::string(" <- ") + c.packets.front());
        // A new line for each case, because the terminal text is compared in full and would
        // otherwise keep what earlier cases left.
        ScriptedLine fresh;
        fresh.Exchange.TransferInProgress = true;
        fresh.Exchange.CheckReplies = true;
        fresh.Radio.Silent = [](const std::string &) { return true; };
        fresh.Radio.OnCommand = [&](const std::string &) {
            for (const auto &packet : c.packets)
                fresh.Radio.Deliver(packet);
        };
        EXPECT_EQ(fresh.Exchange.QueryCommand(c.command + std::string("\r"), 1, 40, "def"),
                  c.reply);
        EXPECT_EQ(fresh.Terminal.Text(), c.command + std::string("\r\n") + c.terminal);
    }
}

TEST_F(CommandExchangeTest, CheckedWaitWithoutAMatchingLineTimesOut) {
    exchange.CheckReplies = true;
    // A well-formed line, but for another command. It is passed over, and since nothing else comes
    // the timer has to end the wait.
    radio.Replies["MR 0,0,005"] = "MNA 0,005,HOME";
    EXPECT_EQ(TimeoutOf([&] { exchange.QueryCommand("MR 0,0,005\r", 12, 40, ""); }), "Timeout");
}

TEST_F(CommandExchangeTest, QuestionMarkIsARefusalOnlyOnceRepliesAreChecked) {
    radio.Replies["MW 0,0,005,00145125000,2,1,0,1,0,,99,,09,000600000,0,0"] = "?";
    radio.Replies["ID"] = "?";
    // Without checks "?" is an ordinary line. It is one character long, so a cut from position 4
    // gives an empty string and no exception.
    EXPECT_EQ(exchange.QueryCommand("ID\r", 4, 5, ""), "") << "the identity check reads it";

    exchange.CheckReplies = true;
    const std::string write = "MW 0,0,005,00145125000,2,1,0,1,0,,99,,09,000600000,0,0";
    // Writes and queries must raise the same refusal, with the full command, less its CR, for the
    // caller and a short form for messages.
    for (bool query : {false, true}) {
        try {
            if (query)
                exchange.QueryCommand(write + "\r", 1, 5, "");
            else
                exchange.ExecuteCommand(write + "\r");
            ADD_FAILURE() << "not a refusal";
        } catch (const RadioRefusal &refusal) {
            EXPECT_EQ(refusal.Command(), write);
            EXPECT_EQ(refusal.ShortCommand(), "MW 0,0,005,...");
        }
    }
}

// "N" to a write ends it only while an upload's sections write and replies are checked;
// a query's "N" always gives its default.
TEST_F(CommandExchangeTest, NoValueFailsAWriteOnlyWhenAsked) {
    radio.Replies["CW 0,0,REC"] = "N";
    radio.Replies["TXN"] = "N";
    for (bool checks : {false, true})
        for (bool noValueFails : {false, true}) {
            SCOPED_TRACE(std::to_string(checks) + std::to_string(noValueFails));
            exchange.CheckReplies = checks;
            exchange.NoValueFailsWrites = noValueFails;
            EXPECT_EQ(exchange.QueryCommand("TXN\r", 5, 1, "0"), "0");
            try {
                exchange.ExecuteCommand("CW 0,0,REC\r");
                // Reached only when the write returned, so both flags cannot have been on; the
                // handler below checks the reverse.
                EXPECT_FALSE(checks && noValueFails) << "taken as an answer";
            } catch (const RadioRefusal &refusal) {
                EXPECT_TRUE(checks && noValueFails);
                EXPECT_EQ(refusal.Command(), "CW 0,0,REC");
                EXPECT_EQ(refusal.Reply(), "N");
            }
        }
}

TEST(RadioRefusalTest, ShortCommandKeepsTheAddressOfALongCommand) {
    // A short command is shown whole, such as the 14 characters of "MNA 0,005,HOME". A long one
    // keeps its start up to a comma and ends in dots. The long message has no comma, so only its
    // mnemonic and the blank are kept.
    const std::pair<const char *, const char *> cases[] = {
        {"DL 1\r", "DL 1"},
        {"MNA 0,005,HOME\r", "MNA 0,005,HOME"},
        {"MR 0,1,005\r", "MR 0,1,005"},
        {"MES THIS IS A VERY LONG MESSAGE\r", "MES ..."},
        {"DMN 03,ABCDEFGHIJKLMNOPQRST\r", "DMN 03,..."},
    };
    for (const auto &[command, shown] : cases)
        EXPECT_EQ(RadioRefusal(command).ShortCommand(), shown) << command;
}

TEST_F(CommandExchangeTest, TextAfterACrIsCutTo100Characters) {
    // Handed in directly, without a command waiting. The line before the CR fills the reply slot,
    // and of the 150 characters after it only 100 are kept for the next line.
    exchange.ComThread1PacketReceived("ID\r" + std::string(150, 'a'));
    EXPECT_EQ(exchange.LastReply(), "ID");
    EXPECT_EQ(exchange.ReplyBuffer(), std::string(100, 'a'));
}

TEST_F(CommandExchangeTest, LateReplyCountsForTheNextCommand) {
    radio.Silent = [](const std::string &command) { return command == "BCN 0"; };
    EXPECT_EQ(TimeoutOf([&] { exchange.ExecuteCommand("BCN 0\r"); }), "Timeout");
    radio.Deliver("BCN 0\r"); // arrives after the timeout, before the next command's reply
    radio.Replies["DL"] = "DL 1";
    // The late packet is still queued when "DL" is sent, so it is handled after the send has
    // cleared the slot. Replies are not checked here, so the first line to arrive counts, and "BCN
    // 0" is returned although "DL 1" follows.
    EXPECT_EQ(exchange.QueryCommand("DL\r", 1, 10, ""), "BCN 0");
}

TEST_F(CommandExchangeTest, TimeoutWinsOverAReplyInTheSamePass) {
    radio.Silent = [](const std::string &) { return true; };
    radio.OnCommand = [&](const std::string &) {
        // A single event brings both the line and the tick, so both are there when the wait looks
        // again. The timeout is decisive, while the line can still be read from LastReply.
        line.Pump.Events.push_back([&] {
            exchange.ComThread1PacketReceived("ID TH-D7\r");
            exchange.Timer1Timer();
        });
    };
    EXPECT_EQ(TimeoutOf([&] { exchange.QueryCommand("ID\r", 4, 5, ""); }), "Timeout");
    EXPECT_EQ(exchange.LastReply(), "ID TH-D7");
}

TEST_F(CommandExchangeTest, ClosedPortShowsItsErrorAndTimesOut) {
    radio.ClosePort();
    // The caller sees the same "Timeout" as with a silent radio; only the status text tells that
    // the port was closed.
    EXPECT_EQ(TimeoutOf([&] { exchange.ExecuteCommand("ID\r"); }), "Timeout");
    EXPECT_EQ(line.Status.Text(), "Com not initialized.");
    EXPECT_TRUE(radio.Sent.empty());
}

TEST_F(CommandExchangeTest, WriteFailureReachesTheCallerUnchanged) {
    radio.FailOn = "AI 0";
    radio.Failure = [] { throw std::runtime_error("Send Error: 5"); };
    EXPECT_THROW(
        {
            try {
                exchange.ExecuteCommand("AI 0\r");
            } catch (const std::runtime_error &error) {
                EXPECT_STREQ(error.what(), "Send Error: 5");
                // Thrown on after its text was compared, so that EXPECT_THROW can check the type
                // as well.
                throw;
            }
        },
        std::runtime_error);
    EXPECT_FALSE(line.Timer.Armed) << "the timer is armed only after the write";
}

TEST_F(CommandExchangeTest, SendCommandClearsTheSlotAndRearmsTheTimer) {
    radio.Silent = [](const std::string &) { return true; };
    EXPECT_EQ(TimeoutOf([&] { exchange.ExecuteCommand("ID\r"); }), "Timeout");
    // Together with the timeout above this gives the state a send has to clear: a raised timeout
    // flag and a line in the reply slot. Left in place, either would end the next wait at once.
    exchange.ComThread1PacketReceived("OLD\r");
    ASSERT_TRUE(exchange.ReplyTimedOut());
    const int starts = line.Timer.Starts;
    exchange.SendCommand("ID\r");
    EXPECT_EQ(exchange.LastReply(), "");
    EXPECT_FALSE(exchange.ReplyTimedOut());
    EXPECT_TRUE(line.Timer.Armed);
    // The start is counted as well as the armed state, since a timer that had merely stayed armed
    // would look the same.
    EXPECT_EQ(line.Timer.Starts, starts + 1);
    EXPECT_EQ(radio.Sent.back(), "ID");
}

TEST_F(CommandExchangeTest, SentCommandIsEchoedAfterTrimmingTheViewTo200Lines) {
    for (int i = 0; i < 250; ++i)
        line.Terminal.Append("line " + std::to_string(i) + "\r\n");
    exchange.SendCommand("ID\r");
    EXPECT_EQ(line.Terminal.LineCount(), 201);
    const std::string &text = line.Terminal.Text();
    EXPECT_EQ(text.substr(0, 10), "line 50\r\nl");
    EXPECT_EQ(text.substr(text.size() - 4), "ID\r\n");
}

// While a command waits, packets end at the reply's CR; before the write it is on, once the
// wait has ended in any way it is off again, and a line sent from the terminal (no wait) leaves
// the port's own packet rule alone.
TEST_F(CommandExchangeTest, PacketsEndAtCrOnlyWhileACommandWaits) {
    struct Case {
        const char *what;
        std::function<void()> call;
        const char *failure; // "" when the call returns
    };
    const Case cases[] = {
        {"query answered", [&] { exchange.QueryCommand("ID\r", 4, 5, ""); }, ""},
        {"write answered", [&] { exchange.ExecuteCommand("AI 0\r"); }, ""},
        {"no reply", [&] { exchange.ExecuteCommand("SILENT\r"); }, "Timeout"},
        {"refused", [&] { exchange.ExecuteCommand("REFUSE\r"); }, "Refused"},
        {"write failed", [&] { exchange.ExecuteCommand("FAIL\r"); }, "Send Error"},
    };
    radio.Replies["ID"] = "ID TH-D7";
    radio.Replies["REFUSE"] = "?";
    radio.Silent = [](const std::string &command) { return command == "SILENT"; };
    radio.FailOn = "FAIL";
    radio.Failure = [] { throw std::runtime_error("Send Error"); };
    // The refused case needs this: without checks its "?" would count as an ordinary reply and the
    // call would return.
    exchange.CheckReplies = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> duringWait;
        // Reads the setting while the command is out, to compare with the value the radio recorded
        // at the write itself.
        radio.OnCommand = [&](const std::string &) { duringWait.push_back(radio.PacketEnd); };
        radio.PacketEndAtWrite.clear();
        std::string failure;
        try {
            c.call();
        } catch (const FailureText &error) {
            failure = error.Text();
        } catch (const std::runtime_error &error) {
            failure = error.what();
        }
        EXPECT_EQ(failure, c.failure);
        // For a write that throws, only the state afterwards is checked, since no wait follows it.
        if (std::string(c.failure) != "Send Error") {
            EXPECT_EQ(radio.PacketEndAtWrite, std::vector<int>{'\r'});
            EXPECT_EQ(duringWait, std::vector<int>{'\r'});
        }
        // -1 means that no character ends a packet.
        EXPECT_EQ(radio.PacketEnd, -1) << "off again once the wait has ended";
    }
    radio.OnCommand = nullptr; // it wrote into the loop's own list

    radio.PacketEndAtWrite.clear();
    exchange.TransferInProgress = false;
    exchange.SendTerminalLine("ID\r");
    exchange.SendCommand("ID\r");
    EXPECT_EQ(radio.PacketEndAtWrite, (std::vector<int>{-1, -1}));
    EXPECT_EQ(radio.PacketEnd, -1);
}

TEST_F(CommandExchangeTest, WaitDoesNotReturnBeforeAnEvent) {
    radio.Replies["ID"] = "ID TH-D7";
    // "ID TH-D7" and its CR are nine characters, so pieces of three make exactly three packets and
    // three waits.
    radio.PacketLength = 3;
    EXPECT_EQ(exchange.QueryCommand("ID\r", 4, 5, ""), "TH-D7");
    EXPECT_EQ(line.Pump.Waits, 3) << "one wait per packet, none after the reply";
}

// The mend: a control character inside a command would split it into two radio commands.
TEST_F(CommandExchangeTest, CommandsWithControlCharactersAreRefusedUnsent) {
    struct Case {
        std::string command;
        const char *mnemonic;
    };
    // The only control character a command may hold is one CR at its very end, so even "DL\r\r" is
    // refused. The mnemonic in the exception is the text before the first blank or control
    // character, which is empty when the command begins with a CR. The NUL case is joined from
    // parts because a plain literal would end at the NUL.
    const Case cases[] = {
        {"MNA 0,005,AB\rMW 0,0,006\r", "MNA"},
        {"MNA 0,005,A\nB\r", "MNA"},
        {"MNA 0,005,A\tB\r", "MNA"},
        {std::string("MNA 0,005,A") + '\0' + "B\r", "MNA"},
        {"MNA 0,005,\x7f\r", "MNA"},
        {"MW 0,0,005,\x03\r", "MW"},
        {"DL\r\r", "DL"},
        {"\rID\r", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        for (bool query : {true, false}) {
            try {
                if (query)
                    exchange.QueryCommand(c.command, 1, 5, "");
                else
                    exchange.ExecuteCommand(c.command);
                ADD_FAILURE() << "not refused";
            } catch (const CommandRefused &refused) {
                EXPECT_EQ(refused.Mnemonic(), c.mnemonic);
                EXPECT_NE(std::string(refused.what()).find('"' + std::string(c.mnemonic) + '"'),
                          std::string::npos);
            }
        }
    }
    // The refusal comes before anything can be noticed outside: no write, no timer start and no
    // echo.
    EXPECT_TRUE(radio.Sent.empty());
    EXPECT_EQ(line.Timer.Starts, 0);
    EXPECT_EQ(line.Terminal.Text(), "");
}

TEST_F(CommandExchangeTest, PrintableCommandsAndTheTerminalsOwnBytesPass) {
    // The tilde is 0x7e, the last character below the refused 0x7f.
    EXPECT_EQ(exchange.QueryCommand("MNA 0,005,HOME ~!\r", 1, 3, "none"), "none");
    // SendCommand takes what queries and writes refuse, because the terminal has to be able to
    // send Ctrl+C alone and lines with a CR inside.
    exchange.SendCommand("\x03");
    exchange.SendCommand("TYPED\rLINE\r");
    ASSERT_EQ(radio.Sent.size(), 3u);
    EXPECT_EQ(radio.Sent[1], "\x03");
    EXPECT_EQ(radio.Sent[2], "TYPED\rLINE");
}

// Outside a transfer every received packet goes to the terminal view.
struct TerminalCase {
    const char *what;
    std::vector<std::string> packets;
    std::string shown;
};

TEST(CommandExchangeTerminalTest, PacketsAreShownWithLineFeedsAfterTheirCrs) {
    const std::string longText(120, 'x');
    // An LF is added after each CR that is found unless the packet brings its own. A CR behind 120
    // characters lies past the first 100 and gets none. An LF that opens the next packet is not
    // matched with the CR before it, so it shows as an extra line.
    const TerminalCase cases[] = {
        {"line", {"abc\r"}, "abc\r\n"},
        {"line with its own LF", {"abc\r\n"}, "abc\r\n"},
        {"LF in the next packet shows as an empty line", {"abc\r", "\ndef"}, "abc\r\n\ndef"},
        {"several lines", {"a\rb\rc"}, "a\r\nb\r\nc"},
        {"no CR", {"no cr"}, "no cr"},
        {"CR past the first 100 characters is not looked for", {longText + "\r"}, longText + "\r"},
        {"rest after a CR is cut to 100", {"a\r" + longText}, "a\r\n" + longText.substr(0, 100)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLine line;
        for (const auto &packet : c.packets)
            line.Exchange.ComThread1PacketReceived(packet);
        EXPECT_EQ(line.Terminal.Text(), c.shown);
        // Outside a transfer nothing is gathered, so a later command cannot find old terminal text
        // in its slot or buffer.
        EXPECT_EQ(line.Exchange.LastReply(), "");
        EXPECT_EQ(line.Exchange.ReplyBuffer(), "");
    }
}

TEST(CommandExchangeTerminalTest, ReceivedPacketTrimsTheViewTo30Lines) {
    ScriptedLine line;
    for (int i = 0; i < 40; ++i)
        line.Terminal.Append("line " + std::to_string(i) + "\r\n");
    line.Exchange.ComThread1PacketReceived("new\r");
    EXPECT_EQ(line.Terminal.LineCount(), 31);
    EXPECT_EQ(line.Terminal.Text().substr(0, 9), "line 10\r\n");
}

TEST(CommandExchangeTerminalTest, QueryOutsideATransferTimesOut) {
    ScriptedLine line;
    line.Radio.Replies["ID"] = "ID TH-D7";
    // The reply does arrive but goes to the terminal view, so only the timer can end the wait.
    // TransferInProgress has to be set before a query is made.
    EXPECT_EQ(TimeoutOf([&] { line.Exchange.QueryCommand("ID\r", 4, 5, ""); }), "Timeout");
    EXPECT_EQ(line.Terminal.Text(), "ID\r\nID TH-D7\r\n");
}

} // namespace
} // namespace quarn::test
