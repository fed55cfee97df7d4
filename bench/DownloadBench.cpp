// Measures a full download of the whole image (220 filled memory channels, the lists and every
// setting) from the virtual radio paced at a real line speed, and then an upload of all of it,
// each against the time its bytes need on the wire. Run by bench/run.

#include "ComThread.h"
#include "CommandExchange.h"
#include "HeadlessEventLoop.h"
#include "HeadlessViews.h"
#include "ImageBackup.h"
#include "RadioImage.h"
#include "RadioSimProcess.h"
#include "RadioTransfer.h"
#include "SerialPortWriter.h"
#include "TransferProgress.h"

#include "CpuTime.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace quarn;
using bench::CpuSeconds;

// Holds the defaults, which main overwrites with what the command line gives. Run passes the
// speed, fill and turnaround to the virtual radio and uses the speed and turnaround again for the
// bound, so the two must come from the same values.
struct BenchOptions {
    long baud = 9600;
    int turnaroundMs = 2;
    int fill = 220;
    unsigned portTimeout = kRadioPortTimeout; // the main window's setting
    bool paceCommands = true;
    bool replyEndsAtCr = true;
};

// Counts what goes out and, when asked, holds each command for the time its bytes would take
// on the line: a pseudo-terminal delivers the program's writes at once, a serial line does not.
class MeasuringWriter : public PortWriter {
public:
    // Keeps a reference to inner, which must outlive this writer.
    MeasuringWriter(PortWriter &inner, long baud, bool pace, bool packetEnd)
        : inner_(inner), baud_(baud), pace_(pace), packetEnd_(packetEnd) {}
    void Write(const std::string &bytes) override {
        // Ten bits go over the line for each byte: start, eight data bits and stop. Twelve bytes
        // at 9600 baud are held 12 * 10 * 1000000 / 9600 = 12500 us. The sleep comes before the
        // write, so the radio gets the bytes when the last of them would have arrived. It blocks
        // the calling thread.
        if (pace_)
            std::this_thread::sleep_for(std::chrono::microseconds(
                static_cast<long long>(bytes.size()) * 10 * 1000000 / baud_));
        inner_.Write(bytes);
        BytesOut += bytes.size();
        // One Write counts as one command, and the bound allows one turnaround for each.
        ++Commands;
    }
    bool PortOk() const override { return inner_.PortOk(); }
    std::string PortError() const override { return inner_.PortError(); }
    // Passed on unless the measure is of the packet rule alone (reply waits for the gap).
    void SetPacketEnd(int byte) override {
        // When dropped here, the port never learns the end byte, and a packet ends only after the
        // silence on the line.
        if (packetEnd_)
            inner_.SetPacketEnd(byte);
    }

    std::size_t BytesOut = 0;
    std::size_t Commands = 0;

private:
    PortWriter &inner_;
    long baud_;
    bool pace_;
    bool packetEnd_;
};

