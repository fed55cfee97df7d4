// Checks the system's serial device against tools/radiosim on a real port: on Windows a COM
// port (under wine, a COM port mapped to radiosim's pseudo-terminal), elsewhere the
// pseudo-terminal itself. Built by hand or by the Windows test build; run-port-check drives it.
//
//   serial-port-check PORT SCENARIO     (run-port-check runs every scenario)
//
// Scenarios, each against a radiosim started with the options named:
//   basic        (no options)          reply, total timeout, size, packet end, wake, zero size
//   split-short  --split 3:4           a reply in pieces 4 ms apart is one read (interval 11)
//   split-long   --split 3:60          a reply in pieces 60 ms apart is three reads
//   hangup       --hangup-after 1      the second command hangs up: the read fails
//   fullread     --fill 200            200 channel reads, timed by packet rule and packet end
//   component    --fill 200            the same reads through the port component TComThread
//   lines        (any)                 modem lines and the port list, for information only
// Prints one line per check and exits with 1 when any check failed.

#include "ComThread.h"
#include "SerialPortList.h"
#include "SerialSystem.h"
#include "WakeEvent.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace quarn;
using Clock = std::chrono::steady_clock;

namespace {

// Raised by Check and turned into the exit code at the end of main and Component. Only the main
// thread touches it; the packet callback in Component doesn't call Check.
int failures = 0;

// Uses the steady clock, so a change of the system time during a run can't upset the timing
// checks.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A failed check is counted and the scenario goes on, so one run shows every result it reaches.
// Flushing after each line keeps the results visible if a later read hangs.
void Check(bool ok, const std::string &what, const std::string &detail) {
    std::printf("%s %-58s %s\n", ok ? "PASS" : "FAIL", what.c_str(), detail.c_str());
    std::fflush(stdout);
    if (!ok) {
        ++failures;
    }
}

// Makes CR visible as \r in the output; printed raw, it would send the cursor back over the line.
std::string Shown(const std::string &bytes) {
    std::string text;
    for (const char c : bytes) {
        text += c == '\r' ? std::string("\\r") : std::string(1, c);
    }
    return "'" + text + "'";
}

// One device with the helpers that the scenarios share. Timeouts and packet end set on it stay in
// force until changed, so each step depends on what the steps before it left.
struct Port {
    std::unique_ptr<SerialDevice> device = MakeSystemSerialDevice();
    // For reads that should end only by data, timeout or failure, since a read has to be given
    // some wake event.
    WakeEvent neverSignalled;

