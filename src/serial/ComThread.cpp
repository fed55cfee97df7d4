/*
 * Runs a serial port on two threads: the owner's thread opens, configures, writes and closes,
 * while a reader thread blocks in device reads and passes each block on as a packet. ComInit opens
 * the device, creates the wake event and starts the reader, in that order, because the reader gets
 * raw pointers to both. Packets and read failures go through Synchronize, which uses the owner's
 * hand-off and flags it as pending in the shared gate. ComClose ends the reader first, serving
 * pending hand-offs meanwhile, and then releases the device and the event.
 */
#include "ComThread.h"

#include "PortDiagnosis.h"
#include "SerialSystem.h"
#include "ThreadName.h"

#include <utility>

namespace quarn {

namespace {

const char *const kUnavailable = "Comport Unavailable.";

} // namespace

// ---------------------------------------------------------------------------------------------
// TComport

TComport::TComport(Link link, std::uint32_t packetSize, PacketHandler handler)
    : link_(std::move(link)), buffer_(std::size_t{packetSize} + 1), packetSize_(packetSize),
      handler_(std::move(handler)) {}

// Joins because destroying a joinable std::thread terminates the process. It does not ask the
// reader to stop, so Terminate must come first unless the reader has ended by itself.
TComport::~TComport() {
    WaitFor();
}

void TComport::Resume() {
    if (!thread_.joinable()) {
        thread_ = std::thread([this] {
            // Named, so that top -H and a debugger tell the port's reader apart.
            platform::NameCurrentThread("quarn-serial");
            Execute();
        });
    }
}

void TComport::WaitFor() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

// running_ is already true from construction, so a ComClose that comes before the thread's first
// step does not take the reader for finished.
void TComport::SetRunning() {
    running_ = true;
}

void TComport::ClearRunning() {
    {
        // Changing the flag under the gate's mutex keeps it from slipping in between ComClose's
        // test and its sleep, which would lose the wake-up.
        std::lock_guard lock(link_.gate->mutex);
        running_ = false;
    }
    link_.gate->changed.notify_all();
}

void TComport::Execute() {
    SetRunning();
    try {
        while (!Terminated()) {
            ReadLoop();
        }
    } catch (const std::exception &error) {
        ReportFailure(error.what());
    }
    // Comes after ReportFailure, whose hand-off may still need ComClose to process events;
    // ComClose stops doing so once the flag is clear.
    ClearRunning();
}

void TComport::ReadLoop() {
    while (!Terminated()) {
        const std::size_t count = ReadBlock();
        if (count == 0) {
            continue;
        }
        MakePacket(count);
        if (!Terminated()) {
            Synchronize([this] { DeliverPacket(); });
        }
    }
}

// Returns 0 when a read ended without data, which ReadLoop takes as a reason to look at Terminated
// again and not as the end of the stream.
std::size_t TComport::ReadBlock() {
    const ReadResult result = link_.device->read(buffer_.data(), packetSize_, *link_.readEvent);
    if (result.error != 0 && ReadTimedOutWithoutData(result.error)) {
        return 0; // nothing came within the total time; the next read starts
    }
    if (result.error != 0) {
        throw SerialError(PortDiagnosis::FailureText("Read Error: ", result.error));
    }
    return result.count;
}

// Copies by length, so zero bytes in the data survive. Reusing packet_ for the next block relies
// on Synchronize returning only after the handler has run.
void TComport::MakePacket(std::size_t count) {
    packet_.assign(buffer_.data(), count);
}

void TComport::DeliverPacket() {
    // Tested again here because ComClose may have begun while the call waited for the owner's
    // thread.
    if (handler_ && !Terminated()) {
        handler_(link_.owner, packet_);
    }
}

void TComport::Synchronize(const std::function<void()> &fn) {
    if (!link_.handOff) {
        fn();
        return;
    }
    HandOffGate &gate = *link_.gate;
    const auto setPending = [&gate](bool pending) {
        {
            std::lock_guard lock(gate.mutex);
            gate.pending = pending;
        }
        gate.changed.notify_all();
    };
    // Set before the hand-off blocks, so that a ComClose already waiting on the gate wakes and
    // processes the event.
    setPending(true);
    // Clears the flag also when the hand-off throws or returns without running the call; a stale
    // flag would keep ComClose calling ProcessEvents for nothing.
    struct ClearOnExit {
        decltype(setPending) &set;
        ~ClearOnExit() { set(false); }
    } clearOnExit{setPending};
    // The flag drops as soon as the owner's thread picks the call up, so that ComClose, which
    // runs on that thread, sees it clear when its event processing returns.
    link_.handOff([&] {
        setPending(false);
        fn();
    });
}

// Stays silent once termination was requested, since a read that fails during closing is no news
// to the owner.
void TComport::ReportFailure(const std::string &message) {
    if (Terminated()) {
        return;
    }
    try {
        Synchronize([this, &message] {
            if (Terminated()) {
                return;
            }
            // Recorded before the hook runs, so a handler that looks at PortOk and PortError finds
            // the new state.
            link_.owner->RecordReadFailure(message);
            if (link_.onReadError) {
                link_.onReadError(message);
            }
        });
    } catch (...) {
        // The reader is ending anyway; a failing error display must not take the process down.
    }
}

// ---------------------------------------------------------------------------------------------
// TComThread

TComThread::TComThread() = default;

// Closes before the members go: gate_ is declared last and so destroyed first, while a running
// reader would still be using it.
TComThread::~TComThread() {
    ComClose();
}

void TComThread::SetBufSize(std::uint32_t value) {
    bufSize_ = value;
    SetupBuffers();
}

void TComThread::SetBaud(std::uint32_t value) {
    baud_ = value;
    SetupState();
}

void TComThread::SetDataBits(unsigned value) {
    // The pair is checked in both setters, so the order of calls matters: from 8 data bits and 1
    // stop bit, set 5 data bits first and 1.5 stop bits second; on the way back, change the stop
    // bits first.
    if (value > 5 && stopBits_ == TStopBits::s1_5) {
        throw SerialError("1.5 Stop Bits with 6,7, or 8 Data Bits is an invalid combination");
    }
    dataBits_ = value;
    SetupState();
}

void TComThread::SetParity(TParity value) {
    parity_ = value;
    SetupState();
}

void TComThread::SetStopBits(TStopBits value) {
    if (value == TStopBits::s1_5 && dataBits_ > 5) {
        throw SerialError("1.5 Stop Bits with 6,7, or 8 Data Bits is an invalid combination");
    }
    stopBits_ = value;
    SetupState();
}

void TComThread::SetPort(unsigned value) {
    if (reader_) {
        throw SerialError("Port can only be set before ComInit()!");
    }
    port_ = value;
}

// The reader sizes its buffer from this value when it is created, hence the refusal while one
// exists, even one that has ended after a read failure.
void TComThread::SetPacketSize(std::uint32_t value) {
    if (reader_) {
        throw SerialError("Packet Size can only be set before ComInit()!");
    }
    packetSize_ = value;
}

void TComThread::SetTimeout(std::uint32_t value) {
    timeout_ = value;
    SetupTimeouts();
}

void TComThread::SetPacketEnd(int byte) {
    // Values outside a byte's range mean no end byte: 13 is kept, 300 becomes -1.
    packetEnd_ = byte >= 0 && byte <= 255 ? byte : -1;
    if (device_) {
        device_->setPacketEnd(packetEnd_);
    }
}

void TComThread::ComInit() {
    ComClose();
    InitPort();
    readEvent_ = std::make_unique<WakeEvent>();
    // An unusable wake event counts as a failed opening, because ComClose could not interrupt a
    // blocked read. Dropping the device also makes SetupThread return without a reader.
    if (HandleValid() && !readEvent_->valid()) {
        device_->close();
        device_.reset();
        portError_ = kUnavailable;
        openError_ = kUnavailable;
        portOk_ = false;
    }
    SetupThread();
}

void TComThread::InitPort() {
    portSystemError_ = 0;
    portDevice_.clear();
    openError_.clear();
    try {
        const std::string path =
            ResolveComDevice(port_, DevicePath, DevicePathExists, platform::kHostSystem,
                             NamesInFolder, DevicePathChoice);
        portDevice_ = path;
        if (path.empty()) {
            throw SerialError(kUnavailable);
        }
        std::unique_ptr<SerialDevice> device =
            CreateDevice ? CreateDevice() : MakeSystemSerialDevice();
        if (!device) {
            throw SerialError(kUnavailable);
        }
        if (const int error = device->open(path); error != 0) {
            portSystemError_ = error;
            throw SerialError(kUnavailable);
        }
        device->setPacketEnd(packetEnd_);
        // The device must be in place before the three setup calls, which do nothing without an
        // open device_. If one of them throws, the handler below closes it again.
        device_ = std::move(device);
        SetupState();
        SetupTimeouts();
        SetupBuffers();
        portOk_ = true;
    } catch (const std::exception &error) {
        if (device_) {
            device_->close();
            device_.reset();
        }
        portError_ = error.what();
        openError_ = portError_;
        portOk_ = false;
    }
}

// The hooks are copied into the link, so replacing HandOff or OnReadError later affects the next
// reader and not the running one.
TComport::Link TComThread::ReaderLink() {
    return TComport::Link{this, device_.get(), readEvent_.get(), &gate_, HandOff, OnReadError};
}

void TComThread::SetupThread() {
    if (!HandleValid()) {
        return;
    }
    reader_ = std::make_unique<TComport>(ReaderLink(), packetSize_, OnPacketReceived);
    reader_->Resume();
}

void TComThread::ComClose() {
    if (!reader_) {
        return;
    }
    // Terminate precedes the signal so that the woken reader finds the flag set and does not start
    // another read.
    reader_->Terminate();
    readEvent_->signal();
    if (ProcessEvents) {
        // A reader blocked in a hand-off needs this thread to run it; anything else ends by
        // itself once it has seen the wake-up.
        std::unique_lock lock(gate_.mutex);
        for (;;) {
            gate_.changed.wait(lock, [this] { return !reader_->Running() || gate_.pending; });
            if (!reader_->Running()) {
                break;
            }
            // The handed-off call locks this same mutex to clear the pending flag, so holding it
            // during ProcessEvents would deadlock.
            lock.unlock();
            ProcessEvents();
            lock.lock();
        }
    }
    reader_->WaitFor();
    // The reader goes before the device and the event, to which it holds raw pointers.
    reader_.reset();
    device_->close();
    device_.reset();
    readEvent_.reset();
}

void TComThread::Write(const std::string &text) {
    WriteBytes(text.data(), text.size());
}

void TComThread::Write(const char *bytes, int count) {
    WriteBytes(bytes, count > 0 ? static_cast<std::size_t>(count) : 0);
}

void TComThread::WriteBytes(const char *bytes, std::size_t count) {
    // Tested before the count, so even an empty write on a closed port sets PortError. A write on
    // an open port reports its failure by raising instead.
    if (!reader_) {
        portOk_ = false;
        portError_ = "Com not initialized.";
        return;
    }
    if (count == 0) {
        return;
    }
    if (const int error = device_->write(bytes, count); error != 0) {
        throw SerialError(PortDiagnosis::FailureText("Send Error: ", error));
    }
}

void TComThread::Purge() {
    if (HandleValid()) {
        device_->purge();
    }
}

void TComThread::ApplyFrame(LineSettings &settings) const {
    settings.baud = baud_;
    settings.dataBits = dataBits_;
    settings.parity = parity_;
    settings.stopBits = stopBits_;
}

void TComThread::SetupState() {
    if (!HandleValid()) {
        return;
    }
    // Reads the current settings first and changes just the frame fields, leaving whatever else
    // the device reports as it was.
    LineSettings settings;
    if (const int error = device_->getSettings(settings); error != 0) {
        portSystemError_ = error;
        if (ShowSystemMessage) {
            ShowSystemMessage("GetLastError", SystemErrorText(error));
        }
        throw SerialError("GetCommState Failed.");
    }
    ApplyFrame(settings);
    // No error number is recorded here, so during an opening it stays 0, which PortDiagnosis words
    // as refused line settings.
    if (device_->setSettings(settings) != 0) {
        throw SerialError("SetCommState Failed.");
    }
}

void TComThread::SetupTimeouts() {
    if (!HandleValid()) {
        return;
    }
    ReadTimeouts timeouts;
    if (device_->getTimeouts(timeouts) != 0) {
        throw SerialError("GetCommTimeouts Failed.");
    }
    // With the default timeout of 100 the interval and the multiplier are 100 / 10 + 1 = 11 ms; by
    // ReadRules an 80-byte read then ends after 11 * 80 + 100 = 980 ms at the latest, or 11 ms
    // after the last byte. The + 1 keeps the interval above 0, which would switch the gap rule
    // off.
    timeouts.intervalMs = timeout_ / 10 + 1;
    timeouts.totalMultiplierMs = timeout_ / 10 + 1;
    timeouts.totalConstantMs = timeout_;
    if (device_->setTimeouts(timeouts) != 0) {
        throw SerialError("SetCommTimeouts Failed.");
    }
}

void TComThread::SetupBuffers() {
    if (!HandleValid()) {
        return;
    }
    if (device_->setQueueSizes(bufSize_, bufSize_) != 0) {
        throw SerialError("SetupComm Failed - try reducing buffer size.");
    }
}

// Leaves openError_ alone, since the opening itself succeeded; StatusText then shows this message
// through PortError.
void TComThread::RecordReadFailure(const std::string &message) {
    portOk_ = false;
    portError_ = message;
}

} // namespace quarn
