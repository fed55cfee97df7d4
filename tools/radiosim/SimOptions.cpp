/*
 * Turns the simulator's command line into a settings record and holds the help text that describes
 * it. Arguments are walked once, left to right; numeric values pass through one strict range check
 * before they are stored. The first bad argument ends the walk with a message, and the caller has
 * to look at that message before using any setting, as main does. Nothing is opened or started
 * here: paths are kept as text, and main reads the files later.
 */
#include "SimOptions.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

namespace quarn::radiosim {

namespace {

// Accepts the text only when all of it is one decimal number within [min, max]. from_chars skips
// no blanks and takes no plus sign, so " 5" and "+5" fail; "12x" fails because ptr stops before
// end, and a number too large for long fails through ec. out is written only on success, so a
// caller may pass a settings field directly and its earlier value survives a refusal.
bool ParseNumber(const std::string &text, long min, long max, long &out) {
    long value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty() || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

// main prints this on standard output for --help and on standard error after a bad argument. The
// defaults and ranges in it are plain text, so a change to SimOptions or to a limit in
// ParseOptions has to be repeated here by hand.
std::string UsageText() {
    return "Usage: radiosim [options]\n"
           "Serves the TH-D7 radio's command set on a pseudo-terminal. The first line on\n"
           "standard output is \"PTY <slave path>\". Stops on SIGTERM, SIGINT or SIGHUP.\n"
           "\n"
           "  --model A|E            radio model (default A)\n"
           "  --state FILE           start from a state file (key=value lines)\n"
           "  --dump FILE            write the state to FILE when stopping\n"
           "  --fill N               fill N memory channels (0-220) with generated records;\n"
           "                         N > 0 also fills the VFOs, call channels, DTMF and every\n"
           "                         radio, APRS and SSTV setting\n"
           "  --need-tc              answer \"ID\" with \"?\" until \"TC 1\" was received\n"
           "  --baud N               pace replies at N baud, 10 bits per byte (default 9600)\n"
           "  --unpaced              send replies at once\n"
           "  --turnaround-ms N      delay before each reply (default 2)\n"
           "  --silent-after K       answer K commands, then none (0: never answer)\n"
           "  --garble-every K       every K-th reply is garbage of the same length\n"
           "  --split PIECES:GAPMS   send each reply in PIECES pieces, GAPMS apart\n"
           "  --extra-line-after K   after the reply to the K-th command, send one\n"
           "                         unsolicited line (\"BY 0,1\")\n"
           "  --damage-field MN      replies to commands of mnemonic MN (e.g. MR) have\n"
           "                         their last value character replaced by a letter\n"
           "  --refuse LINE          answer the command line LINE (e.g. \"DL 0\") with \"?\"\n"
           "  --hangup-after K       answer K commands; the next one closes the pty and\n"
           "                         ends the simulator (the state is dumped first)\n"
           "  --replay FILE          answer from a serial trace that Quarn recorded\n"
           "                         (quarnctl --trace, Radio > Save serial trace...):\n"
           "                         each command gets the reply recorded after it, in\n"
           "                         turn; a command not in the trace gets \"?\"\n"
           "  --print-lines FILE     print the file's lines on the port one after another,\n"
           "                         each ended by CR, over and over, as the radio's TNC\n"
           "                         prints the packets it hears (e.g. APRS monitor lines)\n"
           "  --interval-ms N        one printed line every N ms (default 1000)\n"
           "  --log FILE             log received lines (\"> line\") and replies (\"< line\")\n"
           "  --link PATH            also make PATH a symbolic link to the pty's slave\n"
           "  --stop-on-stdin-eof    stop when standard input ends (a test harness keeps\n"
           "                         a pipe open there, so the simulator ends with it)\n"
           "  --help                 show this text\n"
           "  --version              show the version\n";
}

// A repeated flag with a value overwrites the earlier one, so the last wins. On an error the
// result still carries the settings read so far, next to the message. --help does not end the
// parsing: a bad argument after it still gives an error, which main reports instead of the help.
ParsedOptions ParseOptions(const std::vector<std::string> &args) {
    ParsedOptions parsed;
    SimOptions &o = parsed.options;
    const long kMaxCount = std::numeric_limits<int>::max();

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--refuse=A=B" gives the flag "--refuse" and the value
        // "A=B". A value given as its own argument is not split at all.
        if (std::size_t equals = flag.find('='); equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag.resize(equals);
            inlineValue = true;
        }
        // parsed is captured by reference but returned by value, so "return fail(...)" hands the
        // caller a copy with the message in it.
        auto fail = [&parsed](const std::string &message) {
            parsed.error = message;
            return parsed;
        };
        if (flag == "--help" || flag == "--version" || flag == "--need-tc" || flag == "--unpaced" ||
            flag == "--stop-on-stdin-eof") {
            if (inlineValue) {
                return fail(flag + " takes no value");
            }
            // This block runs for each of the five flags without a value, so the OR keeps what an
            // earlier flag switched on.
            o.help = o.help || flag == "--help";
            o.version = o.version || flag == "--version";
            o.needTc = o.needTc || flag == "--need-tc";
            o.stopOnStdinEof = o.stopOnStdinEof || flag == "--stop-on-stdin-eof";
            if (flag == "--unpaced") {
                // Zero is the mark for no pacing and can be set only here, since --baud starts at
                // 1. The two share one field: "--unpaced --baud 1200" ends up paced at 1200.
                o.baud = 0;
            }
            continue;
        }
        // Must name the same flags as the chain of branches below. A flag missing here is refused
        // as unknown even if it has a branch; one listed without a branch would be accepted and
        // its value silently dropped.
        static const char *const kValueFlags[] = {"--model",         "--state",
                                                  "--dump",          "--log",
                                                  "--link",          "--replay",
                                                  "--fill",          "--baud",
                                                  "--turnaround-ms", "--silent-after",
                                                  "--garble-every",  "--hangup-after",
                                                  "--split",         "--extra-line-after",
                                                  "--damage-field",  "--refuse",
                                                  "--print-lines",   "--interval-ms"};
        if (std::find(std::begin(kValueFlags), std::end(kValueFlags), flag) ==
            std::end(kValueFlags)) {
            return fail("unknown argument " + flag);
        }
        // inlineValue, not an empty value, decides this: "--log=" means an empty path and must not
        // swallow the next argument. The next argument is taken whatever it looks like, so
        // "--state --fill" reads a file named "--fill".
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                return fail(flag + " needs a value");
            }
            value = args[++i];
        }
        long number = 0;
        if (flag == "--model") {
            if (value != "A" && value != "E") {
                return fail("--model must be A or E");
            }
            o.model = value == "A" ? Model::A : Model::E;
        } else if (flag == "--state") {
            o.statePath = value;
        } else if (flag == "--dump") {
            o.dumpPath = value;
        } else if (flag == "--log") {
            o.logPath = value;
        } else if (flag == "--link") {
            o.linkPath = value;
        } else if (flag == "--replay") {
            if (value.empty())
                return fail("--replay needs the trace file");
            o.replayPath = value;
        } else if (flag == "--fill") {
            // The limit follows kSlotCount, but the 220 in the message does not.
            if (!ParseNumber(value, 0, RadioState::kSlotCount, number)) {
                return fail("--fill must be 0 to 220");
            }
            o.fill = static_cast<int>(number);
        } else if (flag == "--baud") {
            if (!ParseNumber(value, 1, 10000000, o.baud)) {
                return fail("--baud must be a positive number");
            }
        } else if (flag == "--turnaround-ms") {
            if (!ParseNumber(value, 0, 60000, number)) {
                return fail("--turnaround-ms must be 0 to 60000");
            }
            o.turnaroundMs = static_cast<int>(number);
        } else if (flag == "--silent-after") {
            // Zero is allowed here and for --hangup-after, where it means that not even the first
            // command is answered. The counts that start at 1 refer to a K-th command or reply,
            // which zero could not name.
            if (!ParseNumber(value, 0, kMaxCount, o.faults.silentAfter)) {
                return fail("--silent-after must be a count");
            }
        } else if (flag == "--garble-every") {
            if (!ParseNumber(value, 1, kMaxCount, o.faults.garbleEvery)) {
                return fail("--garble-every must be 1 or more");
            }
        } else if (flag == "--extra-line-after") {
            if (!ParseNumber(value, 1, kMaxCount, o.faults.extraLineAfter)) {
                return fail("--extra-line-after must be 1 or more");
            }
        } else if (flag == "--damage-field") {
            // A mnemonic is the single word before a command's parameters, so "MR 0" is refused.
            // Whether the radio knows the word is not checked.
            if (value.empty() || value.find(' ') != std::string::npos)
                return fail("--damage-field must be a command mnemonic, e.g. MR");
            o.faults.damageMnemonic = value;
        } else if (flag == "--refuse") {
            if (value.empty())
                return fail("--refuse must be a command line, e.g. \"DL 0\"");
            o.faults.refuseLine = value;
        } else if (flag == "--print-lines") {
            if (value.empty())
                return fail("--print-lines needs the file of lines to print");
            o.printLinesPath = value;
        } else if (flag == "--interval-ms") {
            // Accepted without --print-lines too, but main passes the interval on only when there
            // are lines to print.
            if (!ParseNumber(value, 1, 3600000, number))
                return fail("--interval-ms must be 1 to 3600000");
            o.printIntervalMs = static_cast<int>(number);
        } else if (flag == "--hangup-after") {
            if (!ParseNumber(value, 0, kMaxCount, o.faults.hangupAfter)) {
                return fail("--hangup-after must be a count");
            }
        } else if (flag == "--split") {
            std::size_t colon = value.find(':');
            long pieces = 0;
            long gap = 0;
            // The missing colon is tested first because colon + 1 would wrap round to 0 for npos.
            // "3:20" splits into "3" and "20", while "3:20:5" fails since "20:5" is not a number.
            // Both halves are checked before either is stored.
            if (colon == std::string::npos ||
                !ParseNumber(value.substr(0, colon), 1, 1000, pieces) ||
                !ParseNumber(value.substr(colon + 1), 0, 60000, gap)) {
                return fail("--split must be PIECES:GAPMS, e.g. 3:20");
            }
            o.faults.splitPieces = static_cast<int>(pieces);
            o.faults.splitGapMs = static_cast<int>(gap);
        }
    }
    // A replay answers from the trace alone: nothing of the radio's state takes part.
    if (!o.replayPath.empty() && (!o.statePath.empty() || o.fill > 0 || o.needTc)) {
        // Checked after the loop so that the order of the flags does not matter. "--fill 0"
        // passes, being the same as no fill, and --model is accepted though it does not change the
        // replayed answers.
        parsed.error = "--replay answers from the trace alone; it takes no --state, --fill or "
                       "--need-tc";
    }
    return parsed;
}

} // namespace quarn::radiosim