    // Prints a line only when the write fails; the scenario then continues and its reply check
    // fails as well.
    void send(const std::string &text) {
        if (const int error = device->write(text.data(), text.size()); error != 0) {
            Check(false, "write " + Shown(text), SystemErrorText(error));
        }
    }
    // The interval limits the gap between bytes. The total time for a read is multiplier * size +
    // constant, so 11, 11, 100 gives a read of 16 bytes 276 ms.
    void timeouts(std::uint32_t interval, std::uint32_t multiplier, std::uint32_t constant) {
        device->setTimeouts({interval, multiplier, constant});
    }
    struct Read {
        std::string bytes;
        int error = 0;
        double ms = 0;
    };
    Read read(std::size_t size, const WakeEvent &wake) {
        // The extra byte keeps the buffer non-empty for a read of size 0, so data() still points
        // at real storage.
        std::vector<char> buffer(size + 1);
        const auto start = Clock::now();
        const ReadResult result = device->read(buffer.data(), size, wake);
        Read out{std::string(buffer.data(), result.count), result.error, MsSince(start)};
        // A timeout without data becomes error 0 with empty bytes. Callers can therefore take any
        // other error as a real failure and silence as an ordinary result.
        if (ReadTimedOutWithoutData(out.error)) {
            out.error = 0;
        }
        return out;
    }
    Read read(std::size_t size) { return read(size, neverSignalled); }
    // Reads packets of up to 80 bytes until `lines` CRs have come, like the command exchange.
    std::vector<Read> reply(double limitMs = 3000, int lines = 1) {
        std::vector<Read> packets;
        const auto start = Clock::now();
        // The limit is looked at only between reads. It can't cut a read short, so the last one
        // may run past it by its own timeout, up to 980 ms with 11, 11, 100.
        while (MsSince(start) < limitMs) {
            Read packet = read(80);
            if (packet.error != 0) {
                // The failed read is kept as the last packet, so its error and any bytes that came
                // with it reach the caller.
                packets.push_back(packet);
                break;
            }
            // Silence doesn't end the reply; it is left out of the list so that packet counts
            // cover only reads that brought data.
            if (packet.bytes.empty()) {
                continue;
            }
            packets.push_back(packet);
            for (const char c : packet.bytes) {
                // CRs are counted across packets, and one packet may hold several: two replies in
                // one read take lines from 2 to 0 at once.
                lines -= c == '\r' ? 1 : 0;
            }
            if (lines <= 0) {
                break;
            }
        }
        return packets;
    }
};

std::string Joined(const std::vector<Port::Read> &packets) {
    std::string all;
    for (const auto &packet : packets) {
        all += packet.bytes;
    }
    return all;
}

// Gives the packet sizes in order, such as "packets 3+3+3" for nine bytes that came in three
// reads.
std::string Sizes(const std::vector<Port::Read> &packets) {
    std::string text;
    for (const auto &packet : packets) {
        text += (text.empty() ? "" : "+") + std::to_string(packet.bytes.size());
    }
    return "packets " + text;
}

// One buffer shared by all calls, so a result holds only until the next Fmt. The callers copy it
// into a std::string within the same expression; two calls in one expression would need the first
// copied before the second runs.
char Detail[200];
// With a format that has a single number, b is passed but ignored, which printf formatting allows.
const char *Fmt(const char *format, double a, double b = 0) {
    std::snprintf(Detail, sizeof Detail, format, a, b);
    return Detail;
}

// The steps run in a fixed order on one port. Each must read all the bytes its commands caused or
// purge them, or the next step would find old replies in front of its own.
void Basic(Port &port) {
    port.timeouts(11, 11, 100);
    port.send("ID\r");
    auto packets = port.reply();
    Check(Joined(packets) == "ID TH-D7\r" && packets.size() == 1, "ID reply in one packet",
          Shown(Joined(packets)) + " " + Sizes(packets));

    auto silent = port.read(80);
    Check(silent.bytes.empty() && silent.error == 0 && silent.ms > 940 && silent.ms < 1400,
          "nothing sent: 0 bytes after 11*80+100 = 980 ms", Fmt("%.0f ms", silent.ms));

    // Each reply is 9 bytes. A read of 16 takes the first reply and 7 bytes of the second, leaving
    // 2 + 9 = 11 for the next read. The pause makes sure that the size ends the read and not a gap
    // on the line.
    port.send("ID\rID\rID\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // all 27 bytes are in
    auto sized = port.read(16);
    Check(sized.bytes == "ID TH-D7\rID TH-D", "size: a read of 16 ends at 16 bytes",
          Shown(sized.bytes) + Fmt(" %.0f ms", sized.ms));
    auto rest = port.read(80);
    Check(rest.bytes == "7\rID TH-D7\r", "the rest comes with the next read", Shown(rest.bytes));

    // An interval of 400 ms would hold each reply that long; the end byte ends it at once.
    port.timeouts(400, 0, 0);
    port.device->setPacketEnd('\r');
    auto start = Clock::now();
    port.send("ID\r");
    auto ended = port.read(80);
    // The bound of 200 ms lies well below the interval of 400, so a read that ignored the end byte
    // would fail here.
    Check(ended.bytes == "ID TH-D7\r" && MsSince(start) < 200, "packet end: read ends at CR",
          Shown(ended.bytes) + Fmt(" %.0f ms after the command", MsSince(start)));
    // Both replies may already wait in the driver when the read starts; a read then takes
    // what it finds, but never ends between a reply and its CR.
    port.send("BEL 0\rID\r");
    auto two = port.reply(3000, 2);
    bool endsAtCr = true;
    for (const auto &packet : two) {
        // The empty test comes first because back() on an empty string is undefined.
        endsAtCr = endsAtCr && !packet.bytes.empty() && packet.bytes.back() == '\r';
    }
    Check(Joined(two) == "BEL 0,0\rID TH-D7\r" && endsAtCr,
          "packet end: two replies, each read ends at a CR", Sizes(two));
    // -1 turns the packet end off. The same command must now take over 400 ms, as the read waits
    // out the interval after the last byte.
    port.device->setPacketEnd(-1);
    start = Clock::now();
    port.send("ID\r");
    auto held = port.read(80);
    Check(held.bytes == "ID TH-D7\r" && MsSince(start) > 400,
          "packet end off: the interval holds the read",
          Fmt("%.0f ms after the command", MsSince(start)));

    // Wake-up: no timeouts at all, another thread signals after 150 ms.
    port.timeouts(0, 0, 0);
    {
        WakeEvent wake;
        // The thread holds a reference to wake, so it is joined before the block ends and destroys
        // the event.
        std::thread waker([&wake] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            wake.signal();
        });
        auto woken = port.read(80, wake);
        waker.join();
        // The lower bound is 140 and not 150 because the waker may start its sleep shortly before
        // the read starts its clock.
        Check(woken.bytes.empty() && woken.error == 0 && woken.ms > 140 && woken.ms < 400,
              "wake: a read without timeouts ends at the wake-up", Fmt("%.0f ms", woken.ms));
        // Nothing resets the event, so it stays signalled, and this read and the ones after it
        // with the same event must return at once.
        auto again = port.read(80, wake);
        Check(again.bytes.empty() && again.error == 0 && again.ms < 50,
              "wake: the next read ends at once", Fmt("%.1f ms", again.ms));
        // Bytes waiting in the driver may come with it or stay for the next read.
        port.send("ID\r");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto queued = port.read(80, wake);
        Check(queued.error == 0 && queued.ms < 50, "wake: with bytes waiting, at once too",
              Shown(queued.bytes) + Fmt(" %.1f ms", queued.ms));
        auto zero = port.read(0, wake);
        Check(zero.ms < 50, "zero size with wake signalled: at once", Fmt("%.1f ms", zero.ms));
    }
    // The ID reply may still be in the driver after the woken reads. Left there, it would end up
    // in front of the replies compared below.
    port.device->purge();
    port.timeouts(0, 0, 200);
    auto zero = port.read(0);
    // With size 0 the multiplier adds nothing: 0 * 0 + 200 = 200 ms. The upper bound leaves room
    // for a slow scheduler.
    Check(zero.error == 0 && zero.ms > 190 && zero.ms < 450,
          "zero size: waits the total time without spinning", Fmt("%.0f ms", zero.ms));

    // Gaps within the interval keep the bytes together: a reply with a pause inside.
    port.timeouts(11, 11, 100);
    port.send("ID\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    port.send("BEL 0\r");
    // The check compares only the joined text. The commands go out 20 ms apart with an interval of
    // 11, so the replies may come in one packet or more, and the sizes are just printed.
    auto bunch = port.reply(3000, 2);
    Check(Joined(bunch) == "ID TH-D7\rBEL 0,0\r", "two commands 20 ms apart: both replies",
          Shown(Joined(bunch)) + " " + Sizes(bunch));
}

// With an interval of 11 ms, pieces 4 ms apart stay within one read, while pauses of 60 ms end a
// read after each piece. Both the text and the number of packets must match.
void Split(Port &port, std::size_t expected) {
    port.timeouts(11, 11, 100);
    port.send("ID\r");
    auto packets = port.reply();
    std::string detail;
    for (const auto &packet : packets) {
        detail += Shown(packet.bytes) + " ";
    }
    Check(Joined(packets) == "ID TH-D7\r" && packets.size() == expected,
          "split reply in " + std::to_string(expected) + " read(s) (interval 11 ms)",
          detail + Sizes(packets));
}

void Hangup(Port &port) {
    port.timeouts(11, 11, 100);
    port.send("ID\r");
    auto first = port.reply();
    Check(Joined(first) == "ID TH-D7\r", "reply before the hang-up", Shown(Joined(first)));
    port.send("ID\r");
    const auto start = Clock::now();
    Port::Read last;
    // Reads that time out or still bring data are passed over until one fails. If none does within
    // 3 seconds, last.error is still 0 and the check fails.
    while (MsSince(start) < 3000) {
        last = port.read(80);
        if (last.error != 0) {
            break;
        }
    }
    Check(last.error != 0, "hang-up: the read fails",
          std::to_string(last.error) + " " + SystemErrorText(last.error) +
              Fmt(" after %.0f ms", MsSince(start)));
}

// Runs the same 200 reads twice, first with reads ended by the timeouts, then by CR, so that the
// printed times can be compared. Only the replies decide pass or fail, not the time.
void FullRead(Port &port) {
    for (const bool packetEnd : {false, true}) {
        port.timeouts(11, 11, 100);
        port.device->setPacketEnd(packetEnd ? '\r' : -1);
        const auto start = Clock::now();
        int good = 0;
        std::size_t packetsTotal = 0;
        for (int channel = 0; channel < 200; ++channel) {
            char command[32];
            std::snprintf(command, sizeof command, "MR 0,0,%03d\r", channel);
            port.send(command);
            auto packets = port.reply();
            packetsTotal += packets.size();
            const std::string all = Joined(packets);
            // The reply must begin with the command without its CR, so channel 7 needs "MR
            // 0,0,007" and a late reply for channel 6 doesn't count. An empty reply fails this
            // comparison first, which keeps back() from being called on it.
            if (all.compare(0, std::strlen(command) - 1, command, std::strlen(command) - 1) == 0 &&
                all.back() == '\r') {
                ++good;
            }
        }
        const double ms = MsSince(start);
        Check(good == 200,
              std::string("200 channel reads, ") + (packetEnd ? "packet end CR" : "packet rule"),
              Fmt("%.0f ms in all, %.2f ms a command", ms, ms / 200) +
                  (", " + std::to_string(packetsTotal) + " packets"));
    }
    port.device->setPacketEnd(-1);
}

// The port component over the system's device, as quarnctl uses it: packets by the component's
// timeouts (11 ms interval, 100 ms total at the defaults), then with CR as the packet end.
int Component(const std::string &path) {
    TComThread port;
    port.DevicePath = [path](unsigned) { return path; };
    port.SetBaud(9600);
    // Guards received and packets, which the callback changes and the loop below reads.
    std::mutex mutex;
    std::condition_variable arrived;
    std::string received;
    std::size_t packets = 0;
    // Set before ComInit, like the path and the baud rate, so that no packet can arrive without a
    // receiver.
    port.OnPacketReceived = [&](TComThread *, const std::string &packet) {
        std::lock_guard lock(mutex);
        received += packet;
        ++packets;
        arrived.notify_all();
    };
    port.ComInit();
    Check(port.PortOk(), "the component opens " + path, port.PortError());
    if (!port.PortOk()) {
        return 1;
    }
    for (const bool packetEnd : {false, true}) {
        port.SetPacketEnd(packetEnd ? '\r' : -1);
        {
            std::lock_guard lock(mutex);
            packets = 0;
        }
        const auto start = Clock::now();
        int good = 0;
        for (int channel = 0; channel < 200; ++channel) {
            char command[32];
            std::snprintf(command, sizeof command, "MR 0,0,%03d\r", channel);
            {
                std::lock_guard lock(mutex);
                // Cleared before the write: afterwards it could wipe out a quick reply, and
                // without it the CR of the previous reply would end the wait at once.
                received.clear();
            }
            port.Write(command);
            std::unique_lock lock(mutex);
            // The condition is tested before waiting, so a reply that came before the lock was
            // taken isn't missed. A reply in several packets adds up in received until its CR is
            // there.
            if (arrived.wait_for(
                    lock, std::chrono::seconds(2),
                    [&received] { return received.find('\r') != std::string::npos; }) &&
                received.compare(0, std::strlen(command) - 1, command, std::strlen(command) - 1) ==
                    0) {
                ++good;
            }
        }
        const double ms = MsSince(start);
        std::lock_guard lock(mutex);
        Check(good == 200,
              std::string("component: 200 channel reads, ") +
                  (packetEnd ? "packet end CR" : "packet rule"),
              Fmt("%.0f ms in all, %.2f ms a command", ms, ms / 200) +
                  (", " + std::to_string(packets) + " packets"));
    }
    const auto start = Clock::now();
    port.ComClose();
    Check(MsSince(start) < 300, "component: ComClose while the reader waits returns at once",
          Fmt("%.1f ms", MsSince(start)));
    return failures == 0 ? 0 : 1;
}

// Most results are printed as INFO and can't fail the run, but the RTS toggle and the reply after
// it are checks and count towards the exit code.
void Lines(Port &port, const std::string &path) {
    ModemStatus status;
    const int error = port.device->modemStatus(status);
    // The temporary string behind c_str() lives until the whole printf call has ended, so the
    // pointer is valid there.
    std::printf("INFO modemStatus: %s\n",
                error != 0 ? (std::to_string(error) + " " + SystemErrorText(error)).c_str() : "ok");
    const int dtr = port.device->setDtr(true);
    std::printf("INFO setDtr: %s\n",
                dtr != 0 ? (std::to_string(dtr) + " " + SystemErrorText(dtr)).c_str() : "ok");
    // Starts from the current settings so that only the RTS mode changes.
    LineSettings settings;
    port.device->getSettings(settings);
    settings.rtsControl = TRtsControl::rtsToggle;
    const int toggle = port.device->setSettings(settings);
    Check(toggle == 0, "RTS toggle accepted (emulated where the port refuses it)",
          toggle != 0 ? SystemErrorText(toggle) : "");
    port.timeouts(11, 11, 100);
    port.send("ID\r");
    Check(Joined(port.reply()) == "ID TH-D7\r", "reply with RTS toggle", "");
    // The first device is still open here, so this shows whether the system lets a port be opened
    // twice. Either outcome is accepted.
    auto second = MakeSystemSerialDevice();
    const int again = second->open(path);
    std::printf("INFO second opening of %s: %s\n", path.c_str(),
                again != 0 ? (std::to_string(again) + " " + SystemErrorText(again)).c_str()
                           : "opened (the system does not keep the port exclusive)");
    for (const SerialPortEntry &entry : SerialPortList::Scan()) {
        std::printf("INFO port %s  %s\n", entry.Path.c_str(), entry.Description().c_str());
    }
}

} // namespace

// Exits with 0 when all checks passed, 1 when one failed or the port couldn't be opened or
// queried, and 2 for wrong arguments.
int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(
            stderr, "usage: %s PORT basic|split-short|split-long|hangup|fullread|component|lines\n",
            argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const std::string scenario = argv[2];
    // Comes before the port is opened below, because the component opens the same path itself.
    if (scenario == "component") {
        return Component(path);
    }
    Port port;
    if (const int error = port.device->open(path); error != 0) {
        std::printf("FAIL open %s: %d %s\n", path.c_str(), error, SystemErrorText(error).c_str());
        return 1;
    }
    // Read first, so that the fields not set below keep the values the port already had.
    LineSettings settings;
    if (const int error = port.device->getSettings(settings); error != 0) {
        std::printf("FAIL getSettings: %s\n", SystemErrorText(error).c_str());
        return 1;
    }
    settings.baud = 9600;
    settings.dataBits = 8;
    settings.parity = TParity::none;
    settings.stopBits = TStopBits::s1;
    // Tried before the valid frame, so the scenario runs on good settings whatever these attempts
    // did.
    for (const unsigned bits : {4u, 9u}) {
        LineSettings wrong = settings;
        wrong.dataBits = bits;
        const int error = port.device->setSettings(wrong);
        Check(error != 0, std::to_string(bits) + " data bits refused",
              error != 0 ? SystemErrorText(error) : "");
    }
    Check(port.device->setSettings(settings) == 0, "9600 8N1", "");
    Check(port.device->setQueueSizes(128, 128) == 0, "queues of 128 bytes", "");
    // Drops bytes left from before this run, which would otherwise stand in front of the first
    // reply.
    port.device->purge();

    if (scenario == "basic") {
        Basic(port);
    } else if (scenario == "split-short") {
        Split(port, 1);
    } else if (scenario == "split-long") {
        Split(port, 3);
    } else if (scenario == "hangup") {
        Hangup(port);
    } else if (scenario == "fullread") {
        FullRead(port);
    } else if (scenario == "lines") {
        Lines(port, path);
    } else {
        // An unknown name is noticed only here, after the port has been opened and set up.
        std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
        return 2;
    }
    port.device->close();
    return failures == 0 ? 0 : 1;
}
