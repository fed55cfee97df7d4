#pragma once

#include "ComThread.h"

namespace quarn {

class TAdvancedCom;

// Told on the owner's thread about the modem-status lines after one of them changed.
using StatusHandler =
    std::function<void(TAdvancedCom *sender, bool ctsOn, bool dsrOn, bool ringOn, bool rlsdOn)>;

// The reader thread of a TAdvancedCom: reads and delivers packets like TComport and also watches
// the modem-status lines. Created, started and deleted by its TAdvancedCom.
//
// The lines are checked after every completed read and only while a status handler is set, so
// they are never polled on their own: on an idle line the read's total time paces the checks.
class TAdvComport : public TComport {
public:
    TAdvComport(Link link, std::uint32_t packetSize, PacketHandler handler,
                StatusHandler statusHandler);

protected:
    void Execute() override;
    void ReadLoop() override;
    virtual void DeliverStatus();

    // Takes the lines in the order CTS, DSR, RING, RLSD up to the first that changed; true when
    // one did.
    bool TakeStatus(const ModemStatus &status);

    // Written only by the reader thread; read by DeliverStatus while the reader waits for it.
    bool ctsOn_ = false;
    bool dsrOn_ = false;
    bool ringOn_ = false;
    bool rlsdOn_ = false;
    StatusHandler statusHandler_;
};

// A serial port component for ports whose modem lines matter: chooses how DTR and RTS are driven,
// sets them directly, and reports changes of CTS, DSR, RING and RLSD (carrier detect). Nothing in
// the program owns one yet; it is ready for owners that need it.
//
// The control modes on POSIX (see PosixSerialDevice): dtrDisable and dtrEnable lower and raise
// DTR; dtrHandshake has no POSIX form and keeps DTR raised. rtsDisable and rtsEnable lower and
// raise RTS; rtsHandshake is RTS/CTS flow control (CRTSCTS); rtsToggle raises RTS only while a
// Write is being sent (emulated around write() with tcdrain()). Modem status is read with
// TIOCMGET; a device without modem lines (a pseudo-terminal) never reports a change.
class TAdvancedCom : public TComThread {
public:
    TAdvancedCom();
    ~TAdvancedCom() override;

    TDtrControl DtrControl() const { return dtrControl_; }
    TRtsControl RtsControl() const { return rtsControl_; }

    virtual void SetDtrControl(TDtrControl mode);
    virtual void SetRtsControl(TRtsControl mode);
    virtual void SetDtr(bool on);
    virtual void SetRts(bool on);

    StatusHandler OnStatusChanged;

protected:
    void SetupThread() override;
    void SetupState() override;

private:
    TDtrControl dtrControl_ = TDtrControl::dtrEnable;
    TRtsControl rtsControl_ = TRtsControl::rtsToggle;
};

} // namespace quarn
