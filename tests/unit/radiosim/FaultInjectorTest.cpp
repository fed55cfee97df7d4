/*
 * Checks how a fault configuration turns into misbehaviour in the simulated radio's replies. An
 * injector counts commands through OnCommand, which also chooses between answering, garbling,
 * silence and hanging up. ExtraLineDue is about the command just counted, so it has to be asked
 * after OnCommand. Refusing, forgetting and damaging are decided from the text of a line instead,
 * with no counting. Garble, DamageField and Split then work on the bytes of a reply.
 */
#include "FaultInjector.h"

#include <gtest/gtest.h>

using namespace quarn::radiosim;
using Action = FaultInjector::Action;

namespace {

std::vector<Action> FirstActions(FaultConfig config, int count) {
    FaultInjector faults(config);
    std::vector<Action> actions;
    for (int i = 0; i < count; ++i) {
        actions.push_back(faults.OnCommand());
    }
    return actions;
}

TEST(FaultInjectorTest, DecidesPerCommand) {
    const Action A = Action::Answer;
    const Action G = Action::AnswerGarbled;
    const Action S = Action::StaySilent;
    const Action H = Action::HangUp;
    // The table holds the three numbers, not whole configurations: copying a table of
    // FaultConfig (which holds a string) draws false -Wmaybe-uninitialized warnings from GCC 12
    // at -O3.
    struct Case {
        // For silence and hanging up, -1 is off and 0 means from the first command on; garbleEvery
        // uses 0 for off. With silentAfter 2, commands 1 and 2 are answered and command 3 is the
        // first without a reply.
        long silentAfter;
        long garbleEvery;
        long hangupAfter;
        std::vector<Action> expected;
    };
    // The last row sets the precedence: command 1 is garbled, command 2 is due for garbling and
    // silence and stays silent, command 3 is due for all three and hangs up.
    const std::vector<Case> cases = {
        {-1, 0, -1, {A, A, A, A}},
        {2, 0, -1, {A, A, S, S}},
        {0, 0, -1, {S, S, S, S}},
        {-1, 2, -1, {A, G, A, G}},
        {-1, 0, 3, {A, A, A, H}},
        {-1, 0, 0, {H, H, H, H}},
        {1, 1, 2, {G, S, H, H}},
    };
    for (const Case &c : cases) {
        FaultConfig config;
        config.silentAfter = c.silentAfter;
        config.garbleEvery = c.garbleEvery;
        config.hangupAfter = c.hangupAfter;
        EXPECT_EQ(FirstActions(config, 4), c.expected);
    }
}

TEST(FaultInjectorTest, ExtraLineFollowsOnlyTheChosenCommand) {
    FaultInjector faults({.extraLineAfter = 2});
    std::vector<bool> due;
    for (int i = 0; i < 4; ++i) {
        faults.OnCommand();
        due.push_back(faults.ExtraLineDue());
    }
    EXPECT_EQ(due, (std::vector<bool>{false, true, false, false}));
    FaultInjector none({});
    none.OnCommand();
    EXPECT_FALSE(none.ExtraLineDue());
}

TEST(FaultInjectorTest, DamagedFieldKeepsTheMnemonic) {
    EXPECT_TRUE(FaultInjector({.refuseLine = "DL 0"}).RefusalDue("DL 0"));
    EXPECT_FALSE(FaultInjector({.refuseLine = "DL 0"}).RefusalDue("DL 1"));
    EXPECT_FALSE(FaultInjector({}).RefusalDue(""));
    FaultInjector forget({.forgetPrefix = "MNA 0,012,"});
    EXPECT_TRUE(forget.ForgetDue("MNA 0,012,LONGNAME"));
    // The prefix includes its last comma, so a command that stops short of it does not match.
    EXPECT_FALSE(forget.ForgetDue("MNA 0,012"));
    EXPECT_FALSE(forget.ForgetDue("MNA 0,013,X"));
    EXPECT_FALSE(FaultInjector({}).ForgetDue("MNA 0,012,X"));
    FaultInjector faults({.damageMnemonic = "MR"});
    EXPECT_TRUE(faults.DamageDue("MR 0,0,001"));
    EXPECT_FALSE(faults.DamageDue("MNA 0,001"));
    // The mnemonic has to match as a whole word: MRX begins with MR but is another command.
    EXPECT_FALSE(faults.DamageDue("MRX"));
    EXPECT_FALSE(FaultInjector({}).DamageDue("MR 0,0,001"));
    // Just the last character changes: 0 becomes x, and an x becomes y so that the result still
    // differs. A reply without a space has no field, and "MR " has an empty one, so these come
    // back as they were.
    struct Case {
        const char *reply, *damaged;
    } cases[] = {
        {"MR 0,0,001,00145000000,1,0,0,0,0,,09,,09,000000000,0,0",
         "MR 0,0,001,00145000000,1,0,0,0,0,,09,,09,000000000,0,x"},
        {"BC x", "BC y"},
        {"N", "N"},
        {"?", "?"},
        {"MR ", "MR "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FaultInjector::DamageField(c.reply), c.damaged) << c.reply;
}

TEST(FaultInjectorTest, GarbageHasTheLengthButNoCharacterOfTheReply) {
    for (std::string reply : {"ID TH-D7", "N", "?", "MR 0,0,005,00145125000,2,1,0,1,0,,12,,09"}) {
        for (unsigned seed : {1u, 2u, 77u}) {
            std::string garbage = FaultInjector::Garble(reply, seed);
            ASSERT_EQ(garbage.size(), reply.size());
            for (std::size_t i = 0; i < reply.size(); ++i) {
                EXPECT_NE(garbage[i], reply[i]);
                EXPECT_GE(garbage[i], '!');
                EXPECT_LE(garbage[i], '~');
            }
        }
    }
    EXPECT_NE(FaultInjector::Garble("ID TH-D7", 1), FaultInjector::Garble("ID TH-D7", 2));
}

TEST(FaultInjectorTest, SplitsIntoNearlyEqualPiecesInOrder) {
    struct Case {
        int pieces;
        std::string bytes;
        std::vector<std::string> expected;
    };
    // Ten bytes in four pieces are cut at 10*i/4 rounded down, which is 2, 5 and 7, so the lengths
    // differ by one at most. Two bytes asked for in four pieces give two pieces and no empty ones.
    const std::vector<Case> cases = {
        {1, "ID TH-D7\r", {"ID TH-D7\r"}},
        {3, "ID TH-D7\r", {"ID ", "TH-", "D7\r"}},
        {2, "N\r", {"N", "\r"}},
        {4, "N\r", {"N", "\r"}},
        {4, "ABCDEFGHIJ", {"AB", "CDE", "FG", "HIJ"}},
    };
    for (const Case &c : cases) {
        FaultInjector faults({.splitPieces = c.pieces, .splitGapMs = 5});
        EXPECT_EQ(faults.Split(c.bytes), c.expected) << c.bytes;
        EXPECT_EQ(faults.GapMs(), 5);
    }
}

} // namespace
