#include "ScriptedLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn::test {
namespace {

// What the radio prints on its own reaches the readers of received text only while no
// transfer runs; during a transfer every packet goes the way it went before.
TEST(ReceivedOutsideTransferTest, OnlyPacketsShownOutsideATransferAreTold) {
    struct Case {
        const char *what;
        bool transfer;
        std::vector<std::string> packets;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"outside a transfer, as they come", false,
         {"N7TUG-8>APRX29,WIDE1-1:!4740.02N/", "12223.58WsBallard WA\r"},
         {"N7TUG-8>APRX29,WIDE1-1:!4740.02N/", "12223.58WsBallard WA\r"}},
        {"an empty packet too", false, {""}, {""}},
        {"during a transfer: nothing", true, {"K6TZ-11>APTW14:>status\r", "BY 0,1\r"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLine line;
        std::vector<std::string> told;
        line.Exchange.ReceivedOutsideTransfer = [&](const std::string &packet) {
            told.push_back(packet);
        };
        line.Exchange.TransferInProgress = c.transfer;
        for (const std::string &packet : c.packets)
            line.Exchange.ComThread1PacketReceived(packet);
        EXPECT_EQ(told, c.told);
        if (!c.transfer && !c.told.front().empty()) {
            EXPECT_NE(line.Terminal.History.find("Ballard WA\r\n"), std::string::npos)
                << "shown in the terminal view as before";
        }
    }
}

// An unasked line during a transfer's wait still goes to the terminal view, and only there.
TEST(ReceivedOutsideTransferTest, AnUnaskedLineDuringAWaitIsShownButNotTold) {
    ScriptedLine line;
    int told = 0;
    line.Exchange.ReceivedOutsideTransfer = [&](const std::string &) { ++told; };
    line.Exchange.TransferInProgress = true;
    line.Exchange.CheckReplies = true;
    line.Radio.Silent = [](const std::string &) { return true; };
    line.Radio.OnCommand = [&](const std::string &) {
        line.Radio.Deliver("N0CALL>APK004:>on the air\r");
        line.Radio.Deliver("MYC NOCALL\r");
    };
    EXPECT_EQ(line.Exchange.QueryCommand("MYC\r", 5, 10, "NOCALL"), "NOCALL");
    EXPECT_NE(line.Terminal.History.find("N0CALL>APK004:>on the air\r\n"), std::string::npos);
    EXPECT_EQ(told, 0);
}

} // namespace
} // namespace quarn::test