int Run(const BenchOptions &options) {
    test::RadioSimProcess sim({"--fill", std::to_string(options.fill), "--baud",
                               std::to_string(options.baud), "--turnaround-ms",
                               std::to_string(options.turnaroundMs)});

    // Each object is handed ones declared above it. Destruction runs in reverse, so writer is gone
    // before the serial it refers to.
    HeadlessEventLoop loop;
    TComThread port;
    SerialPortWriter serial(port);
    MeasuringWriter writer(serial, options.baud, options.paceCommands, options.replyEndsAtCr);
    MemoryTerminalView terminal;
    MemoryStatusLine status;
    HiddenProgressView window;
    TransferProgress progress(window);
    CommandExchange exchange(writer, loop, loop, terminal, status, progress);
    RadioImage image;
    RadioTransfer transfer(image, exchange, progress, status);

    std::size_t bytesIn = 0, packets = 0;
    loop.OnTick = [&] { exchange.Timer1Timer(); };
    ConnectHeadless(port, exchange, loop);
    // Assigned after ConnectHeadless so that this handler is the one in place. It counts first and
    // must then pass the packet on itself, or the exchange would not see the reply.
    port.OnPacketReceived = [&](TComThread *, const std::string &buffer) {
        bytesIn += buffer.size();
        ++packets;
        exchange.ComThread1PacketReceived(buffer);
    };
    // Whatever the port number, the device is the virtual radio's pseudo-terminal. The path, speed
    // and timeout are set before ComInit, and PortOk then tells whether the port came up.
    port.DevicePath = [&](unsigned) { return sim.PtyPath(); };
    port.SetBaud(static_cast<std::uint32_t>(options.baud));
    port.SetTimeout(options.portTimeout);
    port.ComInit();
    if (!port.PortOk()) {
        std::fprintf(stderr, "port: %s\n", port.PortError().c_str());
        return 1;
    }

    // One procedure, measured from its first command to its last reply.
    double lastElapsed = 0;
    // The procedure must return only when its transfer is over, as the clock and counters are read
    // right after it. Gives false on failure, and Run then ends with 1.
    auto measure = [&](const char *what, const std::function<void()> &procedure) {
        writer.BytesOut = writer.Commands = 0;
        bytesIn = packets = 0;
        const double cpuProcessBefore = CpuSeconds(RUSAGE_SELF);
        // Counts only the thread that runs the procedure, shown below as the UI thread; the
        // process figure holds the port's other threads as well.
        const double cpuThreadBefore = CpuSeconds(RUSAGE_THREAD);
        const auto start = Clock::now();
        procedure();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpuProcess = CpuSeconds(RUSAGE_SELF) - cpuProcessBefore;
        const double cpuThread = CpuSeconds(RUSAGE_THREAD) - cpuThreadBefore;
        lastElapsed = elapsed;
        // A status text left after the procedure counts as a failure, unless the transfer reports
        // a checked outcome.
        if (!status.Text().empty() && !transfer.LastOutcome().Checked) {
            std::fprintf(stderr, "%s failed: %s\n", what, status.Text().c_str());
            return false;
        }
        const std::size_t bytes = writer.BytesOut + bytesIn;
        // The bound adds both directions, as if no byte out overlapped a byte in. With 960 bytes
        // at 9600 baud and 50 commands of 2 ms, it is 1.0 s + 0.1 s = 1.1 s. An elapsed time of
        // 1.155 s then gives a ratio of 1.05 and an overhead of 55 ms / 50 = 1.1 ms per command.
        const double wire = static_cast<double>(bytes) * 10.0 / static_cast<double>(options.baud);
        const double turnaround =
            static_cast<double>(writer.Commands) * options.turnaroundMs / 1000.0;
        const double bound = wire + turnaround;
        const double ratio = elapsed / bound;
        const double overheadMs = (elapsed - bound) * 1000.0 / static_cast<double>(writer.Commands);
        // The silence shown comes from a whole-number division: a Timeout of 25 gives 25 / 10 + 1
        // = 3 ms.
        std::printf(
            "%s of the whole image (%d progress steps), radio filled with %d channels, %ld baud, "
            "turnaround %d ms, port Timeout %u (packet ends after %u ms of silence), "
            "commands %s, a reply's packet ends %s\n",
            what, image.TransferStepCount(), options.fill, options.baud, options.turnaroundMs,
            options.portTimeout, options.portTimeout / 10 + 1,
            options.paceCommands ? "held for their wire time" : "unpaced (pty)",
            options.replyEndsAtCr ? "at its CR" : "after the gap");
        std::printf("  commands            %zu\n", writer.Commands);
        std::printf("  bytes out / in      %zu / %zu (%zu packets)\n", writer.BytesOut, bytesIn,
                    packets);
        std::printf("  elapsed             %.3f s\n", elapsed);
        std::printf("  wire-time bound     %.3f s (%.3f s bytes + %.3f s turnaround)\n", bound,
                    wire, turnaround);
        std::printf("  ratio               %.3f (goal < 1.05)\n", ratio);
        std::printf("  overhead / command  %.2f ms\n", overheadMs);
        std::printf("  CPU, whole process  %.3f s = %.2f%% of elapsed (goal < 3%%)\n", cpuProcess,
                    100.0 * cpuProcess / elapsed);
        std::printf("  CPU, UI thread      %.3f s = %.2f%% of elapsed\n", cpuThread,
                    100.0 * cpuThread / elapsed);
        return true;
    };

    // The download has to come first: it fills the image that the uploads send and that the backup
    // later draws on.
    if (!measure("Download", [&] { transfer.DownloadFromRadio(); }))
        return 1;
    if (!measure("Upload", [&] { transfer.UploadToRadio(true); }))
        return 1;
    // Saved now because the next measure overwrites lastElapsed.
    const double plainAll = lastElapsed;

    // The same writes with the backup of the radio before them and the check after them; the
    // backup takes what the write does not change from the download.
    const std::string read = ImageBytes(image);
    std::string kept;
    // An empty result from LoadImageBytes is passed on as true, meaning that the image was loaded.
    transfer.LastRead = [&](RadioImage &into) { return LoadImageBytes(read, into).empty(); };
    // The backup is kept in memory and reported as kept, so no file writing enters the measured
    // time.
    transfer.KeepBeforeWrite = [&](RadioImage &before) {
        kept = ImageBytes(before);
        BackupResult result;
        result.Result = BackupResult::Outcome::Kept;
        return result;
    };
    // Switches the backup and the check together, so each upload from here on runs with both or
    // with neither.
    auto safe = [&](bool on) { transfer.BackUpBeforeWrite = transfer.CheckAfterWrite = on; };
    safe(true);
    if (!measure("Upload with backup and check", [&] { transfer.UploadToRadio(true); }))
        return 1;
    std::printf("  against the plain upload  %.2fx\n", lastElapsed / plainAll);

    // A changed-only write of a few channels, plain and then checked.
    const int changed = 20;
    // Renames channels 0, 10, 20 and so on up to 190 and leaves their receive and transmit records
    // as they were. Each measured write needs a name of its own: repeating the last one would
    // leave the channels as the radio already has them.
    auto edit = [&](const char *name) {
        for (int i = 0; i < changed; ++i) {
            // A copy, so the records passed back in do not change while the channel is being
            // assigned.
            const ChannelTable::Slot slot = image.Channels.At(i * 10);
            image.Channels.AssignIfChanged(i * 10, slot.RxRecord, name, slot.TxRecord);
        }
    };
    // Turned off again for the plain run, since the full upload before it left both on.
    safe(false);
    edit("PLAIN");
    if (!measure("Changed-only upload of 20 channels", [&] { transfer.UploadToRadio(false); }))
        return 1;
    const double plainChanged = lastElapsed;
    safe(true);
    edit("CHECKED");
    if (!measure("Changed-only upload of 20 channels with backup and check",
                 [&] { transfer.UploadToRadio(false); }))
        return 1;
    // Both runs write the same 20 channels, so the quotient shows what the backup and the check
    // cost on a small write.
    std::printf("  against the plain changed-only upload  %.2fx\n", lastElapsed / plainChanged);
    port.ComClose();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // CLI11 writes into these fields by reference and leaves those whose option is not given at
    // their defaults.
    BenchOptions options;
    CLI::App app{"Times a download and an upload of the whole image against the virtual radio."};
    app.add_option("--baud", options.baud, "Line speed");
    app.add_option("--turnaround-ms", options.turnaroundMs, "The radio's time to answer");
    app.add_option("--fill", options.fill, "Filled memory channels");
    app.add_option("--port-timeout", options.portTimeout, "The port component's Timeout");
    // The leading "!" makes this a negated flag: giving it sets paceCommands to false. The next
    // flag works the same way on replyEndsAtCr.
    app.add_flag("!--unpaced-commands", options.paceCommands,
                 "Commands leave at once instead of taking their wire time");
    app.add_flag(
        "!--reply-after-gap", options.replyEndsAtCr,
        "A reply's packet ends after the port's gap, not at its CR (the packet rule alone)");
    CLI11_PARSE(app, argc, argv);
    try {
        // Run's result is the exit code, so a failed transfer ends the program with 1, as an
        // exception does.
        return Run(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
}
