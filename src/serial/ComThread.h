#pragma once

#include "ComDevicePath.h"
#include "SerialDevice.h"
#include "SerialError.h"
#include "SerialTypes.h"
#include "WakeEvent.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quarn {

class TComThread;

// Runs the given function on the owner's (user-interface) thread and returns once it has run.
using Synchronizer = std::function<void(const std::function<void()> &)>;
// Receives one packet on the owner's thread; sender is the component that read it.
using PacketHandler = std::function<void(TComThread *sender, const std::string &buffer)>;
// Told on the owner's thread why the reader stopped ("Read Error: ", the error number and the
// system's words for it, see PortDiagnosis::FailureText).
using ReadErrorHandler = std::function<void(const std::string &message)>;
// Shows an information message box (caption, text); the user interface supplies it.
using SystemMessageHook = std::function<void(const std::string &caption, const std::string &text)>;
// Makes the device object for an opening; tests put a fake device in.
using DeviceFactory = std::function<std::unique_ptr<SerialDevice>()>;

// Where ComClose meets the reader: whether a hand-off to the owner's thread is waiting and
// whether the reader still runs. Owned by the component, used by its reader.
struct HandOffGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool pending = false;
};

// The reader thread of a port component: reads the port in blocks and hands each block (a
// packet) to the owner's thread. Created, started and deleted by its TComThread.
class TComport {
public:
    // What the component hands its reader besides the packet size and the packet handler.
    struct Link {
        TComThread *owner = nullptr;
        SerialDevice *device = nullptr;
        WakeEvent *readEvent = nullptr;
        HandOffGate *gate = nullptr;
        Synchronizer handOff;
        ReadErrorHandler onReadError;
    };

    TComport(Link link, std::uint32_t packetSize, PacketHandler handler);
    // Waits for the thread to end.
    virtual ~TComport();
    TComport(const TComport &) = delete;
    TComport &operator=(const TComport &) = delete;

    // Starts the thread; the object is created suspended.
    void Resume();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    bool Running() const { return running_; }
    void WaitFor();

protected:
    virtual void Execute();
    virtual void ReadLoop();
    virtual void MakePacket(std::size_t count);
    virtual void DeliverPacket();

    // One read of up to the packet size; raises "Read Error: " with the number and its words on
    // failure.
    std::size_t ReadBlock();
    // Runs fn on the owner's thread through the owner's hand-off, or here when it has none.
    void Synchronize(const std::function<void()> &fn);
    // Makes a failure that ended the reader known to the owner.
    void ReportFailure(const std::string &message);
    void SetRunning();
    void ClearRunning();

    Link link_;
    std::string packet_;
    std::vector<char> buffer_;
    std::uint32_t packetSize_;
    PacketHandler handler_;

private:
    std::atomic<bool> running_{true};
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};

// A serial port component: owns one COM port, writes to it from the owner's thread and runs a
// reader thread that delivers what arrives as packets on the owner's thread. The main window
// owns one; TAdvancedCom adds modem-line control.
//
// Owner's hooks (all optional, set before ComInit):
// - HandOff runs a function on the owner's thread and returns when it has run. Without it,
//   packets and read failures are delivered on the reader thread itself, and the owner must not
//   touch the component from its own thread while the reader runs.
// - ProcessEvents is called by ComClose on the owner's thread while a hand-off is waiting: it
//   must process the owner's pending events, waiting for the next one if none is queued. Without
//   it, ComClose only waits for the reader thread, which deadlocks when HandOff needs the
//   thread that called ComClose.
// - OnReadError is told, through HandOff, when a read failure ended the reader; PortOk is then
//   false and PortError holds the same text.
// - ShowSystemMessage shows the system's error text in an information message box when the line
//   settings cannot be read while opening or while a property is set; headless owners leave it
//   unset and nothing is shown.
// - DevicePath names the device the owner configured for a port number (see ResolveComDevice);
//   DevicePathChoice says whether QUARN_COM<n> overrides it (Stored, the default) or not
//   (Explicit, a device the user named for this run).
// - CreateDevice replaces the system's serial device, for tests.
class TComThread {
public:
    TComThread();
    virtual ~TComThread();
    TComThread(const TComThread &) = delete;
    TComThread &operator=(const TComThread &) = delete;

