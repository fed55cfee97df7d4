#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarn::radiosim {

// Which faults to inject; -1 (garbling: 0, splitting: 1 piece) means that fault is off.
struct FaultConfig {
    long silentAfter = -1;      // answer this many commands (0: none at all), then stay silent
    long garbleEvery = 0;       // every K-th reply is garbage of the same length
    long hangupAfter = -1;      // answer this many commands; the next one makes the radio hang up
    int splitPieces = 1;        // send every reply in this many pieces ...
    int splitGapMs = 0;         // ... with this gap between them
    long extraLineAfter = -1;   // after the reply to this command (1-based), one unsolicited line
    std::string damageMnemonic{}; // replies to commands of this mnemonic get a damaged field
    std::string refuseLine{};     // this exact command line is answered "?"
    std::string forgetPrefix{};   // lines that start so are echoed as taken but not kept
};

// Decides, command by command, what the faulty radio does, and shapes faulty replies. Pure and
// deterministic, so tests can check it without a pty. Owned by the pty server.
class FaultInjector {
public:
    enum class Action { Answer, AnswerGarbled, StaySilent, HangUp };

    explicit FaultInjector(FaultConfig config) : config_(config) {}

    // Counts one received command and says what to do with it.
    Action OnCommand();
    long CommandCount() const { return commands_; }

    // A text as long as reply, of printable characters that differ from reply's at every
    // position (so it is never "N" nor the real answer); seed varies the garbage.
    static std::string Garble(std::string_view reply, unsigned seed);
    // bytes cut into the configured number of pieces (fewer when bytes is shorter), in order.
    std::vector<std::string> Split(std::string_view bytes) const;
    int GapMs() const { return config_.splitGapMs; }
    // True when the reply to this command line is to have a damaged field.
    bool DamageDue(std::string_view command) const;
    // The reply with its last value character replaced by a letter, so one field no longer
    // has its form while the mnemonic stays and the reply still matches its command. "N", "?"
    // and replies without a value are left alone.
    static std::string DamageField(std::string_view reply);
    // True when this command line is to be refused ("?") whatever the radio holds, as a radio
    // refuses a value it does not take.
    bool RefusalDue(std::string_view command) const {
        return !config_.refuseLine.empty() && command == config_.refuseLine;
    }
    // True when this command line is to be echoed as if it were taken while the radio keeps
    // what it held, as a radio that cuts or ignores a value it is sent.
    bool ForgetDue(std::string_view command) const {
        return !config_.forgetPrefix.empty() && command.substr(0, config_.forgetPrefix.size()) ==
                                                    config_.forgetPrefix;
    }
    // True when the command just counted is followed by an unsolicited line, as a radio sends
    // auto-information before "AI 0" takes effect.
    bool ExtraLineDue() const { return commands_ == config_.extraLineAfter; }
    // The unsolicited line, without its CR.
    static constexpr const char *kExtraLine = "BY 0,1";

private:
    FaultConfig config_;
    long commands_ = 0;
};

} // namespace quarn::radiosim
