/*
 * Picks a fault for each counted command and reshapes reply text to match. OnCommand advances the
 * counter on which ExtraLineDue depends, so it has to run once per command and before that
 * question is asked. The text functions leave the counter alone.
 */
#include "FaultInjector.h"

#include <algorithm>

namespace quarn::radiosim {

FaultInjector::Action FaultInjector::OnCommand() {
    ++commands_;
    // Hang-up outranks silence, and silence outranks garbling. With hangupAfter = 2, commands 1
    // and 2 pass and the third hangs up.
    if (config_.hangupAfter >= 0 && commands_ > config_.hangupAfter) {
        return Action::HangUp;
    }
    if (config_.silentAfter >= 0 && commands_ > config_.silentAfter) {
        return Action::StaySilent;
    }
    if (config_.garbleEvery > 0 && commands_ % config_.garbleEvery == 0) {
        return Action::AnswerGarbled;
    }
    return Action::Answer;
}

std::string FaultInjector::Garble(std::string_view reply, unsigned seed) {
    // A small linear congruential generator: repeatable garbage without global state.
    unsigned x = seed * 2654435761u + 12345u;
    std::string garbage;
    for (char original : reply) {
        char c;
        do {
            x = x * 1103515245u + 12345u;
            // The low bits of such a generator repeat after a short period, so the character comes
            // from bit 16 upwards.
            c = static_cast<char>('!' + (x >> 16) % 94); // '!' to '~'
        } while (c == original);
        garbage += c;
    }
    return garbage;
}

bool FaultInjector::DamageDue(std::string_view command) const {
    if (config_.damageMnemonic.empty())
        return false;
    const std::string_view mnemonic = command.substr(0, command.find(' '));
    return mnemonic == config_.damageMnemonic;
}

std::string FaultInjector::DamageField(std::string_view reply) {
    std::string damaged(reply);
    const std::size_t blank = damaged.find(' ');
    if (blank == std::string::npos || blank + 1 >= damaged.size())
        return damaged;
    damaged.back() = damaged.back() == 'x' ? 'y' : 'x';
    return damaged;
}

std::vector<std::string> FaultInjector::Split(std::string_view bytes) const {
    // The upper bound is at least 1, so empty input still yields one (empty) piece.
    std::size_t pieces = std::clamp<std::size_t>(static_cast<std::size_t>(config_.splitPieces), 1,
                                                 std::max<std::size_t>(bytes.size(), 1));
    std::vector<std::string> out;
    std::size_t start = 0;
    // Ten bytes in three pieces end at 3, 6 and 10, giving sizes 3, 3 and 4.
    for (std::size_t i = 0; i < pieces; ++i) {
        // Piece i ends at (i + 1) / pieces of the text, so the sizes differ by at most one.
        std::size_t end = bytes.size() * (i + 1) / pieces;
        out.emplace_back(bytes.substr(start, end - start));
        start = end;
    }
    return out;
}

} // namespace quarn::radiosim