    std::uint32_t BufSize() const { return bufSize_; }
    std::uint32_t Baud() const { return baud_; }
    unsigned DataBits() const { return dataBits_; }
    TParity Parity() const { return parity_; }
    TStopBits StopBits() const { return stopBits_; }
    unsigned Port() const { return port_; }
    std::uint32_t PacketSize() const { return packetSize_; }
    std::uint32_t Timeout() const { return timeout_; }

    virtual void SetBufSize(std::uint32_t value);
    virtual void SetBaud(std::uint32_t value);
    virtual void SetDataBits(unsigned value);
    virtual void SetParity(TParity value);
    virtual void SetStopBits(TStopBits value);
    virtual void SetPort(unsigned value);
    virtual void SetPacketSize(std::uint32_t value);
    virtual void SetTimeout(std::uint32_t value);
    // A byte that ends a packet at once, beside the size and the timeouts; -1 (the default)
    // for none. Kept across ComInit; takes effect on an open port from the next byte on.
    void SetPacketEnd(int byte);
    int PacketEnd() const { return packetEnd_; }

    bool PortOk() const { return portOk_; }
    const std::string &PortError() const { return portError_; }
    // The device the last ComInit tried, and the system error number that stopped it (0 when
    // it opened, or when the failure had no system cause). Used to explain a failure.
    const std::string &PortDevice() const { return portDevice_; }
    int PortSystemError() const { return portSystemError_; }
    // Why the last ComInit did not open the port; empty when it opened. Unlike PortError, a
    // later write to the closed port does not replace it.
    const std::string &OpenError() const { return openError_; }
    // The running reader, or null while the component is not initialized.
    const TComport *Reader() const { return reader_.get(); }

    // Closes, opens the port and starts the reader. Never raises: check PortOk afterwards.
    void ComInit();
    // Stops the reader and closes the port; does nothing when not initialized.
    void ComClose();
    void Write(const std::string &text);
    void Write(const char *bytes, int count);
    void Purge();

    PacketHandler OnPacketReceived;
    ReadErrorHandler OnReadError;
    Synchronizer HandOff;
    std::function<void()> ProcessEvents;
    SystemMessageHook ShowSystemMessage;
    DevicePathResolver DevicePath;
    DeviceChoice DevicePathChoice = DeviceChoice::Stored;
    DeviceFactory CreateDevice;

protected:
    virtual void SetupThread();
    virtual void SetupState();
    virtual void SetupBuffers();
    virtual void SetupTimeouts();

    void InitPort();
    bool HandleValid() const { return device_ != nullptr && device_->isOpen(); }
    // What SetupThread hands a new reader.
    TComport::Link ReaderLink();
    // Applies the stored frame format to settings read from the device.
    void ApplyFrame(LineSettings &settings) const;

    std::unique_ptr<SerialDevice> device_;
    std::unique_ptr<WakeEvent> readEvent_;
    std::unique_ptr<TComport> reader_;

private:
    friend class TComport;
    void RecordReadFailure(const std::string &message);
    void WriteBytes(const char *bytes, std::size_t count);

    std::uint32_t bufSize_ = 128;
    std::uint32_t baud_ = 19200;
    unsigned dataBits_ = 8;
    TParity parity_ = TParity::none;
    TStopBits stopBits_ = TStopBits::s1;
    unsigned port_ = 1;
    std::uint32_t packetSize_ = 80;
    std::uint32_t timeout_ = 100;
    int packetEnd_ = -1;
    bool portOk_ = false;
    std::string portError_;
    std::string portDevice_;
    std::string openError_;
    int portSystemError_ = 0;
    HandOffGate gate_;
};

} // namespace quarn
